#!/bin/bash
# The README's install build, cmake -S . -B build, needs nothing but SDL and a compiler: with the test, benchmark and makers' libraries made unfindable it still configures, and sets up the game alone.
# Usage: plain_configure_test.sh CMAKE SOURCE_DIR OUT_DIR
set -u
CMAKE=$1 SOURCE=$2 OUT=$3
. "$SOURCE/tests/outside/lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"
WITHOUT_LIBRARIES=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON)

echo "== the plain configure"
if "$CMAKE" -S "$SOURCE" -B "$OUT/plain" "${WITHOUT_LIBRARIES[@]}" >"$OUT/plain.log" 2>&1; then
  targets=$("$CMAKE" --build "$OUT/plain" --target help)
  grep -q -x '\.\.\. noughts' <<<"$targets" || fail "the plain configure has no noughts target"
  for unwanted in shell_tests rules_tests opponent_bench make_pictures; do
    grep -q -x "\.\.\. $unwanted" <<<"$targets" && fail "the plain configure also sets up $unwanted"
  done
  check_eq "tests in the plain configure" "Total Tests: 0" \
    "$(cd "$OUT/plain" && ctest -N 2>/dev/null | grep '^Total Tests:')"
else
  fail "the plain configure failed without the test libraries"
  cat "$OUT/plain.log" >&2
fi

echo "== with the tests asked for, the missing GoogleTest is an error (so the libraries really were hidden)"
if "$CMAKE" -S "$SOURCE" -B "$OUT/with-tests" "${WITHOUT_LIBRARIES[@]}" -DNOUGHTS_TESTS=ON \
  >"$OUT/with-tests.log" 2>&1; then
  fail "the configure with tests succeeded without GoogleTest"
fi

finish
