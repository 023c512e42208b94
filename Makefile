# Front door: `make run` builds and opens the program, `make test` builds and runs every test.
# Both install whatever Debian packages are missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-fast test-asan bench screenshot fuzz clean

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

test: test-fast

bench: build
	$(BUILD)/bench/quendril_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
