#!/bin/sh
# Installs what is missing, builds the game, its makers, tests and benchmarks, and runs every test: plain, sanitized, the Debian package, Debian's armel build and the console build under emulation, in user mode and on a real ARM kernel.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

tools/setup-debian.sh

echo "== plain build and tests"
cmake -S . -B build -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=ON -DNOUGHTS_MAKERS=ON
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure --no-tests=error -j "$JOBS")

echo "== sanitized build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B build-sanitize -DNOUGHTS_WERROR=ON -DNOUGHTS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=ON
cmake --build build-sanitize -j "$JOBS"
(cd build-sanitize && ctest --output-on-failure --no-tests=error -j "$JOBS")

echo "== Debian package: built, checked with lintian, appstreamcli, desktop-file-validate and man, started unpacked"
sh tools/stages/deb.sh

echo "== second ARM check: Debian's armel glibc and classic SDL under qemu-arm"
sh tools/stages/armel.sh

echo "== console build (old ABI, ARMv4T, static) under qemu-arm -cpu ti925t"
sh tools/stages/gp2x-user.sh

echo "== console build on a real ARM Linux kernel: qemu-system-arm, ARMv4T core, its screen, sound and pad, and planted faults it must catch"
sh tools/stages/gp2x-system.sh --prove-it-fails

echo "== all tests passed ($ROOT)"
