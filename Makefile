# Front door: `make run` builds and opens the program, `make test` builds and runs every test.
# Both install whatever Debian packages are missing first.
# SPDX-License-Identifier: GPL-3.0-or-later
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 10000000
FUZZ_TARGET ?= entry
# libFuzzer's compiler: Debian's unversioned clang (clang 14 on Debian 12, clang 19 on Debian 13).
FUZZ_CXX ?= clang++
JOBS ?= $(shell nproc)
# The Debian release make test-root runs the tests in.
RELEASE ?= trixie

# The main folder's configuration in CMakePresets.json: default, or ci (warnings as errors, which
# the sanitizer and fuzz folders then take too). make run configures a new folder with the program
# preset (no tests, no benchmarks) and otherwise keeps the folder's own.
PRESET ?= default
WERROR := $(if $(filter ci,$(PRESET)),ON,OFF)

# Configures build folder $(1) with "cmake --preset $(2) -B $(1) $(3)" unless it was last configured
# with just those arguments and CMakePresets.json has not changed since (configured-with in the
# folder records them). A configure that fails leaves no cache behind, so the next make configures
# again instead of building in a half-made folder.
configure = args="--preset $(2) -B $(1) $(3)"; stamp="$(1)/configured-with"; \
  if [ ! -f "$(1)/CMakeCache.txt" ] || [ CMakePresets.json -nt "$$stamp" ] \
     || [ "$$(cat "$$stamp" 2>/dev/null)" != "$$args" ]; then \
    rm -f "$$stamp"; \
    cmake $$args || { rm -rf "$(1)/CMakeCache.txt" "$(1)/CMakeFiles"; exit 1; }; \
    echo "$$args" > "$$stamp"; \
  fi

.PHONY: all deps deps-run build program run test test-fast test-asan bench screenshot fuzz fuzz-smoke
.PHONY: fuzz-build clean deps-package package package-check test-root test-trixie
.PHONY: test-screenreader

all: build

# The packages for building and running the program; deps adds those of the tests and tools.
deps-run:
	@scripts/install-deps.sh run

deps:
	@scripts/install-deps.sh test

deps-package:
	@scripts/install-deps.sh package

# The program alone, in the folder as it was configured (a new folder: the program preset).
program: deps-run
	@preset=$$(sed -n 's/^--preset \([^ ]*\) .*/\1/p' "$(BUILD)/configured-with" 2>/dev/null); \
	  $(call configure,$(BUILD),$${preset:-program})
	cmake --build $(BUILD) -j $(JOBS) --target Quendril

# Everything: the program, the tests and the benchmarks.
build: deps
	@$(call configure,$(BUILD),$(PRESET))
	cmake --build $(BUILD) -j $(JOBS)

run: program
	@scripts/run.sh $(BUILD)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the real-display tables with the Orca screen reader running beside the program, on X and
# on Wayland (make test runs them with the rest).
test-screenreader: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L screenreader

# Every engine and window test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@$(call configure,$(ASAN_BUILD),asan,-DQUENDRIL_WERROR=$(WERROR))
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# libFuzzer needs clang; only the engine and the fuzz targets are built there.
fuzz-build: deps
	@$(call configure,$(FUZZ_BUILD),fuzz,-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DQUENDRIL_WERROR=$(WERROR))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target entry_fuzz pump_fuzz

# A fixed seed and a fixed number of executions: the same bounded run every time.
fuzz-smoke: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) entry smoke
	scripts/fuzz.sh $(FUZZ_BUILD) pump smoke

# The long run (FUZZ_TARGET entry or pump); its corpus grows in $(FUZZ_BUILD)/TARGET-long.
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TARGET) long $(FUZZ_RUNS)

# make test's parts one after another, each with the time it took; then the room its build folders
# take on disk.
timed = begun=$$(date +%s); $(MAKE) --no-print-directory $(1) \
  && printf '== make %-16s %5d s\n' $(1) $$(($$(date +%s) - begun))

test:
	@$(call timed,test-fast)
	@$(call timed,test-asan)
	@$(call timed,fuzz-smoke)
	@$(call timed,package-check)
	@du -sm $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) \
	  | awk '{ all += $$1; printf "== build folder %-12s %5d MiB\n", $$2, $$1 } \
	         END { printf "== build folders in all     %5d MiB\n", all }'

# The Debian package, quendril_VERSION_ARCH.deb in $(BUILD), built by CPack from the install rules.
# It needs the program's packages and CPack's tools only; like make run, it configures a new folder
# with the program preset and otherwise builds everything the folder was configured for (CPack
# installs from a built folder).
package: deps-package
	@preset=$$(sed -n 's/^--preset \([^ ]*\) .*/\1/p' "$(BUILD)/configured-with" 2>/dev/null); \
	  $(call configure,$(BUILD),$${preset:-program})
	cmake --build $(BUILD) -j $(JOBS)
	rm -f $(BUILD)/quendril_*.deb
	cd $(BUILD) && cpack -G DEB

# The package's files, menu entry, metainfo, hardening and dependencies, and lintian; then the
# same package built again, by cpack and from a copy of the sources elsewhere, byte for byte.
package-check: deps package
	scripts/check-package.sh $(BUILD)
	JOBS=$(JOBS) scripts/check-reproducible.sh $(BUILD)

bench: build
	$(BUILD)/bench/quendril_bench
	$(BUILD)/bench/quendril_window_bench
	$(BUILD)/bench/quendril_startup_bench $(BUILD)/ui/Quendril $(BUILD)/bench/quendril_bare_window

# The real program on a virtual X display with the worked example entered: PNGs in shots/.
screenshot: build
	scripts/screenshot.sh $(BUILD) shots

# The README's test command as root in a clean Debian root of its own (RELEASE, trixie unless
# given), made by debootstrap from this machine's Debian source and cached in /var/cache/quendril;
# PRESET goes along.
test-root:
	@scripts/install-deps.sh root
	scripts/test-in-root.sh $(RELEASE) "./make.sh test PRESET=$(PRESET)"

test-trixie:
	@$(MAKE) --no-print-directory test-root RELEASE=trixie

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
