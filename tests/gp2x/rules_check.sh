#!/bin/sh
# Builds the rules' exhaustive comparison with the console toolchain, checks the program, and runs it on an emulated ARMv4T core.
#
# Usage: tests/gp2x/rules_check.sh [--prove-it-fails] [BUILD_DIR]   (default: build-gp2x)
#        tests/gp2x/rules_check.sh --web [--prove-it-fails] [BUILD_DIR]   (default: build-web)
#
# With --web the same comparison is built with Debian's emscripten and run
# under node, as the browser edition's rules are (no binary check there).
#
# The program lands in BUILD_DIR/rules-check/. It is refused if
# tools/gp2x/check-binary.sh refuses it, and fails on any disagreement with the
# reference. --prove-it-fails also builds copies of the rules with a planted
# fault each (a wrong diagonal in the line test or in the search's table, ties
# to the last cell, a board written to) and requires the comparison to fail
# on every one of them with the mismatches it reports (MISMATCH lines and its
# count of them; a crash or a qemu error is no catch).
set -eu
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
. tools/lib.sh

WEB=0
if [ "${1:-}" = --web ]; then
  WEB=1
  shift
fi
PROVE=0
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=1
  shift
fi
if [ $WEB -eq 1 ]; then
  BUILD=${1:-$ROOT/build-web}
  CXX=em++
  # Debian's emscripten finds its JavaScript parser (acorn) only through
  # NODE_PATH ("Cannot find module 'acorn'" at -O1 and up without it).
  export NODE_PATH=/usr/share/nodejs
  # Under node 20, Debian's emscripten 3.1.6 loads the .wasm file with node's
  # own fetch, which stops with "TypeError: Failed to parse URL from
  # .../rules_check.wasm"; without it, it reads the file.
  QEMU="node --no-experimental-fetch"
  command -v "$CXX" >/dev/null || { echo "rules_check: em++ is missing (tools/setup-debian.sh installs emscripten)" >&2; exit 1; }
else
  BUILD=${1:-$ROOT/build-gp2x}
  CXX=$BUILD/bin/gp2x-g++
  QEMU="qemu-arm -cpu ti925t"
  [ -x "$CXX" ] || { echo "rules_check: no console toolchain in $BUILD: run tools/gp2x/toolchain.sh" >&2; exit 1; }
fi
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
OUT=$BUILD/rules-check
mkdir -p "$OUT"

# build NAME RULES_DIR: the comparison against the rules in RULES_DIR.
build() {
  "$CXX" -std=c++17 -O2 -g -Wall -Wextra -Wpedantic -Wshadow -Werror \
    -I"$2" -I"$ROOT/tests" \
    "$ROOT/tests/gp2x/rules_check.cpp" "$ROOT/tests/rules_reference.cpp" "$2/board.cpp" "$2/opponent.cpp" \
    -o "$OUT/$1$EXE"
}

EXE=
[ $WEB -eq 0 ] || EXE=.js
build rules_check "$ROOT/rules"
if [ $WEB -eq 0 ] && ! "$ROOT/tools/gp2x/check-binary.sh" "$OUT/rules_check" > "$OUT/rules_check.binary-check"; then
  cat "$OUT/rules_check.binary-check"
  echo "rules_check: the program fails the console binary check"
  exit 1
fi
$QEMU "$OUT/rules_check$EXE"

[ $PROVE -eq 1 ] || exit 0

# Each fault is a sed script on one file of a copy of rules/. It is caught
# only by the mismatches it plants: a crash or a qemu error would also end
# the program with a failure, and prove nothing about the check.
plant() { # name, file, sed script
  dir=$OUT/$1
  rm -rf "$dir"
  cp -R "$ROOT/rules" "$dir"
  plant_fault "$1" "$dir/$2" "$3" || exit 1
  build "rules_check-$1" "$dir"
  # shellcheck disable=SC2086
  fault_caught "$1" "$OUT/rules_check-$1.out" -E '^MISMATCH ' '^rules_check: FAILED, [1-9][0-9]* mismatches' -- \
    $QEMU "$OUT/rules_check-$1$EXE" || exit 1
}
plant wrong-diagonal board.cpp 's/board\[6 - 2 \* k\]/board[8 - 2 * k]/'
plant ties-to-last opponent.cpp 's/if (score > bestScore) {/if (score >= bestScore) {/'
plant wrong-search-line opponent.cpp 's/HOLDS(c, 0124))/HOLDS(c, 0142))/'
plant board-written opponent.cpp '/^int chooseMove/,/^}/ s/^    return chosenColumn \* 3 + chosenRow;/    if (chosenColumn == 1) board[0] = mark;\n&/'
echo "rules_check: every planted fault was caught"
