# Convenience targets around CMake. `make test` is what CI runs.
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_SAN ?= build-sanitize

.PHONY: all build test test-plain test-sanitize run bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWITH_WX=OFF
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS) -LE screen

test: test-plain test-sanitize

run: build
	bash scripts/main-job.sh $(BUILD)

bench: build
	bash scripts/run-benchmarks.sh $(BUILD)

# Long randomised runs. The contract's round-trip oracle: FUZZ_SEEDS seeds of
# FUZZ_OPS operations each (make test runs 4 of 3000).
FUZZ_SEEDS ?= 1000
FUZZ_OPS ?= 5000
fuzz: build
	ORACLE_SEEDS=$(FUZZ_SEEDS) ORACLE_OPS=$(FUZZ_OPS) $(BUILD)/runtime/tests/rt_contract_tests --gtest_filter='RoundTripOracle.*'

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
