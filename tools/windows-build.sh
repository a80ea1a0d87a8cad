#!/bin/sh
# Builds the Windows edition from nothing but Debian packages: the libraries, noughts.exe, and noughts-windows.zip, the same bytes from the same commit.
#
# Usage: tools/windows-build.sh [BUILD_DIR]   (default: build-windows)
#
# Steps, each reusing what an earlier run left in BUILD_DIR:
#   1. tools/libs/build.sh windows: zlib, libpng, SDL 1.2 (GDI video, waveout
#      sound, no stdio redirection), SDL_mixer and the PNG loader (prefix/),
#      static, with Debian's mingw-w64 from the versions Debian's archive
#      serves today: the console's recipes, Windows' options beside them
#   2. the game alone with cmake/windows.cmake into game/: statically linked,
#      importing only Windows' own DLLs, with the icon and version resources
#   3. noughts-windows.zip, one folder noughts/ holding
#        noughts.exe   the game, stripped
#        readme.txt    for the player, with Windows' line ends
#                      (packaging/windows/readme.txt.in)
#        data/         the desktop's pictures, the window's icon and the tune
#        licences/     the licence texts of everything linked in (the game,
#                      zlib, libpng, SDL, SDL_mixer, the MinGW runtime,
#                      libgcc), and sources.txt: each Debian source package
#                      with its version and .dsc checksum, and how to relink
# The zip is reproducible: every entry dated SOURCE_DATE_EPOCH (default: the
# commit's time), in sorted order, with fixed modes and no extra fields.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
. tools/lib.sh
. tools/libs/licences.sh
. tools/libs/game.sh

BUILD=${1:-$ROOT/build-windows}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
HOST=x86_64-w64-mingw32
JOBS=${WINDOWS_JOBS:-2}
GAME=$BUILD/game
ZIP=$BUILD/noughts-windows.zip
LICENCES=$BUILD/licences
DATA_FILES=$(game_data_files windows)

need_tools cmake make zip $HOST-strip $HOST-objdump icotool dpkg-query sha256sum
refuse_spaced_build_dir "$BUILD"

# The date in the zip's entries, and in the program's header (binutils takes
# it for the time stamp it writes when stripping).
: "${SOURCE_DATE_EPOCH:=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 946684800)}"
export SOURCE_DATE_EPOCH

sh tools/libs/build.sh windows "$BUILD" || die "the Windows libraries failed"

echo "== the game"
GAME_KEY=$(cat "$BUILD"/prefix/.stamp-* cmake/windows.cmake | sha256sum | cut -d' ' -f1)
build_game "$GAME" "$GAME_KEY" "$ROOT/cmake/windows.cmake" "$JOBS" \
  -DNOUGHTS_WINDOWS_BUILD="$BUILD" -DCMAKE_BUILD_TYPE=Release -DNOUGHTS_WERROR=ON
PROGRAM=$GAME/shell/noughts.exe
[ -f "$PROGRAM" ] || die "no $PROGRAM after the build"
# Windows' own DLLs only: anything else would have to travel beside the exe.
imports=$($HOST-objdump -p "$PROGRAM" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
for dll in $imports; do
  case $dll in
    KERNEL32.dll | USER32.dll | GDI32.dll | WINMM.dll | ADVAPI32.dll | msvcrt.dll) ;;
    *) die "noughts.exe imports $dll, which Windows does not bring (it imports: $imports)" ;;
  esac
done
GAME_VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$GAME/CMakeCache.txt")
[ -n "$GAME_VERSION" ] || die "no project version in $GAME/CMakeCache.txt"
COMMIT=$(source_commit "$ROOT")

echo "== licences and the note on sources"
keep_library_licences "$BUILD" "$LICENCES"
mkdir -p "$LICENCES/noughts" "$LICENCES/mingw-w64" "$LICENCES/libgcc"
write_if_changed "$LICENCES/noughts/LICENSE" < "$ROOT/LICENSE"
# The MinGW runtime (its start-up code and C library glue) and libgcc, from
# the Debian packages they are linked from.
for package in mingw-w64-common mingw-w64-x86-64-dev; do
  [ -s "/usr/share/doc/$package/copyright" ] || die "no Debian copyright file for $package"
done
write_if_changed "$LICENCES/mingw-w64/copyright" < /usr/share/doc/mingw-w64-x86-64-dev/copyright
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' /usr/share/doc/gcc-mingw-w64-base/copyright 2>/dev/null ||
  die "/usr/share/doc/gcc-mingw-w64-base/copyright, GCC's licence with its runtime library exception, is missing"
write_if_changed "$LICENCES/libgcc/copyright" < /usr/share/doc/gcc-mingw-w64-base/copyright

package_line() {
  echo "$(dpkg-query -W -f='${source:Package} ${source:Version}' "$1") (binary package $1 $(dpkg-query -W -f='${Version}' "$1"))"
}
SOURCES_NOTE=$LICENCES/sources.txt
{
  echo "Noughts $GAME_VERSION for Windows: what noughts.exe is built from"
  echo
  echo "Linked into noughts.exe:"
  echo "  the game   Noughts $GAME_VERSION, source tree at commit $COMMIT"
  cat "$BUILD/versions.d/libs.txt"
  echo "  MinGW runtime and libgcc: Debian's source packages"
  echo "             $(package_line mingw-w64-x86-64-dev)"
  echo "             $(package_line gcc-mingw-w64-x86-64-win32-runtime)"
  echo "Compiled by Debian's $(package_line gcc-mingw-w64-x86-64-win32) on Debian $(cat /etc/debian_version 2>/dev/null || echo '(unknown)')."
  echo
  print_game_source "$GAME_VERSION" "the other editions and SHA256SUMS"
  echo
  print_linked_program noughts.exe
  echo
  print_debian_sources
  cat <<'NOTE'
  - The project's PNG loader (gp2x/image/) and the scripts that build
    everything (tools/windows-build.sh, tools/libs/): the Noughts source
    tree at the version and commit above, noughts-VERSION.tar.xz.

Rebuilding with a changed library
  SDL 1.2 is under the GNU Lesser General Public License 2.1 (SDL/COPYING),
  and noughts.exe links it statically. To run the game with a changed SDL
  (or any other library here), take the Noughts source tree, change the
  library (a patch in the SDL branch of tools/libs/recipes/sdl.sh, or another
  source), and run tools/windows-build.sh on Debian 12: it rebuilds the
  libraries from source and links a new noughts.exe with them, using
  nothing but Debian's packages. The game's object files can also be
  relinked by hand: build-windows/game/shell/CMakeFiles/ holds them after a build,
  and the link line is in build-windows/game/shell/CMakeFiles/noughts.dir/link.txt.
  libgcc is under the GNU General Public License 3 with the GCC Runtime
  Library Exception (libgcc/copyright), and the MinGW runtime under the
  permissive terms of mingw-w64/copyright, neither of which puts a
  condition on a program compiled with them; zlib, libpng and SDL_mixer are
  under permissive licences that ask only for their notices, kept here.
NOTE
} | write_if_changed "$SOURCES_NOTE"

echo "== the zip"
stage=$BUILD/zip-stage
rm -rf "$stage"
mkdir -p "$stage/noughts/data"
$HOST-strip --strip-all -o "$stage/noughts/noughts.exe" "$PROGRAM"
# Windows' line ends in the texts a player opens.
sed "s/@PROJECT_VERSION@/$GAME_VERSION/g; s/\$/\r/" packaging/windows/readme.txt.in > "$stage/noughts/readme.txt"
for entry in $DATA_FILES; do
  cp "${entry#*:}" "$stage/noughts/data/${entry%%:*}"
done
cp -R "$LICENCES" "$stage/noughts/licences"
sed 's/$/\r/' "$SOURCES_NOTE" > "$stage/noughts/licences/sources.txt"
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/noughts/noughts.exe"
reproducible_zip "$stage" noughts "$ZIP"
rm -rf "$stage"
echo "Windows build ready: $ZIP ($(wc -c < "$ZIP") bytes; noughts.exe $(unzip -p "$ZIP" noughts/noughts.exe | wc -c) bytes)"
