#!/bin/sh
# Builds the game and its whole test suite for the handheld's ARM920T and runs the suite under qemu-arm, then builds the handheld zip.
#
# Usage: tools/arm-test.sh   (tools/test.sh calls it after the host suites)
#
# Everything lives in build-arm/: the armel sysroot (tools/arm-sysroot.sh),
# GoogleTest built for ARM from Debian's sources and installed into the
# sysroot, and the cross build itself. The programs link Debian's classic
# SDL 1.2 and run on its dummy video and audio drivers; ctest starts each one
# through qemu-arm -L <sysroot> (CMAKE_CROSSCOMPILING_EMULATOR), since the
# machine has no binfmt handler for ARM.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$ROOT/build-arm
SYSROOT=$BUILD/sysroot
TOOLCHAIN=$ROOT/cmake/arm-gp2x.cmake
JOBS=$(nproc 2>/dev/null || echo 2)
[ "$JOBS" -le 2 ] || JOBS=2
START=$(date +%s)

for tool in arm-linux-gnueabi-g++ qemu-arm dpkg-deb apt-get; do
  command -v "$tool" >/dev/null || { echo "arm-test: $tool is missing (tools/setup-debian.sh installs it)" >&2; exit 1; }
done

echo "== ARM sysroot"
tools/arm-sysroot.sh "$SYSROOT"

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
# counted by tools/arm-count.sh) and no makers: the game runs on the committed data/.
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DNOUGHTS_ARM_SYSROOT="$SYSROOT" \
  -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF
cmake --build "$BUILD" -j "$JOBS"

# The game's own code must stay within ARMv4T, the handheld's architecture:
# the object files record the architecture they were compiled for.
for lib in "$BUILD"/rules/libnoughts_rules.a "$BUILD"/shell/libnoughts_shell.a; do
  [ -f "$lib" ] || { echo "arm-test: $lib was not built" >&2; exit 1; }
  arches=$(arm-linux-gnueabi-readelf -A "$lib" | grep 'Tag_CPU_arch:' | sort -u)
  if [ "$arches" != "  Tag_CPU_arch: v4T" ]; then
    echo "arm-test: $lib holds code for another ARM than the ARM920T's v4T: $arches" >&2
    exit 1
  fi
done

echo "== tests under qemu-arm"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
(cd "$BUILD" && ctest --output-on-failure --no-tests=error -j "$JOBS" --timeout 600)

echo "== instruction-counting plugin"
tools/qemu-icount/selftest.sh "$BUILD/qemu-icount"

echo "== handheld zip"
cmake --build "$BUILD" --target gp2x-zip
unzip -l "$BUILD/noughts-gp2x.zip"
for entry in noughts/noughts.gpe noughts/data/bg.png noughts/data/pen.png noughts/data/x.png noughts/data/o.png \
  noughts/data/win.png noughts/data/loose.png noughts/data/zubMelody.wav; do
  if ! unzip -l "$BUILD/noughts-gp2x.zip" | awk '{ print $4 }' | grep -q -x -F "$entry"; then
    echo "arm-test: noughts-gp2x.zip lacks $entry" >&2
    exit 1
  fi
done
# The handheld's background, which names the pad's buttons, not the desktop's.
if ! unzip -p "$BUILD/noughts-gp2x.zip" noughts/data/bg.png | cmp -s - data/bg.png; then
  echo "arm-test: the zip's data/bg.png is not the handheld's edition, data/bg.png" >&2
  exit 1
fi

echo "== ARM stage took $(( $(date +%s) - START )) s"
