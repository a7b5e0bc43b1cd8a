# Front door: every target installs what it needs, configures and builds first.
.PHONY: all deps configure build configure-run build-run run test test-x11 test-spreadsheet soak asan fuzz fuzz-smoke mutation-check bench screenshots clean install uninstall package default-images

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

# $(call deps,PURPOSE...): the Debian packages those purposes need (scripts/install-deps).
deps = scripts/install-deps $(1)

all: build

deps:
	@$(call deps,run test)

# The whole tree, tests and benchmarks included.
configure:
	@$(call deps,run test)
	@$(call fresh,default)
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

# The programs alone (preset "run": no test, no benchmark), then the editor.
configure-run:
	@$(call deps,run)
	@$(call fresh,run)
	@cmake --preset run >/dev/null

build-run: configure-run
	@cmake --build --preset run -j $(JOBS)

run: build-run
	@build/run/fryer-menu-editor

# A test that fails is not run again: a failure is a finding about the
# program or the test.
TESTFLAGS = --output-on-failure

test: build
	@ctest --preset default -j $(JOBS) $(TESTFLAGS)

# The names table's round trip through a real spreadsheet (LibreOffice Calc),
# which the plain test run skips without it.
test-spreadsheet: build
	@$(call deps,spreadsheet)
	@ctest --preset default -R '^tst_cbrtool_names$$' $(TESTFLAGS)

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

asan:
	@$(call deps,run asan)
	@$(call fresh,asan)
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS) $(TESTFLAGS)

fuzz:
	@$(call deps,run fuzz)
	@$(call fresh,fuzz)
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz $(or $(FUZZ_SECONDS),1800)

fuzz-smoke:
	@$(call deps,run fuzz)
	@$(call fresh,fuzz)
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz 120

# Small deliberate faults, one at a time, in a copy of the tree: which ones the tests catch.
mutation-check:
	@$(call deps,run test)
	@scripts/mutation-check -j $(JOBS)

# Every executable named *-bench under build/default/bench (BENCH_ARGS go to each).
bench: build
	@scripts/run-bench build/default/bench $(BENCH_ARGS)
	@scripts/run-x11-tests --wm openbox -- build/default/bench/editor/menu-gui-bench --benchmark_filter=ProcessStartup

screenshots: build
	@QT_QPA_PLATFORM=offscreen build/default/tests/editor/app/make-screenshots docs/screenshots

# The programs, desktop entry, file type, icons and manual pages under PREFIX
# (DESTDIR= is honoured for staging). Without DESTDIR the file type and the
# desktop entry are also registered in PREFIX's databases, so that a menu file
# is typed and opened as one; uninstall takes both away again.
PREFIX ?= /usr/local
install: build-run
	@cmake --install build/run --prefix $(PREFIX)

uninstall: build-run
	@scripts/uninstall build/run $(PREFIX)

# The Debian packages, cbrtool and fryer-menu-editor, in build/package/deb:
# the programs built apart from the tests with the distribution's build flags
# (preset "package"), every time stamp in them the last commit's (or the
# changelog's, outside a git checkout), then checked as the distribution checks
# them (tst_install on the .deb files: lintian, appstreamcli,
# desktop-file-validate, the file types). The programs are then built a second
# time from nothing and packed again: the packages must come out byte for byte
# the same.
package: export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null \
  || dpkg-parsechangelog -l packaging/changelog -STimestamp 2>/dev/null)
package: build
	@$(call deps,package)
	@$(call fresh,package)
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@rm -rf build/package/deb
	@cd build/package && cpack --config CPackConfig.cmake >/dev/null
	@MENU_PACKAGE_DIR="$$(realpath build/package/deb)" ctest --test-dir build/default -R '^tst_install$$' --output-on-failure
	@cmake --build --preset package --target clean
	@cmake --build --preset package -j $(JOBS) >/dev/null
	@rm -rf build/package/deb-again && mv build/package/deb build/package/deb-again
	@cd build/package && cpack --config CPackConfig.cmake >/dev/null
	@for deb in build/package/deb/*.deb; do \
	  cmp "$$deb" "build/package/deb-again/$${deb##*/}" \
	    || { echo "package: $${deb##*/} differs between two builds of the same tree" >&2; exit 1; }; \
	done
	@rm -rf build/package/deb-again
	@ls build/package/deb/*.deb

default-images: configure
	@cmake --build --preset default --target regenerate-default-images

clean:
	@rm -rf build
