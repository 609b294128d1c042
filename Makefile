# The two everyday commands. Each installs what it needs first.
SHELL := /bin/bash
BUILD_RUN  := build/release
BUILD_TEST := build/test
BUILD_FUZZ := build/fuzz
BUILD_BENCH := build/bench
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: all deps build run run-upgrader test fuzz bench clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAT_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	@./scripts/run.sh $(BUILD_RUN)

# SatUpgrader against SatSim and two local FTP servers over demo files.
run-upgrader: build
	@./scripts/run-upgrader.sh $(BUILD_RUN) $(if $(filter keep,$(DEMO)),--keep)

test: deps
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSAT_SANITIZE=ON -DSAT_BUILD_TESTS=ON >/dev/null
	@cmake --build $(BUILD_TEST) -j $(JOBS)
	@cd $(BUILD_TEST) && QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600 for a longer run).
fuzz:
	@./scripts/install-deps.sh clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSAT_FUZZ=ON -DSAT_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	@./scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

bench:
	@./scripts/install-deps.sh libbenchmark-dev curl
	@cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAT_BENCH=ON -DSAT_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_BENCH) -j $(JOBS)
	@./scripts/bench.sh $(BUILD_BENCH)

clean:
	rm -rf build
