#!/bin/sh
# Installs what is missing, builds the game, its makers, tests and benchmarks, and runs every test: plain, sanitized, the Debian package, the ARM players' Debian packages, Debian's armel build, the Windows edition under wine, the browser edition in headless chromium and the console build under emulation, in user mode and on a real ARM kernel.
#
# Each stage is timed; the times of this run go to build/figures/test-stages.txt
# (which build folders were kept from an earlier run, then one line a stage,
# with the date, the core count and the load average at the stage's start,
# then their sum and the whole command's time), which
# docs/testing.md quotes. A failed run leaves the last passing run's file.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
. tools/lib.sh
JOBS=$(parallel_jobs)
FIGURES=$ROOT/build/figures/test-stages.txt

# Whether this run starts from fresh build folders or reuses kept ones: the
# times differ by minutes (the console toolchain, the libraries and the guest
# kernel are reused when kept, and so is the deb stage's Debian root).
KEPT=""
for folder in build build-sanitize build-deb build-deb-root build-deb-cross build-deb-cross-root build-armel build-windows build-gp2x build-gp2x-system build-web; do
  [ -d "$folder" ] && KEPT="$KEPT $folder"
done
RUN_BEGIN=$(date +%s)
STAGE_TIMES=$(mktemp "${TMPDIR:-/tmp}/noughts-stages.XXXXXX")
trap 'rm -f "$STAGE_TIMES"' EXIT

# run_stage NAME COMMAND...: runs one stage and notes its time for the figures.
run_stage() {
  _name=$1
  shift
  _load=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown)
  _begin=$(date +%s)
  "$@"
  echo "$_name $(($(date +%s) - _begin)) $_load" >>"$STAGE_TIMES"
  # The same, said as it happens: a run that stops later still shows it.
  echo "== stage $_name took $(($(date +%s) - _begin)) s"
}

stage_setup() {
  tools/setup-debian.sh
}

stage_plain() {
  echo "== plain build and tests"
  cmake -S . -B build -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=ON -DNOUGHTS_MAKERS=ON
  cmake --build build -j "$JOBS"
  (cd build && ctest --output-on-failure --no-tests=error -j "$JOBS")
}

stage_sanitized() {
  echo "== sanitized build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
  cmake -S . -B build-sanitize -DNOUGHTS_WERROR=ON -DNOUGHTS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=ON
  cmake --build build-sanitize -j "$JOBS"
  (cd build-sanitize && ctest --output-on-failure --no-tests=error -j "$JOBS")
}

stage_deb() {
  echo "== Debian package: built twice by dpkg-buildpackage, checked with lintian, appstreamcli, desktop-file-validate and man, started unpacked, then installed into a fresh Debian 12"
  sh tools/stages/deb.sh
}

stage_deb_cross() {
  echo "== Debian packages for ARM players (arm64, armhf): cross-built twice in a kept Debian 12 root, checked with lintian, installed with apt into a Debian 12 of each architecture and played under qemu-user, with planted faults it must catch"
  bash tools/stages/deb-cross.sh --prove-it-fails
}

stage_armel() {
  echo "== second ARM check: Debian's armel glibc and classic SDL under qemu-arm"
  sh tools/stages/armel.sh
}

stage_windows() {
  echo "== Windows edition: noughts.exe from Debian's sources under wine, and the frame presenter on the classic SDL 1.2, with planted faults it must catch"
  sh tools/stages/windows.sh --prove-it-fails
}

stage_gp2x_user() {
  echo "== console build (old ABI, ARMv4T, static) under qemu-arm -cpu ti925t"
  sh tools/stages/gp2x-user.sh
}

stage_gp2x_system() {
  echo "== console build on a real ARM Linux kernel: qemu-system-arm, ARMv4T core, its screen, sound and pad, and planted faults it must catch"
  sh tools/stages/gp2x-system.sh --prove-it-fails
}

stage_web() {
  echo "== browser edition: built with emscripten, the rules under node, the page in headless chromium, and planted faults it must catch"
  sh tools/stages/web.sh --prove-it-fails
}

run_stage set-up stage_setup
run_stage plain stage_plain
run_stage sanitized stage_sanitized
run_stage deb stage_deb
run_stage deb-cross stage_deb_cross
run_stage armel stage_armel
run_stage windows stage_windows
run_stage web stage_web
run_stage gp2x-user stage_gp2x_user
run_stage gp2x-system stage_gp2x_system

# This run's figures replace the last run's whole, so the file never mixes two runs.
rm -f "$FIGURES"
record_figure "$FIGURES" "build folders at the start" "${KEPT:+kept:}${KEPT:-none (fresh)}"
SUM=0
while read -r name seconds load; do
  record_figure "$FIGURES" "stage $name" "$seconds s (load average $load at its start)"
  SUM=$((SUM + seconds))
done <"$STAGE_TIMES"
record_figure "$FIGURES" "sum of the stages" "$SUM s ($((SUM / 60)) min $((SUM % 60)) s)"
WHOLE=$(($(date +%s) - RUN_BEGIN))
record_figure "$FIGURES" "the whole command" "$WHOLE s ($((WHOLE / 60)) min $((WHOLE % 60)) s)"

echo "== stage times (build/figures/test-stages.txt)"
cat "$FIGURES"
echo "== all tests passed ($ROOT)"
