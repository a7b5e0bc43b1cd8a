# Front door: every target installs what it needs, configures and builds first.
.PHONY: all deps configure build run test test-x11 asan fuzz fuzz-smoke bench screenshots clean

JOBS ?= $(shell nproc)
export XDG_RUNTIME_DIR ?= $(shell d=/tmp/runtime-$$(id -u); mkdir -p $$d; chmod 700 $$d; echo $$d)

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	@build/default/fryer-menu-editor

test: build
	@ctest --preset default -j $(JOBS)

# Every GUI test on a real X server: with openbox managing the windows, then with no window manager.
test-x11: build
	@scripts/run-x11-tests --wm openbox -- ctest --test-dir build/default -C x11 -L x11 --output-on-failure
	@scripts/run-x11-tests --wm none -- ctest --test-dir build/default -C x11 -L x11 --output-on-failure

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz $(or $(FUZZ_SECONDS),1800)

fuzz-smoke: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz 120

bench: build
	@build/default/bench/menu-bench
	@build/default/bench/gui/menu-gui-bench
	@scripts/run-x11-tests --wm openbox -- build/default/bench/gui/menu-gui-bench --benchmark_filter=ProcessStartup

screenshots: build
	@QT_QPA_PLATFORM=offscreen build/default/tests/app/make-screenshots docs/screenshots

clean:
	@rm -rf build
