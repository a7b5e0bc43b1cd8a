#!/usr/bin/env bash
# scripts/install-deps against stand-ins for dpkg-query, id, sudo and apt-get:
# what it runs for a purpose, and what it says when it cannot install; and the
# Makefile's targets, each asking for purposes the script knows.
#   install-deps-test.sh PATH-TO-install-deps [PATH-TO-Makefile]
set -uo pipefail
script=$1
makefile=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The machine's commands less sudo, apt-get and the others stood in for: a
# real sudo (an ordinary user who has it) must never be reached from here.
mkdir -p "$work/system"
for dir in /usr/local/bin /usr/bin /bin; do
  for command in "$dir"/*; do
    name=${command##*/}
    case $name in sudo|apt-get|dpkg-query|id) continue ;; esac
    [ -e "$work/system/$name" ] || ln -s "$command" "$work/system/$name"
  done
done

# stub NAME BODY: a command in the stand-in folder.
stub() { printf '#!/bin/bash\n%s\n' "$2" > "$work/bin/$1"; chmod +x "$work/bin/$1"; }

# setup UID INSTALLED SUDO: a machine where the user has UID, where only the
# packages in INSTALLED (a space-separated list, or "all") are installed, and
# where SUDO is "none" (not installed), "refuses" or "allows".
setup() {
  rm -rf "$work/bin" "$work/calls"; mkdir -p "$work/bin"; : > "$work/calls"
  stub id "[ \"\$1\" = -u ] && echo $1 || exec /usr/bin/id \"\$@\""
  stub dpkg-query "p=\${!#}; if [ '$2' = all ] || [[ ' $2 ' == *\" \$p \"* ]]; then printf 'install ok installed'; else exit 1; fi"
  stub apt-get "echo \"apt-get \$*\" >> '$work/calls'"
  case $3 in
    refuses) stub sudo "echo \"sudo \$*\" >> '$work/calls'; exit 1" ;;
    allows) stub sudo "echo \"sudo \$*\" >> '$work/calls'; [ \"\$1\" = -v ] || [ \"\$1\" = -n ] && exit 0; exec \"\$@\"" ;;
  esac
}

# run PURPOSE...: the script for those purposes (run alone when none is given).
run() {
  [ $# -gt 0 ] || set -- run
  PATH="$work/bin:$work/system" bash "$script" "$@" > "$work/out" 2> "$work/err" < /dev/null; echo $? > "$work/rc"
}

# Everything installed: silent, nothing run, success.
setup 1000 all none; run
[ "$(cat "$work/rc")" = 0 ] || fail "all installed: exit $(cat "$work/rc")"
[ -s "$work/err" ] && fail "all installed: said $(cat "$work/err")"
[ -s "$work/calls" ] && fail "all installed: ran $(cat "$work/calls")"

# A user without sudo on the machine, or whom sudo refuses: one sentence that
# names the missing packages, a failing exit code, nothing installed.
for sudo in none refuses; do
  setup 1000 "cmake g++" "$sudo"; run
  [ "$(cat "$work/rc")" != 0 ] || fail "sudo $sudo: exit 0"
  [ "$(grep -c . "$work/err")" = 1 ] || fail "sudo $sudo: not one line: $(cat "$work/err")"
  grep -q 'ninja-build' "$work/err" && grep -q 'qt6-base-dev' "$work/err" && grep -q 'make' "$work/err" \
    || fail "sudo $sudo: packages not named: $(cat "$work/err")"
  grep -q ' cmake ' "$work/err" && fail "sudo $sudo: names an installed package: $(cat "$work/err")"
  grep -q 'apt-get install --no-install-recommends ' "$work/err" || fail "sudo $sudo: not without recommendations: $(cat "$work/err")"
  grep -q 'apt-get ' "$work/calls" && fail "sudo $sudo: ran apt-get"
done

# The message names what the asked purpose needs and nothing else: building
# and running names no test, fuzz, package or spreadsheet tool; the tests do.
setup 1000 "" none; run run
for tool in libreoffice-calc-nogui clang lintian xvfb debootstrap libbenchmark-dev xdotool; do
  grep -q " $tool" "$work/err" && fail "run: names $tool: $(cat "$work/err")"
done
run run test
grep -q ' xvfb' "$work/err" && grep -q ' libbenchmark-dev' "$work/err" || fail "test: tools not named: $(cat "$work/err")"
grep -q ' lintian\| clang\| libreoffice' "$work/err" && fail "test: names another purpose's tools: $(cat "$work/err")"

# Each purpose lists its own packages; an unknown purpose, or none, is refused.
setup 0 all none
for purpose in make run test asan fuzz package spreadsheet ci-user; do
  run --list "$purpose"
  [ "$(cat "$work/rc")" = 0 ] || fail "--list $purpose: exit $(cat "$work/rc"): $(cat "$work/err")"
done
run --list fuzz; grep -qx clang "$work/out" || fail "--list fuzz: $(cat "$work/out")"
run --list package; grep -qx lintian "$work/out" || fail "--list package: $(cat "$work/out")"
run --list spreadsheet; [ "$(cat "$work/out")" = libreoffice-calc-nogui ] || fail "--list spreadsheet: $(cat "$work/out")"
run --list make; [ "$(cat "$work/out")" = make ] || fail "--list make: $(cat "$work/out")"
run --list run run; [ "$(sort "$work/out" | uniq -d)" = "" ] || fail "--list run run: repeats $(sort "$work/out" | uniq -d)"
run nonsense; [ "$(cat "$work/rc")" = 2 ] || fail "unknown purpose: exit $(cat "$work/rc")"
grep -q 'no purpose "nonsense"' "$work/err" || fail "unknown purpose: said $(cat "$work/err")"
PATH="$work/bin:$work/system" bash "$script" > "$work/out" 2> "$work/err" < /dev/null
[ $? = 2 ] || fail "no purpose: not refused"

# Every purpose the Makefile asks for is one the script knows.
if [ -n "$makefile" ]; then
  asked=$(grep -v '^#' "$makefile" | grep -o '\$(call deps,[^)]*)' | sed 's/.*deps,//; s/)$//' | tr ' ' '\n' | sort -u)
  [ -n "$asked" ] || fail "Makefile: asks for no purpose"
  for purpose in $asked; do
    run --list "$purpose"
    [ "$(cat "$work/rc")" = 0 ] || fail "Makefile asks for the unknown purpose $purpose"
  done
fi

# Root: apt-get itself, first update, then install of exactly what is missing.
setup 0 "cmake g++" none; run
[ "$(cat "$work/rc")" = 0 ] || fail "root: exit $(cat "$work/rc"): $(cat "$work/err")"
head -1 "$work/calls" | grep -q '^apt-get update' || fail "root: no update first: $(cat "$work/calls")"
install=$(grep '^apt-get install' "$work/calls")
[[ "$install" == *" make "* && "$install" == *" ninja-build "* ]] || fail "root: install line: $install"
[[ "$install" == *" cmake "* || "$install" == *" g++ "* ]] && fail "root: installs what is there: $install"

# A user whom sudo allows: the same through sudo.
setup 1000 "" allows; run
[ "$(cat "$work/rc")" = 0 ] || fail "sudo allows: exit $(cat "$work/rc"): $(cat "$work/err")"
grep -q '^sudo env DEBIAN_FRONTEND=noninteractive apt-get install' "$work/calls" || fail "sudo allows: $(cat "$work/calls")"

[ "$failures" = 0 ] && echo "install-deps: all cases passed"
exit $(( failures > 0 ))
