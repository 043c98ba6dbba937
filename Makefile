# The two commands a user needs: `make run` and `make test`.
BUILD_DIR      ?= build
FUZZ_BUILD_DIR ?= build-fuzz
BUILD_TYPE     ?= RelWithDebInfo
JOBS           ?= $(shell nproc)

CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache,)

.PHONY: all deps build fuzz-build run test bench clean format

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	    -DPELLAVO_FUZZ_DIR=$(abspath $(FUZZ_BUILD_DIR))/bin $(LAUNCHER)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The fuzz targets need clang's libFuzzer, so they live in a build of their own.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DPELLAVO_FUZZ=ON $(LAUNCHER)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target pellavo_fuzzers

run: build
	$(BUILD_DIR)/bin/pellavo

test: build fuzz-build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 900

# Each benchmark prints its ratios against a baseline measured in the same run.
bench: build
	@for b in $(BUILD_DIR)/bin/pellavo_bench_*; do echo "== $$b"; $$b || exit 1; done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
