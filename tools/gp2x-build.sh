#!/bin/sh
# Builds the console game from nothing but Debian packages: toolchain, libraries, the game, and the handheld zip.
#
# Usage: tools/gp2x-build.sh [BUILD_DIR]   (default: build-gp2x)
#
# Steps, each reusing what an earlier run left in BUILD_DIR:
#   1. tools/gp2x/toolchain.sh: the old-ABI compilers and C library (bin/, sysroot/)
#   2. tools/gp2x/libs.sh: zlib, libpng, SDL 1.2, SDL_mixer and the PNG loader
#      (prefix/), from the versions Debian's archive serves today, one recipe
#      each in tools/libs/recipes/ (shared with the Windows and browser builds)
#   3. tools/gp2x/licences.sh: the licence texts (licences/) and the sources'
#      notes (versions.d/)
#   4. the game alone (no tests, benchmarks or makers) with
#      gp2x/toolchain/gp2x.cmake into game/; the unstripped program is kept
#      as noughts.elf
#   5. versions.txt: what noughts.gpe is built from (the game's version and
#      commit, every library's Debian package and version, the patches)
#   6. noughts-gp2x.zip, one folder noughts/ holding
#        noughts.gpe          the game, stripped
#        readme.txt           for the player (game/gp2x/readme.txt, made by
#                             CMake from gp2x/readme.txt.in)
#        data/                the six pictures and the tune the game loads
#        licences/            the licence texts of everything linked into
#                             noughts.gpe, taken from the sources it was built
#                             from, and sources.txt: versions.txt with where to
#                             get each source and how to rebuild with a
#                             changed library (the LGPL's terms)
#
# Each run's time goes to BUILD_DIR/figures.txt (tools/lib.sh's record_figure):
# "console build from an empty folder" when BUILD_DIR held nothing at the
# start, "console build reusing the folder" otherwise, each with the CPU time
# of its steps and the load average before and after, since on a shared
# machine the wall time says as much about the others as about the build.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
. tools/lib.sh
. tools/libs/licences.sh
. tools/libs/game.sh

BUILD=${1:-$ROOT/build-gp2x}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
JOBS=${GP2X_JOBS:-2}
GAME=$BUILD/game
ELF=$BUILD/noughts.elf
ZIP=$BUILD/noughts-gp2x.zip
VERSIONS=$BUILD/versions.txt
LICENCES=$BUILD/licences
# The licence folders the toolchain and library scripts fill, and the files of
# each that go into the zip.
LICENCE_FILES="uClibc-ng/COPYING.LIB uClibc-ng/copyright libgcc/copyright zlib/LICENSE zlib/copyright
  libpng/LICENSE libpng/copyright SDL/COPYING SDL/copyright SDL_mixer/COPYING SDL_mixer/copyright"
need_tools cmake make zip

# The libraries' configure scripts and libtool cannot build in a path with a
# space (tools/gp2x/libs.sh stops there), and one with spaces at its very
# start breaks the C library's build halfway: refuse either before minutes of
# building go for nothing.
case ${1:-} in
  [[:space:]]*) die "the build folder '${1:-}' begins with a space: nothing was built; give it without the leading spaces" ;;
esac
refuse_spaced_build_dir "$BUILD"

# Taken before anything is made, so that a run into a folder that does not
# exist yet counts as one from an empty folder.
if [ -z "$(ls -A "$BUILD" 2>/dev/null)" ]; then
  BUILD_KIND="console build from an empty folder"
else
  BUILD_KIND="console build reusing the folder"
fi
BUILD_BEGIN=$(date +%s)
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)

sh tools/gp2x/toolchain.sh "$BUILD" || die "the console toolchain failed"
sh tools/gp2x/libs.sh "$BUILD" || die "the console libraries failed"
sh tools/gp2x/licences.sh "$BUILD" || die "collecting the licence texts failed"

echo "== the game"
# The compiler wrappers and the C library count as libraries do.
GAME_KEY=$(cat "$BUILD/sysroot/.noughts-libc" "$BUILD"/bin/gp2x-gcc "$BUILD"/bin/gp2x-g++ \
  "$BUILD"/prefix/.stamp-* | sha256sum | cut -d' ' -f1)
build_game "$GAME" "$GAME_KEY" "$ROOT/gp2x/toolchain/gp2x.cmake" "$JOBS" \
  -DGP2X_BUILD_DIR="$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
PROGRAM=$GAME/shell/noughts
[ -f "$PROGRAM" ] || die "no $PROGRAM after the build"
if ! cmp -s "$PROGRAM" "$ELF"; then
  cp "$PROGRAM" "$ELF"
fi
README=$GAME/gp2x/readme.txt
[ -f "$README" ] || die "configuring the game made no $README"

echo "== versions.txt"
GAME_VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$GAME/CMakeCache.txt")
[ -n "$GAME_VERSION" ] || die "no project version in $GAME/CMakeCache.txt"
COMMIT=$(source_commit "$ROOT")
for part in toolchain compiler libs; do
  [ -f "$BUILD/versions.d/$part.txt" ] || die "no $BUILD/versions.d/$part.txt: tools/gp2x/toolchain.sh or tools/gp2x/libs.sh did not finish"
done
{
  echo "Noughts $GAME_VERSION for the GP2X: what noughts.gpe is built from"
  echo
  echo "Linked into noughts.gpe:"
  echo "  the game   Noughts $GAME_VERSION, source tree at commit $COMMIT"
  cat "$BUILD/versions.d/toolchain.txt" "$BUILD/versions.d/libs.txt" "$BUILD/versions.d/compiler.txt"
  echo "Built by tools/gp2x-build.sh on Debian $(cat /etc/debian_version 2>/dev/null || echo '(unknown)')."
} | write_if_changed "$VERSIONS"

# The note on sources that the LGPL asks for: which sources, where, and how to
# relink the game with a changed library.
SOURCES_NOTE=$LICENCES/sources.txt
{
  cat "$VERSIONS"
  echo
  print_game_source "$GAME_VERSION" "the Debian package and SHA256SUMS"
  echo
  print_linked_program noughts.gpe
  echo
  print_debian_sources
  cat <<'EOF'
  - uClibc-ng: the tarball in /usr/src of Debian's package uclibc-source
    (the same places; its source package is named above).
  - The project's patches to them (gp2x/patches/uclibc/, gp2x/patches/sdl/),
    its pad driver for SDL (gp2x/pad/), its PNG loader (gp2x/image/) and the
    scripts that build everything (tools/gp2x-build.sh and its steps in
    tools/gp2x/): the Noughts source tree at the version and commit above,
    noughts-VERSION.tar.xz.
    The patches are under the GNU Lesser General Public License 2.1 or
    later, as the code they change; the pad driver and the PNG loader are
    the project's own, under its zlib licence (licences/noughts/LICENSE).

Rebuilding with a changed library
  uClibc-ng and SDL 1.2 are under the GNU Lesser General Public License 2.1
  (uClibc-ng/COPYING.LIB, SDL/COPYING), and noughts.gpe links them
  statically. To run the game with a changed version of either, take the
  Noughts source tree, change the library (add a patch to gp2x/patches/, or
  change the scripts to use another source), and run tools/gp2x-build.sh on
  Debian 12: it rebuilds the libraries from source and links a new
  noughts.gpe with them, using nothing but Debian's packages.
  libgcc is under the GNU General Public License 3 with the GCC Runtime
  Library Exception (libgcc/copyright), which puts no condition on a program
  compiled with it; zlib, libpng and SDL_mixer are under permissive licences
  that ask only for their notices, kept here.
EOF
} | write_if_changed "$SOURCES_NOTE"

echo "== the zip"
DATA_FILES=$(game_data_files console)
set -- "$ELF" "$README" "$ROOT/LICENSE" "$SOURCES_NOTE"
for entry in $DATA_FILES; do
  set -- "$@" "${entry#*:}"
done
for file in $LICENCE_FILES; do
  [ -s "$LICENCES/$file" ] || die "no licence text $LICENCES/$file (made by tools/gp2x/licences.sh)"
  set -- "$@" "$LICENCES/$file"
done
if [ ! -f "$ZIP" ] || [ -n "$(find "$@" -newer "$ZIP")" ]; then
  stage=$BUILD/zip-stage
  rm -rf "$stage"
  mkdir -p "$stage/noughts/data" "$stage/noughts/licences/noughts"
  "$BUILD/bin/gp2x-strip" -o "$stage/noughts/noughts.gpe" "$ELF"
  chmod 755 "$stage/noughts/noughts.gpe"
  cp "$README" "$stage/noughts/readme.txt"
  for entry in $DATA_FILES; do
    cp "${entry#*:}" "$stage/noughts/data/${entry%%:*}"
  done
  cp "$ROOT/LICENSE" "$stage/noughts/licences/noughts/LICENSE"
  cp "$SOURCES_NOTE" "$stage/noughts/licences/sources.txt"
  for file in $LICENCE_FILES; do
    mkdir -p "$stage/noughts/licences/$(dirname "$file")"
    cp "$LICENCES/$file" "$stage/noughts/licences/$file"
  done
  reproducible_zip "$stage" noughts "$ZIP"
  rm -rf "$stage"
fi

# The steps' CPU time: the second line of the shell's times, its children's
# user and system time (written to a file, as a subshell would count its own).
times >"$BUILD/times.txt"
CPU=$(sed -n 2p "$BUILD/times.txt" | awk '{ n = 0; for (i = 1; i <= 2; i++) { split($i, part, "m"); n += part[1] * 60 + part[2] } printf "%d", n }')
rm -f "$BUILD/times.txt"
WALL=$(($(date +%s) - BUILD_BEGIN))
record_figure "$BUILD/figures.txt" "$BUILD_KIND" \
  "$WALL s wall ($((WALL / 60)) min $((WALL % 60)) s), $CPU s CPU (user and system), $JOBS jobs, load average $LOAD_BEFORE before and $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown) after"
grep "^$BUILD_KIND: " "$BUILD/figures.txt"

echo "Console build ready: $ZIP ($(wc -c < "$ZIP") bytes; noughts.gpe $(unzip -p "$ZIP" noughts/noughts.gpe | wc -c) bytes), unstripped $ELF"
echo "Built from (versions.txt):"
sed 's/^/  /' "$VERSIONS"
