# The two commands a user needs: `make run` and `make test`.
BUILD_DIR          ?= build
FUZZ_BUILD_DIR     ?= build-fuzz
SANITIZE_BUILD_DIR ?= build-sanitize
BUILD_TYPE         ?= RelWithDebInfo
JOBS               ?= $(shell nproc)
# Tests mostly wait on X servers, compositors and peers (two side by side keep half a core
# busy), so twice as many run side by side as there are cores.
TEST_JOBS          ?= $(shell expr 2 '*' $(JOBS))

# ccache is one of the packages every target installs first, so every configure call names it
# as the compiler launcher: a tree configured before the install and one configured after it
# never differ, and a nested make never reconfigures (and so rebuilds) a tree.
# Paths relative to the checkout, so a fresh clone elsewhere reuses what another compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Where CI builds every tree from nothing, each target compiles as a few large units, so that
# Qt's and GoogleTest's headers and inline code are compiled once a unit rather than once a
# file. Elsewhere one file at a time: an edit recompiles one file, and checkouts in other
# folders share the cache (a unit's source names its files by absolute path).
UNITY ?= $(if $(CI),ON,OFF)
# lld, like ccache, comes with the packages every target installs first: the trees link a
# hundred executables, which lld does in a fraction of ld's time.
FAST_LINK := $(foreach kind,EXE SHARED MODULE,-DCMAKE_$(kind)_LINKER_FLAGS=-fuse-ld=lld)
LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_UNITY_BUILD=$(UNITY) $(FAST_LINK)
# Where CI builds from nothing, the normal tree keeps line tables only, as the checkers' trees
# do: full debug information costs a good part of every compile and link there.
DEBUG_INFO ?= $(if $(CI),-g1,-g)
CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG"

.PHONY: all deps deps-demo deps-test-build deps-test deps-package program build fuzz-build \
        sanitize-build run demo test test-debian13 test-sanitized check check-sanitized bench \
        package clean format

all: build

deps:
	@scripts/install-deps.sh

deps-demo:
	@scripts/install-deps.sh --demo

deps-test-build:
	@scripts/install-deps.sh --test-build

deps-test:
	@scripts/install-deps.sh --test

deps-package:
	@scripts/install-deps.sh --package

# The program and its companion tools only: what `make run` needs.
program: deps
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pellavo pellavo-shortcut pellavo-render

# Everything, the tests and benchmarks included.
build: deps-test-build
	$(CONFIGURE) -DBUILD_TESTING=ON -DPELLAVO_FUZZ_DIR=$(abspath $(FUZZ_BUILD_DIR))/bin
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The fuzz targets need clang's libFuzzer, so they live in a build of their own. Line tables
# are all the debug information a checker's report uses, and cost a fraction of the full.
fuzz-build: deps-test-build
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPELLAVO_FUZZ=ON $(LAUNCHER)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target pellavo_fuzzers

# The whole program and its tests once more, with the address and undefined-behaviour checkers
# (line tables for their reports, as in the fuzz build). clang, which the fuzz build needs anyway,
# compiles with the checkers in about half of gcc's time.
sanitize-build: deps-test-build
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DPELLAVO_SANITIZE=ON $(LAUNCHER)
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)

run: program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: no display here (DISPLAY is not set); 'make demo' runs Pellavo on a private virtual screen and saves screenshots."; \
	    exit 1; \
	fi
	$(BUILD_DIR)/bin/pellavo

# Pellavo on a private virtual screen with a window manager: the panel is opened and the
# closed and opened states are saved as build/demo-closed.png and build/demo-open.png.
demo: program deps-demo
	tests/e2e/run-under-x.sh scripts/demo.sh $(abspath $(BUILD_DIR))

# Every tree built first: the normal tree's suite runs the fuzz targets briefly. The script
# makes deps-test-build, build, fuzz-build, sanitize-build, check and check-sanitized one by one,
# with deps-test (the test peers' packages) installing beside the builds, and prints the time of
# each.
test:
	@scripts/test-steps.sh

# The normal tree built and its suite run inside a Debian 13 root made on this machine, which
# is kept for the next run (scripts/test-debian13.sh); the fuzz and sanitizer trees stay here.
test-debian13:
	@scripts/test-debian13.sh

test-sanitized: sanitize-build
	$(MAKE) --no-print-directory check-sanitized

# The suites of trees already built.
check: deps-test
	scripts/ctest-run.sh --test-dir $(BUILD_DIR) --output-on-failure -j $(TEST_JOBS) --timeout 900

# Leak reports are left out: Qt's font and platform libraries keep caches until exit.
check-sanitized: deps-test
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    scripts/ctest-run.sh --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j $(TEST_JOBS) --timeout 900

# Every benchmark runs to its end and prints its ratios against a baseline measured in the same
# run; the last two start the real program on a private virtual screen. At the end every ratio
# is printed again with its limit, and the target fails when any is over.
bench: build
	@bench/run-all.sh $(BUILD_DIR)

# The Debian package of the programs, written into the build folder (packaging/build-deb.sh).
package: program deps-package
	packaging/build-deb.sh $(BUILD_DIR) $(BUILD_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR) $(SANITIZE_BUILD_DIR)
