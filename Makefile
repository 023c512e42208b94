# Front door: `make run` builds and opens the program, `make test` builds and runs every test.
# Both install whatever Debian packages are missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 10000000
FUZZ_TARGET ?= entry
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-fast test-asan bench screenshot fuzz fuzz-smoke fuzz-build clean
.PHONY: package package-check

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizer tree keeps assertions on (no NDEBUG) and leaves the benchmarks out.
$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
	  -DQUENDRIL_SANITIZE=ON -DQUENDRIL_BUILD_BENCH=OFF

# Every engine and window test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# libFuzzer needs clang; only the engine and the fuzz targets are built there.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" -DQUENDRIL_FUZZ=ON -DQUENDRIL_BUILD_UI=OFF \
	  -DBUILD_TESTING=OFF -DQUENDRIL_BUILD_BENCH=OFF

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target entry_fuzz pump_fuzz

# A fixed seed and a fixed number of executions: the same bounded run every time.
fuzz-smoke: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) entry smoke
	scripts/fuzz.sh $(FUZZ_BUILD) pump smoke

# The long run (FUZZ_TARGET entry or pump); its corpus grows in $(FUZZ_BUILD)/TARGET-long.
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TARGET) long $(FUZZ_RUNS)

test: test-fast
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-smoke
	@$(MAKE) --no-print-directory package-check

# The Debian package, quendril_VERSION_ARCH.deb in $(BUILD), built by CPack from the install rules.
package: build
	cd $(BUILD) && cpack -G DEB

# The package's files, menu entry, metainfo and dependencies, and lintian.
package-check: package
	scripts/check-package.sh $(BUILD)

bench: build
	$(BUILD)/bench/quendril_bench
	$(BUILD)/bench/quendril_window_bench
	$(BUILD)/bench/quendril_startup_bench $(BUILD)/ui/Quendril $(BUILD)/bench/quendril_bare_window

# The real program on a virtual X display with the worked example entered: PNGs in shots/.
screenshot: build
	scripts/screenshot.sh $(BUILD) shots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
