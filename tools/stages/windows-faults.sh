#!/bin/sh
# The Windows stage's --prove-it-fails: the game rebuilt with each planted fault, and the check that must catch it, failing with its own message.
#
# Usage: tools/stages/windows-faults.sh BUILD CLASSIC_LIB E2E
#   (tools/stages/windows.sh --prove-it-fails runs it with its folders)
# Each fault is planted by a sed on a copy of the source tree in
# BUILD/faults/NAME/src (the sed must change the file, or the fault was not
# planted), built there, and run:
#   text-mode-read  pictures opened without O_BINARY: the Windows tests under
#                   wine (a PNG's signature holds CR LF and Ctrl-Z)
#   off-by-one      the full-screen frame one pixel right of the middle: the
#                   Linux game on the classic SDL in Xvfb
#   no-pacing       the presenter's wait left out: the same, its frame count
#   no-offset       a click taken through the factor but not the offset: the same
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)
[ $# -eq 3 ] || die "usage: tools/stages/windows-faults.sh BUILD CLASSIC_LIB E2E"
BUILD=$1 CLASSIC_LIB=$2 E2E=$3
FAULTS=$BUILD/faults
SPY=$ROOT/build/tests/libnoughts_spy.so
START=$(date +%s)
mkdir -p "$FAULTS"

# plant NAME FILE SED: a copy of the source tree with the fault, in $FAULTS/NAME/src.
plant() {
  dir=$FAULTS/$1/src
  rm -rf "$dir"
  mkdir -p "$dir"
  # Times kept: a kept build of the copy compiles only the planted file again.
  git ls-files -z | xargs -0 cp -p --parents -t "$dir"
  # The working tree's own changes too, so the fault is all that differs.
  for file in $(git diff --name-only HEAD); do
    [ -f "$file" ] && cp -p "$file" "$dir/$file"
  done
  cp "$2" "$dir/$2.unplanted"
  sed -i "$3" "$dir/$2"
  ! cmp -s "$dir/$2" "$dir/$2.unplanted" || die "the fault '$1' was not planted: '$3' changed nothing in $2"
  rm "$dir/$2.unplanted"
}

# caught NAME MESSAGE COMMAND...: COMMAND must fail, and its output must hold MESSAGE.
caught() {
  name=$1
  message=$2
  shift 2
  if "$@" > "$FAULTS/$name.out" 2>&1; then
    tail -n 20 "$FAULTS/$name.out" >&2
    die "the planted fault '$name' passed its check (see $FAULTS/$name.out)"
  fi
  grep -q -F -- "$message" "$FAULTS/$name.out" ||
    { tail -n 20 "$FAULTS/$name.out" >&2; die "the planted fault '$name' failed without '$message' (see $FAULTS/$name.out)"; }
  echo "planted fault '$name' caught: $(grep -m 1 -F -- "$message" "$FAULTS/$name.out")"
}

# The Linux game alone, built from a planted copy.
host_game() { # name
  cmake -S "$FAULTS/$1/src" -B "$FAULTS/$1/build" -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=OFF \
    -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF > "$FAULTS/$1/configure.log" 2>&1 ||
    { cat "$FAULTS/$1/configure.log"; die "configuring the fault '$1' failed"; }
  cmake --build "$FAULTS/$1/build" --target noughts -j 2 > "$FAULTS/$1/build.log" 2>&1 ||
    { tail -30 "$FAULTS/$1/build.log"; die "building the fault '$1' failed"; }
  echo "$FAULTS/$1/build/shell/noughts"
}

classic_check() { # game out
  STOP_AT_FIRST_FAILURE=1 bash tests/e2e/presenter_test.sh classic "$1" "$SPY" "$CLASSIC_LIB" "$E2E/unpacked/noughts/data" "$2"
}

plant text-mode-read shell/picture_file.cpp 's/open(path, O_RDONLY | O_BINARY)/open(path, O_RDONLY)/'
cmake -S "$FAULTS/text-mode-read/src" -B "$FAULTS/text-mode-read/build" \
  -DCMAKE_TOOLCHAIN_FILE="$FAULTS/text-mode-read/src/cmake/windows.cmake" -DNOUGHTS_WINDOWS_THREADS=posix \
  -DNOUGHTS_WINDOWS_BUILD="$BUILD" -DCMAKE_BUILD_TYPE=Release -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=ON \
  -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF > "$FAULTS/text-mode-read/configure.log" 2>&1 ||
  { cat "$FAULTS/text-mode-read/configure.log"; die "configuring the fault 'text-mode-read' failed"; }
cmake --build "$FAULTS/text-mode-read/build" --target shell_tests -j 2 > "$FAULTS/text-mode-read/build.log" 2>&1 ||
  { tail -30 "$FAULTS/text-mode-read/build.log"; die "building the fault 'text-mode-read' failed"; }
caught text-mode-read "[  FAILED  ] PictureFile.CutShortOnlyWhenTheChunksRunPastTheEnd" \
  env -C "$FAULTS/text-mode-read/build/tests" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  wine ./shell_tests.exe --gtest_brief=1 --gtest_filter='PictureFile.*'

plant off-by-one shell/presenter.cpp 's|(width - SCREEN_WIDTH \* factor) / 2,|(width - SCREEN_WIDTH * factor) / 2 + 1,|'
game=$(host_game off-by-one)
caught off-by-one "FAIL: full screen full: " classic_check "$game" "$FAULTS/off-by-one/run"

plant no-pacing shell/presenter.cpp 's|^    pace();$|    (void)pace;|'
game=$(host_game no-pacing)
caught no-pacing "more than 60 a second" classic_check "$game" "$FAULTS/no-pacing/run"

plant no-offset shell/presenter.cpp 's|^        framePoint(presenter.placement, x, y);$|        x /= presenter.placement.factor, y /= presenter.placement.factor;|'
game=$(host_game no-offset)
caught no-offset "FAIL: full screen full-click: " classic_check "$game" "$FAULTS/no-offset/run"

record_figure "$BUILD/figures.txt" "windows --prove-it-fails" "$(($(date +%s) - START)) s wall, after the stage's checks"
echo "every planted fault caught, in $(($(date +%s) - START)) s"
