# The two commands of the README, and the sanitizer build.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps build asan-test clean

deps:
	./scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/stage/norvo4 && ./Norvo4

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan-test:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DNORVO_SANITIZE=ON -DNORVO_BENCH=OFF"

clean:
	rm -rf $(BUILD) build-asan
