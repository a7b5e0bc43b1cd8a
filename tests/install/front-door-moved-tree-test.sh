#!/usr/bin/env bash
# The front door (Makefile) in a copy of a tree that was configured elsewhere:
# the copy's build folder, made for the first tree, is configured afresh instead
# of CMake stopping on its cache; the first tree's own build folder is reused.
# A small tree with the real Makefile and presets, a project without sources
# and an install-deps that installs nothing.
#   front-door-moved-tree-test.sh SOURCE-TREE
set -uo pipefail
source_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

first=$work/first
mkdir -p "$first/scripts"
cp "$source_tree/Makefile" "$source_tree/CMakePresets.json" "$first/"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(moved NONE)\n' > "$first/CMakeLists.txt"
printf '#!/bin/sh\nexit 0\n' > "$first/scripts/install-deps"
chmod +x "$first/scripts/install-deps"

home_of() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/build/default/CMakeCache.txt"; }

make -s -C "$first" configure > "$work/out" 2>&1 || fail "first tree: $(cat "$work/out")"
[ "$(home_of "$first")" = "$first" ] || fail "first tree: cache names $(home_of "$first")"
touch "$first/build/default/kept"

# Copied, with the first tree still in place, and moved, with it gone.
cp -a "$first" "$work/copy"
make -s -C "$work/copy" configure > "$work/out" 2>&1 || fail "copy: $(cat "$work/out")"
grep -q 'is different' "$work/out" && fail "copy: CMake saw the old cache: $(cat "$work/out")"
grep -q 'configuring afresh' "$work/out" || fail "copy: not said: $(cat "$work/out")"
[ "$(home_of "$work/copy")" = "$work/copy" ] || fail "copy: cache names $(home_of "$work/copy")"
[ -e "$work/copy/build/default/kept" ] && fail "copy: the old build folder was kept"

make -s -C "$first" configure > "$work/out" 2>&1 || fail "first tree again: $(cat "$work/out")"
[ -e "$first/build/default/kept" ] || fail "first tree again: its own build folder was made afresh"
grep -q 'configuring afresh' "$work/out" && fail "first tree again: said $(cat "$work/out")"

mv "$first" "$work/moved"
make -s -C "$work/moved" configure > "$work/out" 2>&1 || fail "moved: $(cat "$work/out")"
[ "$(home_of "$work/moved")" = "$work/moved" ] || fail "moved: cache names $(home_of "$work/moved")"

[ "$failures" = 0 ] && echo "front door: all cases passed"
exit $(( failures > 0 ))
