# The two commands of the README, and the sanitizer build.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps build programs asan-test clean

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

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Fontconfig keeps its caches to the end of the process; a test that ends through exit() would
# otherwise fail on them. The sanitizer runtime of GCC 12 takes a dynamic TLS block that happens to
# lie 16 bytes past a page boundary for one with the header of glibc before 2.25, and its leak
# check then crashes reading a range that does not exist ("Tracer caught signal 11") after every
# test passed, depending only on where malloc put the block; it is told not to track those blocks.
asan-test:
	ASAN_OPTIONS=intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DNORVO_SANITIZE=ON -DNORVO_BENCH=OFF"

clean:
	rm -rf $(BUILD) build-asan
