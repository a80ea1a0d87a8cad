#!/bin/sh
# Proves that tools/gp2x/toolchain.sh stops, checking nothing, where qemu-arm is missing, and that its wrappers compile and link in a folder whose path has a space.
#
# Usage: toolchain_test.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR holds a built console toolchain (sysroot/). Its C library is
# copied into OUT_DIR/"console build" and the toolchain script run there: the
# library's key does not depend on the folder, so nothing is rebuilt, while
# the wrappers, the specs file and every check of the script (the C and C++
# programs and libgcc helpers run under qemu-arm -cpu ti925t) are made anew
# with paths that hold spaces. A small program is then built there too, and
# tools/gp2x/libs.sh, whose autotools builds cannot work there, must stop at
# once saying why.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${1:?usage: toolchain_test.sh BUILD_DIR OUT_DIR}
OUT=${2:?usage: toolchain_test.sh BUILD_DIR OUT_DIR}
[ -f "$BUILD/sysroot/usr/lib/libc.a" ] || { echo "toolchain test: no console toolchain in $BUILD" >&2; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT"
failures=0
fail() { echo "toolchain test: $*" >&2; failures=$((failures + 1)); }

# Without qemu-arm: a PATH with every tool the script asks for but that one.
mkdir -p "$OUT/bin-without-qemu"
for tool in dirname arm-linux-gnueabi-gcc arm-linux-gnueabi-g++ arm-linux-gnueabi-ar arm-linux-gnueabi-objdump \
  arm-none-eabi-gcc xz patch make cc dpkg-query; do
  path=$(command -v "$tool") || { fail "$tool is not installed here"; continue; }
  ln -s "$path" "$OUT/bin-without-qemu/$tool"
done
if PATH=$OUT/bin-without-qemu /bin/sh "$ROOT/tools/gp2x/toolchain.sh" "$OUT/no-qemu" >"$OUT/no-qemu.out" 2>&1; then
  fail "without qemu-arm the toolchain script went through:"
  cat "$OUT/no-qemu.out" >&2
else
  grep -q 'qemu-arm is missing' "$OUT/no-qemu.out" ||
    { fail "without qemu-arm the script did not say so:"; cat "$OUT/no-qemu.out" >&2; }
  [ ! -e "$OUT/no-qemu" ] || fail "without qemu-arm the script still built something in $OUT/no-qemu"
fi

# A build folder whose path has spaces (and a quote).
SPACED="$OUT/console build's folder"
mkdir -p "$SPACED"
cp -R "$BUILD/sysroot" "$SPACED/sysroot"
if ! sh "$ROOT/tools/gp2x/toolchain.sh" "$SPACED" >"$OUT/spaced.out" 2>&1; then
  fail "the toolchain script fails in '$SPACED':"
  tail -20 "$OUT/spaced.out" >&2
elif grep -q '^== C library: uClibc-ng' "$OUT/spaced.out"; then
  fail "the C library was rebuilt for another folder: its key depends on the path"
else
  grep -q '^Console toolchain ready: ' "$OUT/spaced.out" || fail "the toolchain's checks did not run in '$SPACED'"
  mkdir -p "$SPACED/a source"
  printf '#include "two words.h"\n#include <stdio.h>\nint main(void) { printf("%%d\\n", ANSWER); return 0; }\n' \
    >"$SPACED/a source/answer.c"
  printf '#define ANSWER 42\n' >"$SPACED/a source/two words.h"
  printf '#include <cstdio>\nint main() { std::printf("%%d\\n", 6 * 7); return 0; }\n' >"$SPACED/a source/answer.cpp"
  for tool in gp2x-gcc gp2x-g++; do
    case $tool in gp2x-gcc) src=answer.c ;; *) src=answer.cpp ;; esac
    if ! "$SPACED/bin/$tool" -O2 -Wall -o "$SPACED/a source/$src.elf" "$SPACED/a source/$src" >"$OUT/$tool.out" 2>&1; then
      fail "$tool cannot compile and link in '$SPACED':"
      cat "$OUT/$tool.out" >&2
    elif [ "$(qemu-arm -cpu ti925t "$SPACED/a source/$src.elf")" != 42 ]; then
      fail "the program $tool built in '$SPACED' does not print 42"
    fi
  done
  # The libraries' autotools builds cannot follow: they must say so at once.
  if sh "$ROOT/tools/gp2x/libs.sh" "$SPACED" >"$OUT/spaced-libs.out" 2>&1; then
    fail "tools/gp2x/libs.sh claims to have built in '$SPACED'"
  elif ! grep -q "path holds a space" "$OUT/spaced-libs.out" || [ -e "$SPACED/prefix" ]; then
    fail "tools/gp2x/libs.sh did not stop at once in '$SPACED':"
    cat "$OUT/spaced-libs.out" >&2
  fi
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "toolchain test: stops without qemu-arm; compiles, links, checks and runs in a folder with spaces"
