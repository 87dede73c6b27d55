# Convenience targets around CMake. `make test` is what CI runs.
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_SAN ?= build-sanitize
BUILD_FUZZ ?= build-fuzz
BUILD_RELEASE ?= build-release
BUILD_CLANG ?= build-clang
FUZZ_SECONDS ?= 3600

.PHONY: all build test test-plain test-sanitize test-fuzz test-release test-clang fuzz fuzz-build run bench package clean

all: build

# Every build here treats warnings as errors; a plain cmake build only shows them.
build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWITH_WX=OFF -DWERROR=ON
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE screen

# The fuzz targets (tests/fuzz) with clang's libFuzzer: a smoke run of each
# in `make test`, long runs of all at once in `make fuzz` (FUZZ_SECONDS each).
fuzz-build:
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DWITH_WX=OFF -DWERROR=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets

test-fuzz: fuzz-build
	cd $(BUILD_FUZZ) && ctest --output-on-failure -j $(JOBS) -L fuzz

# The other compiler and the optimised build type, which warn differently:
# GCC Release (-O3) and clang Debug, each built whole (the wx backend too) and
# tested without the screen tests, which the plain build runs.
test-release:
	cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DWERROR=ON
	cmake --build $(BUILD_RELEASE) -j $(JOBS)
	cd $(BUILD_RELEASE) && ctest --output-on-failure -j $(JOBS) -LE screen

test-clang:
	cmake -S . -B $(BUILD_CLANG) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DWERROR=ON
	cmake --build $(BUILD_CLANG) -j $(JOBS)
	cd $(BUILD_CLANG) && ctest --output-on-failure -j $(JOBS) -LE screen

test: test-plain test-sanitize test-fuzz test-release test-clang

# The Debian package of the installed tree, in $(BUILD)/package/.
package: build
	cmake --build $(BUILD) --target package

run: build
	bash scripts/main-job.sh $(BUILD)

bench: build
	bash scripts/run-benchmarks.sh $(BUILD)

# Long randomised runs. The contract's round-trip oracles (library models and
# every aggregate kind): FUZZ_SEEDS seeds of FUZZ_OPS operations each (make
# test runs 4 of 3000).
FUZZ_SEEDS ?= 1000
FUZZ_OPS ?= 5000
# Then the libFuzzer targets, FUZZ_SECONDS each, all at once.
fuzz: build fuzz-build
	ORACLE_SEEDS=$(FUZZ_SEEDS) ORACLE_OPS=$(FUZZ_OPS) $(BUILD)/runtime/tests/rt_contract_tests --gtest_filter='RoundTripOracle.*'
	bash scripts/run-fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) $(BUILD_RELEASE) $(BUILD_CLANG)
