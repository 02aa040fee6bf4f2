# The two commands of the README, the sanitizer build and the fuzz build.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The readers' fuzz targets, built with clang beside the main build (tests/fuzz).
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)
FUZZ_TARGETS ?=
FUZZ_OUT ?= $(abspath $(CURDIR)/..)/fuzz-findings

.PHONY: run test deps build programs asan-test fuzz-build fuzz clean

deps:
	./scripts/install-deps.sh

# The query asks CMake for its account of the targets, which a test reads.
$(BUILD)/CMakeCache.txt: | deps
	mkdir -p $(BUILD)/.cmake/api/v1/query && touch $(BUILD)/.cmake/api/v1/query/codemodel-v2
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# Everything: libraries, programs, test programs and benchmarks.
build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The four programs and their staged folders only.
programs: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target programs -j $(JOBS)

run: programs
	cd $(BUILD)/stage/norvo4 && ./Norvo4

# The suite's tests and the fuzz targets' runs over their corpora (CTest runs both).
test: build fuzz-build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(FUZZ_BUILD) -DNORVO_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# Only the fuzz targets and the libraries they link.
fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)

# Every target (or those of FUZZ_TARGETS) for FUZZ_SECONDS, FUZZ_JOBS at a time; what they find is
# kept in FUZZ_OUT, outside the tree.
fuzz: fuzz-build
	tests/fuzz/campaign.sh $(FUZZ_BUILD) $(FUZZ_OUT) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Fontconfig keeps its caches to the end of the process; a test that ends through exit() would
# otherwise fail on them. The sanitizer runtime of GCC 12 takes a dynamic TLS block that happens to
# lie 16 bytes past a page boundary for one with the header of glibc before 2.25, and its leak
# check then crashes reading a range that does not exist ("Tracer caught signal 11") after every
# test passed, depending only on where malloc put the block; it is told not to track those blocks.
asan-test:
	ASAN_OPTIONS=intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DNORVO_SANITIZE=ON -DNORVO_BENCH=OFF"

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_BUILD)
