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
#   no-message-box  a failed start's message printed but not shown in a box:
#                   noughts.exe alone in a folder under wine in Xvfb
#   no-dpi-awareness  the manifest left out of noughts.exe's resources: the
#                   game at 144 DPI under wine (wine reads no awareness)
#   ansi-folder     the program's folder entered through the ANSI code page,
#                   as GetModuleFileNameA and SetCurrentDirectoryA gave it:
#                   the game in a folder named "Игры Ω" under the code page 1252
# The three faults of noughts.exe share one copy of the tree and one build,
# and so do the three of the Linux game: each compiles only what its fault
# changed.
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
  # New files not yet committed too, as the build of the tree itself sees them.
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp -p --parents -t "$dir"
  # The working tree's own changes too, so the fault is all that differs.
  for file in $(git diff --name-only HEAD); do
    [ -f "$file" ] && cp -p "$file" "$dir/$file"
  done
  plant_fault "$1" "$dir/$2" "$3" || die "the fault '$1' was not planted"
}

# caught NAME MESSAGE COMMAND...: COMMAND must fail, and its output must hold MESSAGE.
caught() {
  name=$1
  message=$2
  shift 2
  fault_caught "$name" "$FAULTS/$name.out" "$message" -- "$@" || die "the planted fault '$name' was not caught"
}

# The Linux game alone, built from the copy the fault was last planted in:
# prints the program's path.
LINUX_COPY=$FAULTS/linux
host_game() { # name
  if [ ! -f "$LINUX_COPY/build/CMakeCache.txt" ]; then
    cmake -S "$LINUX_COPY/src" -B "$LINUX_COPY/build" -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=OFF \
      -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF > "$LINUX_COPY/configure.log" 2>&1 ||
      { cat "$LINUX_COPY/configure.log"; rm -f "$LINUX_COPY/build/CMakeCache.txt"; die "configuring the fault '$1' failed"; }
  fi
  cmake --build "$LINUX_COPY/build" --target noughts -j 2 > "$FAULTS/$1.build.log" 2>&1 ||
    { tail -30 "$FAULTS/$1.build.log"; die "building the fault '$1' failed"; }
  rm -rf "$FAULTS/$1"
  mkdir -p "$FAULTS/$1"
  cp "$LINUX_COPY/build/shell/noughts" "$FAULTS/$1/noughts"
  echo "$FAULTS/$1/noughts"
}

# noughts.exe built from the copy the fault was last planted in, in a copy of
# the unpacked zip's folder: prints that folder.
WINDOWS_COPY=$FAULTS/windows
windows_game() { # name
  if [ ! -f "$WINDOWS_COPY/build/CMakeCache.txt" ]; then
    cmake -S "$WINDOWS_COPY/src" -B "$WINDOWS_COPY/build" -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_COPY/src/cmake/windows.cmake" \
      -DNOUGHTS_WINDOWS_BUILD="$BUILD" -DCMAKE_BUILD_TYPE=Release -DNOUGHTS_WERROR=ON -DNOUGHTS_TESTS=OFF \
      -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF > "$WINDOWS_COPY/configure.log" 2>&1 ||
      { cat "$WINDOWS_COPY/configure.log"; rm -f "$WINDOWS_COPY/build/CMakeCache.txt"; die "configuring the fault '$1' failed"; }
  fi
  cmake --build "$WINDOWS_COPY/build" --target noughts -j 2 > "$FAULTS/$1.build.log" 2>&1 ||
    { tail -30 "$FAULTS/$1.build.log"; die "building the fault '$1' failed"; }
  folder=$FAULTS/$1/noughts
  rm -rf "$FAULTS/$1"
  mkdir -p "$FAULTS/$1"
  cp -R "$E2E/unpacked/noughts" "$folder"
  cp "$WINDOWS_COPY/build/shell/noughts.exe" "$folder/noughts.exe"
  echo "$folder"
}

# plant_shared COPY NAME FILE SED: the fault planted in one of the two copies
# the faults share (windows: noughts.exe's; linux: the Linux game's), so a
# kept build compiles only what it changed. The file the fault before was
# planted in comes back with its old time, which a kept build would take for
# done: it is touched.
plant_shared() {
  plant "$1" "$3" "$4"
  if [ -f "$FAULTS/$1-planted" ]; then
    touch "$FAULTS/$1/src/$(cat "$FAULTS/$1-planted")"
  fi
  echo "$3" > "$FAULTS/$1-planted"
}
plant_windows() { plant_shared windows "$@"; }
plant_linux() { plant_shared linux "$@"; }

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

plant_linux off-by-one shell/presenter.cpp 's|^    int x = (width - SCREEN_WIDTH \* factor) / 2;$|    int x = (width - SCREEN_WIDTH * factor) / 2 + 1;|'
game=$(host_game off-by-one)
caught off-by-one "FAIL: full screen full: " classic_check "$game" "$FAULTS/off-by-one/run"

plant_linux no-pacing shell/presenter.cpp 's|^    pace();$|    (void)pace;|'
game=$(host_game no-pacing)
caught no-pacing "more than 60 a second" classic_check "$game" "$FAULTS/no-pacing/run"

plant_linux no-offset shell/presenter.cpp 's|^        framePoint(presenter.placement, x, y);$|        x /= presenter.placement.factor, y /= presenter.placement.factor;|'
game=$(host_game no-offset)
caught no-offset "FAIL: full screen full-click: " classic_check "$game" "$FAULTS/no-offset/run"

plant_windows no-message-box shell/fatal_message.cpp 's|^    showBox(text);$|    (void)showBox;|'
game=$(windows_game no-message-box)
caught no-message-box "FAIL: noughts.exe alone: no message box titled Noughts appeared" env STOP_AT_FIRST_FAILURE=1 \
  bash tests/e2e/presenter_test.sh windows "$game" "$BUILD/wine/prefix" "$FAULTS/no-message-box/run"

plant_windows no-dpi-awareness packaging/windows/noughts.rc.in '/RT_MANIFEST/d'
game=$(windows_game no-dpi-awareness)
caught no-dpi-awareness "FAIL: noughts.exe's manifest, as wine read it, does not declare dpiAwareness" \
  bash tests/e2e/windows_settings_test.sh dpi "$game" "$E2E/prefix-dpi144" "$FAULTS/no-dpi-awareness/run"

plant_windows ansi-folder shell/program_folder.cpp 's|^        SetCurrentDirectoryW(path);$|        char ansi[LONGEST_PATH]; WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, NULL, NULL); SetCurrentDirectoryA(ansi);|'
game=$(windows_game ansi-folder)
caught ansi-folder "code page 1252: Could not load data/loose.png" \
  bash tests/e2e/windows_settings_test.sh folder "$game" "$E2E/prefix-cp1252" "$FAULTS/ansi-folder/run"

record_figure "$BUILD/figures.txt" "windows --prove-it-fails" "$(($(date +%s) - START)) s wall, after the stage's checks"
echo "every planted fault caught, in $(($(date +%s) - START)) s"
