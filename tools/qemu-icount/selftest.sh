#!/bin/sh
# Builds the instruction-counting plugin and checks its counts on a guest program whose counts are known.
#
# Usage: tools/qemu-icount/selftest.sh BUILD_DIR   (leaves BUILD_DIR/libicount.so)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: selftest.sh BUILD_DIR}
mkdir -p "$OUT"

cc -std=c11 -Wall -Wextra -Wpedantic -Wshadow -Werror -O2 -fPIC -shared \
  -o "$OUT/libicount.so" "$HERE/icount.c"
# Static, so it runs without a sysroot.
arm-linux-gnueabi-gcc -mcpu=arm920t -O1 -static -o "$OUT/selftest" "$HERE/selftest.c"

check() {
  # $1 function, $2 expected report line
  qemu-arm -plugin "$OUT/libicount.so,func=$1,out=$OUT/selftest-$1.txt" "$OUT/selftest" >/dev/null
  if ! grep -q -x -F "$2" "$OUT/selftest-$1.txt"; then
    echo "qemu-icount selftest: expected \"$2\", got:" >&2
    cat "$OUT/selftest-$1.txt" >&2
    exit 1
  fi
}
check spin "icount: spin: 2 calls, 334 instructions, at most 302 in one call"
check nest "icount: nest: 2 calls, 25 instructions, at most 20 in one call"
echo "qemu-icount selftest passed"
