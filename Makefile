# Front door: every target installs what it needs, configures and builds first.
.PHONY: all deps configure build run test test-x11 soak asan fuzz fuzz-smoke mutation-check bench screenshots clean install package default-images

JOBS ?= $(shell nproc)
export XDG_RUNTIME_DIR ?= $(shell d=/tmp/runtime-$$(id -u); mkdir -p $$d; chmod 700 $$d; echo $$d)

# $(call fresh,PRESET): a build folder configured for another place of the tree
# (the tree was copied or moved) is removed, so that it is configured afresh:
# CMake refuses to reuse it, and every path in it names the old place.
fresh = d=build/$(1); c=$$d/CMakeCache.txt; \
	if [ -f $$c ]; then \
	  home=$$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' $$c); \
	  cache=$$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' $$c); \
	  if [ "$$(cd "$$home" 2>/dev/null && pwd -P)" != "$$(pwd -P)" ] \
	     || [ "$$(cd "$$cache" 2>/dev/null && pwd -P)" != "$$(cd $$d && pwd -P)" ]; then \
	    echo "$$d was configured for the tree in $$home: configuring afresh" >&2; rm -rf $$d; \
	  fi; \
	fi

all: build

deps:
	@scripts/install-deps

configure: deps
	@$(call fresh,default)
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	@build/default/fryer-menu-editor

# A test that fails is not run again: a failure is a finding about the
# program or the test.
TESTFLAGS = --output-on-failure

test: build
	@ctest --preset default -j $(JOBS) $(TESTFLAGS)

# Every GUI test on a real X server: with openbox managing the windows, then with no window manager.
test-x11: build
	@scripts/run-x11-tests --wm openbox -- ctest --test-dir build/default -C x11 -L x11 $(TESTFLAGS)
	@scripts/run-x11-tests --wm none -- ctest --test-dir build/default -C x11 -L x11 $(TESTFLAGS)
	@ctest --test-dir build/default -C x11 -L '^session$$' $(TESTFLAGS)

# A long random session of user actions on the built editor, checked against a
# model of its rules (the short one is part of test-x11): make soak SEED=7 ACTIONS=1000
SEED ?= 1
ACTIONS ?= 1000
soak: build
	@scripts/run-x11-tests --wm openbox -- build/default/tests/editor/e2e/random_session \
	  build/default/fryer-menu-editor build/default/cbrtool $(SEED) $(ACTIONS)

asan: deps
	@$(call fresh,asan)
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS) $(TESTFLAGS)

fuzz: deps
	@$(call fresh,fuzz)
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz $(or $(FUZZ_SECONDS),1800)

fuzz-smoke: deps
	@$(call fresh,fuzz)
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz 120

# Small deliberate faults, one at a time, in a copy of the tree: which ones the tests catch.
mutation-check: deps
	@scripts/mutation-check -j $(JOBS)

# Every executable named *-bench under build/default/bench (BENCH_ARGS go to each).
bench: build
	@scripts/run-bench build/default/bench $(BENCH_ARGS)
	@scripts/run-x11-tests --wm openbox -- build/default/bench/editor/menu-gui-bench --benchmark_filter=ProcessStartup

screenshots: build
	@QT_QPA_PLATFORM=offscreen build/default/tests/editor/app/make-screenshots docs/screenshots

# The programs, desktop entry, file type, icons and manual pages under PREFIX
# (DESTDIR= is honoured for staging).
PREFIX ?= /usr/local
install: build
	@cmake --install build/default --prefix $(PREFIX)

# The Debian package, in build/package/deb: the programs built apart from the
# tests with the distribution's build flags (preset "package"), then the package
# checked as the distribution checks it (tst_install on the .deb: lintian,
# appstreamcli, desktop-file-validate, the file types).
package: build
	@$(call fresh,package)
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@rm -rf build/package/deb
	@cd build/package && cpack --config CPackConfig.cmake >/dev/null
	@MENU_PACKAGE_FILE="$$(realpath build/package/deb/*.deb)" ctest --test-dir build/default -R '^tst_install$$' --output-on-failure
	@ls build/package/deb/*.deb

default-images: configure
	@cmake --build --preset default --target regenerate-default-images

clean:
	@rm -rf build
