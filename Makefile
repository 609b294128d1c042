# The two everyday commands. Each installs what it needs first.
SHELL := /bin/bash
BUILD_RUN  := build/release
BUILD_TEST := build/test
BUILD_FUZZ := build/fuzz
BUILD_BENCH := build/bench
BUILD_PACKAGE := build/package
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# WERROR=ON: a compiler warning fails the package build too (CI sets it).
WERROR ?= OFF

.PHONY: all deps build run run-upgrader stop test fuzz bench package screenshots readme-screenshots clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAT_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	@SCENARIO=$(SCENARIO) ./scripts/run.sh $(BUILD_RUN)

# SatUpgrader against SatSim and two local FTP servers over demo files.
run-upgrader: build
	@./scripts/run-upgrader.sh $(BUILD_RUN) $(if $(filter keep,$(DEMO)),--keep)

# Stops what this checkout's demos started (run/*.pid, run-upgrader/*.pid);
# WHAT=ftp-terminal (or satsim, launcher, ftp-oiu, upgrader) stops only those.
stop:
	@./scripts/stop-demo.sh $(WHAT)

test: deps
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSAT_SANITIZE=ON -DSAT_BUILD_TESTS=ON \
	  -DSAT_WERROR=ON >/dev/null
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

# Every page at the window's smallest size and at 1600x1000 (docs/screenshots/),
# offscreen, against an in-process SatSim on loopback.
screenshots: deps
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSAT_SANITIZE=ON -DSAT_BUILD_TESTS=ON >/dev/null
	@cmake --build $(BUILD_TEST) -j $(JOBS) --target launcher_screenshots upgrader_screenshots
	@./scripts/page-screenshots.sh $(BUILD_TEST)

# README screenshots (docs/*.png) of the current build, under a virtual display.
readme-screenshots: build
	@./scripts/install-deps.sh xdotool imagemagick
	@./scripts/screenshots.sh $(BUILD_RUN)

# The Debian package (build/package/sattools_*.deb), checked with lintian;
# built with Debian's usual hardening.
PACKAGE_HARDENING := -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection
package: deps
	@./scripts/install-deps.sh help2man lintian dpkg-dev file
	@cmake -S . -B $(BUILD_PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAT_BUILD_TESTS=OFF -DSAT_PACKAGE=ON -DSAT_WERROR=$(WERROR) \
	  -DCMAKE_INSTALL_PREFIX=/usr "-DCMAKE_CXX_FLAGS=$(PACKAGE_HARDENING)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" >/dev/null
	@cmake --build $(BUILD_PACKAGE) -j $(JOBS)
	@cd $(BUILD_PACKAGE) && cpack -G DEB >/dev/null
	@./scripts/check-package.sh $(BUILD_PACKAGE)

clean:
	rm -rf build
