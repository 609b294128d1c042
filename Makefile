# The two everyday commands. Each installs what it needs first.
SHELL := /bin/bash
BUILD_RUN  := build/release
BUILD_TEST := build/test
JOBS ?= $(shell nproc)

.PHONY: all deps build run test clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAT_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	@./scripts/run.sh $(BUILD_RUN)

test: deps
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSAT_SANITIZE=ON -DSAT_BUILD_TESTS=ON >/dev/null
	@cmake --build $(BUILD_TEST) -j $(JOBS)
	@cd $(BUILD_TEST) && QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf build
