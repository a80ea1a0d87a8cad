#!/bin/sh
# Builds the console game from nothing but Debian packages: toolchain, libraries, the game, and the handheld zip.
#
# Usage: tools/gp2x-build.sh [BUILD_DIR]   (default: build-gp2x)
#
# Steps, each reusing what an earlier run left in BUILD_DIR:
#   1. tools/gp2x-toolchain.sh: the old-ABI compilers and C library (bin/, sysroot/)
#   2. tools/gp2x-libs.sh: zlib, libpng, SDL 1.2, SDL_image, SDL_mixer (prefix/)
#   3. the game alone (no tests, benchmarks or makers) with
#      gp2x/toolchain/gp2x.cmake into game/; the unstripped program is kept
#      as noughts.elf
#   4. noughts-gp2x.zip: noughts/noughts.gpe (stripped) and noughts/data/ with
#      the seven files the game loads
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

BUILD=${1:-$ROOT/build-gp2x}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
JOBS=${GP2X_JOBS:-2}
GAME=$BUILD/game
ELF=$BUILD/noughts.elf
ZIP=$BUILD/noughts-gp2x.zip
# The files the game loads, relative to its working directory.
DATA_FILES="bg.png pen.png x.png o.png win.png loose.png zubMelody.wav"

die() { echo "gp2x-build: $*" >&2; exit 1; }

for tool in cmake make zip; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing: run tools/setup-debian.sh"
done

sh tools/gp2x-toolchain.sh "$BUILD" || die "the console toolchain failed"
sh tools/gp2x-libs.sh "$BUILD" || die "the console libraries failed"

echo "== the game"
# New compiler wrappers, C library or libraries mean a build from scratch:
# CMake sees neither the wrappers' flags nor the libraries' headers' origin.
GAME_KEY=$(cat "$BUILD/sysroot/.noughts-libc" "$BUILD"/bin/gp2x-gcc "$BUILD"/bin/gp2x-g++ \
  "$BUILD"/prefix/.stamp-* | sha256sum | cut -d' ' -f1)
if [ "$(cat "$GAME/.noughts-key" 2>/dev/null)" != "$GAME_KEY" ]; then
  rm -rf "$GAME"
fi
if [ ! -f "$GAME/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$GAME" -DCMAKE_TOOLCHAIN_FILE="$ROOT/gp2x/toolchain/gp2x.cmake" \
    -DGP2X_BUILD_DIR="$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNOUGHTS_TESTS=OFF -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF \
    > "$BUILD/game-configure.log" 2>&1 ||
    { cat "$BUILD/game-configure.log"; rm -f "$GAME/CMakeCache.txt"; die "configuring the game failed"; }
  echo "$GAME_KEY" > "$GAME/.noughts-key"
fi
cmake --build "$GAME" --target noughts -j"$JOBS" || die "building the game failed"
PROGRAM=$GAME/shell/noughts
[ -f "$PROGRAM" ] || die "no $PROGRAM after the build"
if ! cmp -s "$PROGRAM" "$ELF"; then
  cp "$PROGRAM" "$ELF"
fi

echo "== the zip"
inputs="$ELF"
for file in $DATA_FILES; do
  [ -f "data/$file" ] || die "data/$file is missing"
  inputs="$inputs data/$file"
done
# shellcheck disable=SC2086
if [ ! -f "$ZIP" ] || [ -n "$(find $inputs -newer "$ZIP")" ]; then
  stage=$BUILD/zip-stage
  rm -rf "$stage"
  mkdir -p "$stage/noughts/data"
  "$BUILD/bin/gp2x-strip" -o "$stage/noughts/noughts.gpe" "$ELF"
  chmod 755 "$stage/noughts/noughts.gpe"
  for file in $DATA_FILES; do
    cp "data/$file" "$stage/noughts/data/$file"
  done
  rm -f "$ZIP.new"
  (cd "$stage" && zip -q -X -r "$ZIP.new" noughts)
  mv "$ZIP.new" "$ZIP"
  rm -rf "$stage"
fi

echo "Console build ready: $ZIP ($(wc -c < "$ZIP") bytes; noughts.gpe $(unzip -p "$ZIP" noughts/noughts.gpe | wc -c) bytes), unstripped $ELF"
