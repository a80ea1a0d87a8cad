#!/bin/sh
# The console toolchain's smoke check: its headers describe the old ABI and the console's calls, C and C++ programs link and run on an ARMv4T core, and the libgcc helpers compute what the host computes.
#
# Usage: tests/gp2x/toolchain_smoke.sh BUILD_DIR
# Run by tools/gp2x/toolchain.sh after every change of the C library or the
# wrappers (a toolchain that was not run on an emulated ARMv4T core is not
# called checked); the programs are in tests/gp2x/toolchain/.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
cd "$HERE/../.."
. tools/gp2x/env.sh
need_tools qemu-arm
SPECS=$SYSROOT/usr/lib/gp2x.specs
CXX_CONFIG=$SYSROOT/usr/include/gp2x-cxx-config.h
# A rerun with the same library, wrappers and programs skips the check (stamp).
SMOKE=$BUILD/src/uclibc-ng-smoke
SMOKE_STAMP=$BUILD/src/uclibc-ng-smoke.stamp
SMOKE_KEY=$(cat "$HERE/toolchain_smoke.sh" "$HERE"/toolchain/* "$SYSROOT/.noughts-libc" "$SYSROOT/usr/lib/libgcc.a" "$SPECS" "$CXX_CONFIG" "$BIN"/gp2x-* tools/gp2x/check-binary.sh \
  gp2x/toolchain/console-syscalls.sh gp2x/toolchain/libgcc-helpers.txt |
  sha256sum | cut -d' ' -f1)
if [ -f "$SMOKE_STAMP" ] && [ "$(cat "$SMOKE_STAMP")" = "$SMOKE_KEY" ]; then
  echo "Console toolchain ready (checked before): $BIN/gp2x-gcc, $BIN/gp2x-g++ (sysroot $SYSROOT)"
  exit 0
fi
rm -f "$SMOKE_STAMP"
rm -rf "$SMOKE"
mkdir -p "$SMOKE"
"$BIN/gp2x-gcc" -c "$HERE/toolchain/abi.c" -o "$SMOKE/abi.o" || die "the sysroot's headers do not describe the console's kernel"
"$BIN/gp2x-gcc" -O2 -Wall -o "$SMOKE/hello" "$HERE/toolchain/hello.c" || die "hello-world does not link"
# The libgcc helpers, called as old-ABI code calls them, must give the host's
# results bit for bit (gp2x/toolchain/README.md says why they should).
HELPERS_CHECK=$HERE/toolchain/libgcc_helpers_check.c
"$BIN/gp2x-gcc" -std=c99 -O2 -Wall -Wextra -o "$SMOKE/helpers" "$HELPERS_CHECK" || die "the libgcc helper check does not link"
cc -std=c99 -O2 -o "$SMOKE/helpers-host" "$HELPERS_CHECK" || die "the libgcc helper check does not build for the host"
"$BIN/gp2x-g++" -O2 -Wall -o "$SMOKE/hello-cpp" "$HERE/toolchain/hello.cpp" || die "C++ hello-world does not link"
out=$(qemu-arm -cpu ti925t "$SMOKE/hello" x) || die "hello-world fails under qemu-arm -cpu ti925t"
[ "$out" = "hello x 12 154320986265 12.00" ] || die "hello-world printed '$out'"
out=$(qemu-arm -cpu ti925t "$SMOKE/hello-cpp") || die "C++ hello-world fails under qemu-arm -cpu ti925t: $out"
[ "$out" = "constructed 42 3" ] || die "C++ hello-world printed '$out'"
"$SMOKE/helpers-host" > "$SMOKE/helpers-host.out"
qemu-arm -cpu ti925t "$SMOKE/helpers" > "$SMOKE/helpers.out" || die "the libgcc helper check fails under qemu-arm -cpu ti925t"
cmp -s "$SMOKE/helpers-host.out" "$SMOKE/helpers.out" ||
  { diff "$SMOKE/helpers-host.out" "$SMOKE/helpers.out" | head -20; die "libgcc helpers give other results than the host's"; }
for prog in hello hello-cpp helpers; do
  "$ROOT/tools/gp2x/check-binary.sh" "$SMOKE/$prog" > "$SMOKE/$prog.check" ||
    { cat "$SMOKE/$prog.check"; die "$prog fails the console binary check"; }
done
echo "$SMOKE_KEY" > "$SMOKE_STAMP"
echo "Console toolchain ready: $BIN/gp2x-gcc, $BIN/gp2x-g++ (sysroot $SYSROOT)"
