#!/bin/sh
# The Windows edition and the frame presenter: the zip built from Debian's sources, the game's tests under wine, noughts.exe from the zip under wine in Xvfb, and the Linux game on Debian's classic SDL 1.2.
#
# Usage: tools/stages/windows.sh [--prove-it-fails]
#   (tools/test.sh runs it after the armel stage, with --prove-it-fails)
#   --prove-it-fails  then shows that the checks bite: the game rebuilt with
#                     each planted fault (a picture read in text mode, a
#                     presenter one pixel off, no pacing, a click mapped
#                     without the offset, no message box, no manifest, the
#                     folder through the ANSI code page) must fail its check,
#                     with its message
#
# Everything lives in build-windows/ (tools/windows-build.sh's folder):
#   noughts-windows.zip    tools/windows-build.sh, reused when nothing changed
#   wine/prefix            the private WINEPREFIX (wineboot once)
#   tests-prefix/, tests/  GoogleTest built for Windows from Debian's
#                          googletest source, and the game's tests built with it
#   classic/               Debian's libsdl1.2debian, fetched with apt-get
#                          download under a private apt configuration and
#                          unpacked (nothing installed): the classic SDL the
#                          Linux game is started on, in place of sdl12-compat;
#                          the libraries it needs are the set-up's
#   e2e/                   the unpacked zip and the windows' shots; copies
#                          of the prefix set as a player's Windows may be:
#                          prefix-dpi144 (a display at 150 %) and
#                          prefix-cp1252 (run with the ANSI code page 1252)
#   faults/                --prove-it-fails: the planted faults' builds and runs;
#                          faults/proof keeps their proof for the tree and
#                          the files they ran on (NOUGHTS_PROVE_AGAIN=1
#                          plants them again)
#   figures.txt            the CPU shares measured, with record_figure
# The Linux game is the plain stage's (build/shell/noughts and the spy in
# build/tests/): run after it.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)
BUILD=$ROOT/build-windows
FIGURES=$BUILD/figures.txt
START=$(date +%s)
PROVE=0
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=1
  shift
fi
[ $# -eq 0 ] || die "usage: tools/stages/windows.sh [--prove-it-fails]"
need_tools wine wineboot Xvfb xdotool unzip apt-get dpkg-deb x86_64-w64-mingw32-g++-posix
HOST_GAME=$ROOT/build/shell/noughts
SPY=$ROOT/build/tests/libnoughts_spy.so
[ -x "$HOST_GAME" ] && [ -f "$SPY" ] || die "no $HOST_GAME or $SPY: the plain stage builds them first"

step() { echo "== windows: $*"; }

step "the zip"
sh tools/windows-build.sh "$BUILD"

step "the private wine prefix"
export WINEPREFIX="$BUILD/wine/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$BUILD/wine"
  wineboot -i > "$BUILD/wine/boot.log" 2>&1 || { cat "$BUILD/wine/boot.log"; die "wineboot failed"; }
fi

step "GoogleTest for Windows, and the game's tests under wine"
TOOLCHAIN=$ROOT/cmake/windows.cmake
GTEST_STAMP=$BUILD/tests-prefix/.noughts-googletest
if [ ! -f "$GTEST_STAMP" ]; then
  rm -rf "$BUILD/googletest" "$BUILD/tests-prefix"
  cmake -S /usr/src/googletest -B "$BUILD/googletest" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DNOUGHTS_WINDOWS_THREADS=posix -DNOUGHTS_WINDOWS_BUILD="$BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$BUILD/tests-prefix" > "$BUILD/googletest.log" 2>&1 &&
    cmake --build "$BUILD/googletest" -j 2 >> "$BUILD/googletest.log" 2>&1 &&
    cmake --install "$BUILD/googletest" >> "$BUILD/googletest.log" 2>&1 ||
    { tail -30 "$BUILD/googletest.log"; die "building GoogleTest for Windows failed"; }
  touch "$GTEST_STAMP"
fi
cmake -S . -B "$BUILD/tests" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DNOUGHTS_WINDOWS_THREADS=posix \
  -DNOUGHTS_WINDOWS_BUILD="$BUILD" -DCMAKE_BUILD_TYPE=Release -DNOUGHTS_WERROR=ON \
  -DNOUGHTS_TESTS=ON -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF > "$BUILD/tests-configure.log" 2>&1 ||
  { cat "$BUILD/tests-configure.log"; die "configuring the Windows tests failed"; }
cmake --build "$BUILD/tests" -j 2
# One wine process a program (ctest would start one a test, ten times slower).
# The full-screen keys' unit tests hold SDL's own switch, which the classic
# SDL's dummy driver does not have: the presenter's is held below, in a window.
run_windows_tests() { # build folder
  (cd "$1/tests" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy wine ./rules_tests.exe --gtest_brief=1) &&
    (cd "$1/tests" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy wine ./shell_tests.exe --gtest_brief=1 \
      --gtest_filter='-FullScreenKeys.F11SwitchesToFullScreenAndBack:FullScreenKeys.AltReturnSwitchesWithEitherAlt')
}
run_windows_tests "$BUILD/tests" || die "the game's tests failed under wine"

step "the classic SDL 1.2, unpacked"
CLASSIC=$BUILD/classic
CLASSIC_LIB=$CLASSIC/root/usr/lib/x86_64-linux-gnu
if [ ! -e "$CLASSIC_LIB/libSDL-1.2.so.0" ] || [ ! -f "$CLASSIC/libsdl1.2debian.deb" ]; then
  rm -rf "$CLASSIC"
  mkdir -p "$CLASSIC"
  private_apt "$CLASSIC/apt" machine
  (
    export APT_CONFIG="$CLASSIC/apt/apt.conf"
    cd "$CLASSIC"
    apt-get -q update > update.log 2>&1 || { cat update.log; exit 1; }
    # It alone: it conflicts with sdl12-compat, so it cannot be installed,
    # but every library it needs can, and the set-up installs them.
    apt-get -q download libsdl1.2debian > download.log 2>&1 || { cat download.log; exit 1; }
  ) || die "fetching Debian's libsdl1.2debian failed"
  mv "$CLASSIC"/libsdl1.2debian_*.deb "$CLASSIC/libsdl1.2debian.deb"
  dpkg-deb -x "$CLASSIC/libsdl1.2debian.deb" "$CLASSIC/root"
fi
sh tools/stages/classic-sdl-needs.sh tools/setup-debian.sh "$CLASSIC/libsdl1.2debian.deb" ||
  die "the set-up does not provide what the classic SDL needs"
missing=$(LD_LIBRARY_PATH=$CLASSIC_LIB ldd "$HOST_GAME" | grep 'not found' || true)
[ -z "$missing" ] || die "the game on the classic SDL lacks: $missing"
LD_LIBRARY_PATH=$CLASSIC_LIB ldd "$HOST_GAME" | grep -q "$CLASSIC_LIB/libSDL-1.2.so.0" ||
  die "the game does not load the classic SDL from $CLASSIC_LIB"

E2E=$BUILD/e2e
rm -rf "$E2E/unpacked"
mkdir -p "$E2E"
unzip -q "$BUILD/noughts-windows.zip" -d "$E2E/unpacked"

step "noughts.exe from the zip under wine, in Xvfb"
bash tests/e2e/presenter_test.sh windows "$E2E/unpacked/noughts" "$WINEPREFIX" "$E2E/windows"
record_figure "$FIGURES" "CPU share of noughts.exe under wine in Xvfb, first screen, window twice the size" \
  "$(cat "$E2E/windows/cpu-share.txt") % of one core (the game's process, not wineserver or Xvfb)"

step "noughts.exe at 144 DPI, and in a folder the ANSI code page cannot spell, under wine in Xvfb"
# A copy of the prefix for each setting, made once. wine reads the display's
# DPI from the user's LogPixels; the ANSI code page it takes from the locale
# (the test sets one giving 1252) and writes into the registry at each start.
setting_prefix() { # folder [reg add arguments]
  folder=$1
  shift
  if [ ! -f "$folder/.noughts-setting" ]; then
    rm -rf "$folder"
    timeout 60 wineserver -w 2>/dev/null || true
    cp -a "$WINEPREFIX" "$folder"
    if [ $# -gt 0 ]; then
      WINEPREFIX="$folder" wine reg add "$@" > "$folder.log" 2>&1 && WINEPREFIX="$folder" timeout 60 wineserver -w ||
        { cat "$folder.log"; die "setting up the prefix $folder failed"; }
    fi
    touch "$folder/.noughts-setting"
  fi
}
setting_prefix "$E2E/prefix-dpi144" 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
setting_prefix "$E2E/prefix-cp1252"
bash tests/e2e/windows_settings_test.sh dpi "$E2E/unpacked/noughts" "$E2E/prefix-dpi144" "$E2E/dpi144"
bash tests/e2e/windows_settings_test.sh folder "$E2E/unpacked/noughts" "$E2E/prefix-cp1252" "$E2E/cp1252"

step "the Linux game on the classic SDL 1.2, in Xvfb"
bash tests/e2e/presenter_test.sh classic "$HOST_GAME" "$SPY" "$CLASSIC_LIB" "$E2E/unpacked/noughts/data" "$E2E/classic"
record_figure "$FIGURES" "CPU share of the Linux game on the classic SDL 1.2 in Xvfb, first screen, window twice the size" \
  "$(cat "$E2E/classic/cpu-share.txt") % of one core (the game's process, not Xvfb)"
grep '^CPU share' "$FIGURES"

# The faults are built from this tree and run beside the zip, the classic
# SDL and the Linux game: their proof is kept for the same tree and bytes.
PROOF=$BUILD/faults/proof
if [ "$PROVE" -eq 1 ]; then
  PROOF_KEY=$(proof_key "$BUILD/noughts-windows.zip" "$CLASSIC/libsdl1.2debian.deb" "$HOST_GAME" "$SPY")
  if proof_kept "$PROOF" "$PROOF_KEY"; then
    step "--prove-it-fails: each planted fault must fail its check"
    proof_kept_said "$PROOF"
    PROVE=0
  fi
fi
if [ "$PROVE" -eq 1 ]; then
  step "--prove-it-fails: each planted fault must fail its check"
  # The set-up's list without one of the classic SDL's libraries.
  sed '/^EXTRA_PACKAGES=/,/^"/ s/ libcaca0//' tools/setup-debian.sh > "$CLASSIC/setup-without-libcaca0.sh"
  if sh tools/stages/classic-sdl-needs.sh "$CLASSIC/setup-without-libcaca0.sh" "$CLASSIC/libsdl1.2debian.deb" \
    2> "$CLASSIC/planted.log"; then
    die "the planted fault no-libcaca0 passed the check of the classic SDL's libraries"
  fi
  grep -q "the classic SDL needs libcaca0, which $CLASSIC/setup-without-libcaca0.sh does not name" "$CLASSIC/planted.log" ||
    die "the planted fault no-libcaca0 failed with another message: $(cat "$CLASSIC/planted.log")"
  echo "   no-libcaca0: $(cat "$CLASSIC/planted.log")"
  sh tools/stages/windows-faults.sh "$BUILD" "$CLASSIC_LIB" "$E2E"
  proof_made "$PROOF" "$PROOF_KEY"
fi
step "passed in $(($(date +%s) - START)) s"
