#!/bin/sh
# A second ARM check: the game and its whole test suite built against Debian's armel glibc and classic SDL 1.2, run under qemu-arm.
#
# Usage: tools/stages/armel.sh   (tools/test.sh calls it after the host suites)
#
# This is not the console build (tools/gp2x-build.sh, tested by
# tools/stages/gp2x-user.sh): Debian's armel libraries are new-ABI and built for
# ARMv5TE, so these programs run only on qemu's default, newer CPU. What it
# adds is the whole GoogleTest suite on a 32-bit ARM with unsigned char,
# against the classic SDL 1.2 family, SDL_image and SDL_mixer of Debian.
#
# Everything lives in build-armel/: the armel sysroot (tools/stages/armel-sysroot.sh),
# GoogleTest built for ARM from Debian's sources and installed into the
# sysroot, and the cross build itself. The programs link Debian's classic
# SDL 1.2 and run on its dummy video and audio drivers; ctest starts each one
# through qemu-arm -L <sysroot> (CMAKE_CROSSCOMPILING_EMULATOR), since the
# machine has no binfmt handler for ARM.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)
BUILD=$ROOT/build-armel
SYSROOT=$BUILD/sysroot
TOOLCHAIN=$ROOT/cmake/armel.cmake
JOBS=$(parallel_jobs)
[ "$JOBS" -le 2 ] || JOBS=2
START=$(date +%s)

need_tools arm-linux-gnueabi-g++ qemu-arm dpkg-deb apt-get

echo "== armel sysroot"
tools/stages/armel-sysroot.sh "$SYSROOT"

# GoogleTest, compiled for the same CPU as the game, installed into the
# sysroot where find_package(GTest) looks. Rebuilt only when missing.
GTEST_SRC=/usr/src/googletest
GTEST_STAMP=$SYSROOT/usr/local/.noughts-googletest
if [ ! -f "$GTEST_STAMP" ]; then
  echo "== GoogleTest for ARM"
  rm -rf "$BUILD/googletest"
  cmake -S "$GTEST_SRC" -B "$BUILD/googletest" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DNOUGHTS_ARM_SYSROOT="$SYSROOT" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr/local -DCMAKE_STAGING_PREFIX="$SYSROOT/usr/local" >/dev/null
  cmake --build "$BUILD/googletest" -j "$JOBS"
  cmake --install "$BUILD/googletest" >/dev/null
  touch "$GTEST_STAMP"
fi

echo "== cross build (-mcpu=arm920t)"
# The game and its tests. No benchmarks (they are measured on the host, and
# counted by tools/armel-count.sh) and no makers: the game runs on the committed data/.
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DNOUGHTS_ARM_SYSROOT="$SYSROOT" \
  -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF
cmake --build "$BUILD" -j "$JOBS"

# The game's own code must stay within ARMv4T, the handheld's architecture:
# the object files record the architecture they were compiled for.
for lib in "$BUILD"/rules/libnoughts_rules.a "$BUILD"/shell/libnoughts_shell.a; do
  [ -f "$lib" ] || die "$lib was not built"
  arches=$(arm-linux-gnueabi-readelf -A "$lib" | grep 'Tag_CPU_arch:' | sort -u)
  if [ "$arches" != "  Tag_CPU_arch: v4T" ]; then
    die "$lib holds code for another ARM than the ARM920T's v4T: $arches"
  fi
done

echo "== tests under qemu-arm"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
(cd "$BUILD" && ctest --output-on-failure --no-tests=error -j "$JOBS" --timeout 600)

echo "== instruction-counting plugin"
tools/qemu-icount/selftest.sh "$BUILD/qemu-icount"

echo "== armel stage took $(( $(date +%s) - START )) s"
