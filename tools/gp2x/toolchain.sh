#!/bin/sh
# Builds and checks the console toolchain: an old-ABI static uClibc-ng in BUILD_DIR/sysroot and the gp2x-* compiler wrappers in BUILD_DIR/bin.
#
# Usage: tools/gp2x/toolchain.sh [BUILD_DIR]   (default: build-gp2x)
#
# Everything comes from Debian packages (tools/setup-debian.sh installs them):
#   - arm-linux-gnueabi-gcc/g++ 12 compile in old-ABI mode (the flags below);
#   - the C library is uClibc-ng from uclibc-source, whichever version that
#     package holds (/usr/src/uClibc-ng-VERSION.tar.xz), configured by
#     gp2x/toolchain/uclibc.config and patched by gp2x/patches/uclibc/ (a
#     patch that does not apply stops the build, naming the version);
#   - the kernel headers are Debian's armel ones, with every system call the
#     console's kernel lacks taken out (gp2x/toolchain/console-syscalls.sh), so
#     the C library falls back to the calls the console has (exit for
#     exit_group, wait4 for waitpid, socketcall, gettimeofday...);
#   - libgcc is gcc-arm-none-eabi's default one, ARMv4T code only
#     (gp2x/toolchain/README.md says why its helpers suit old-ABI callers).
# The steps, each in its own file: tools/gp2x/libc.sh (the C library, libgcc
# and their whole-library check), tools/gp2x/wrappers.sh (the specs file and
# the wrappers), then tests/gp2x/toolchain_smoke.sh (programs run on an
# emulated ARMv4T core, so qemu-arm is required). A rerun reuses what an
# earlier run built and checked. The wrappers quote every path: BUILD_DIR may
# hold spaces.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
# The toolchain's checks run its programs on an emulated ARMv4T core; a
# toolchain that was not run there is not called checked.
command -v qemu-arm >/dev/null 2>&1 ||
  die "qemu-arm is missing (package qemu-user): the toolchain's checks run its programs under qemu-arm -cpu ti925t; run tools/setup-debian.sh"
sh tools/gp2x/libc.sh "$@"
sh tools/gp2x/wrappers.sh "$@"
sh tests/gp2x/toolchain_smoke.sh "$@"
