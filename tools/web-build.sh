#!/bin/sh
# Builds the browser edition from Debian's packages: the libraries with emscripten, the game as a page, build-web/site/ and build-web/noughts-web.zip.
#
# Usage: tools/web-build.sh [BUILD_DIR]   (default: build-web)
#
# Steps, each reusing what an earlier run left in BUILD_DIR:
#   1. tools/libs/build.sh web: zlib, libpng, SDL 1.2 (with the project's
#      canvas, Web Audio and gamepad drivers, browser/sdl/), SDL_mixer and the
#      PNG loader (prefix/), from the versions Debian's archive serves today
#   2. the licence texts of what is linked in (licences/) and the note on
#      sources (licences/sources.txt)
#   3. the game alone with cmake/web.cmake into game/: the page
#      browser/index.html with noughts.js, noughts.wasm and noughts.data (the
#      pictures, the desktop's background among them, and the tune as Ogg
#      Vorbis, encoded by Debian's oggenc)
#   4. site/: index.html and what it loads, a static site that works from any
#      static web server at any path; noughts-web.zip: the folder noughts-web/
#      holding the same. Two builds of one commit give the same bytes.
# Debian's emscripten 3.1.6 has three faults of its own, stepped around here
# and in cmake/web.cmake and tools/libs/targets/web.sh, each where it bites.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
. tools/lib.sh
. tools/libs/licences.sh
. tools/libs/game.sh

BUILD=${1:-$ROOT/build-web}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
JOBS=${WEB_JOBS:-2}
GAME=$BUILD/game
SITE=$BUILD/site
ZIP=$BUILD/noughts-web.zip
LICENCES=$BUILD/licences
# The tune among them is packed as Ogg Vorbis under its WAV name (below).
DATA_FILES=$(game_data_files browser)
# The most the page and what it loads may weigh (index.html, icon.png,
# noughts.js, noughts.wasm, noughts.data).
WEIGHT_MAX=1048576

need_tools emcc cmake make zip sha256sum oggenc
refuse_spaced_build_dir "$BUILD"
# Debian's emscripten finds its JavaScript parser (acorn) only through
# NODE_PATH: without it, a link at -O1 and up stops with "Cannot find module
# 'acorn'".
export NODE_PATH=/usr/share/nodejs

sh tools/libs/build.sh web "$BUILD" || die "the browser's libraries failed"

echo "== licences"
keep_library_licences "$BUILD" "$LICENCES" libogg:ogg:COPYING libvorbis:vorbis:COPYING
mkdir -p "$LICENCES/emscripten" "$LICENCES/noughts"
# Emscripten's runtime and C library (musl, its malloc) are linked in too.
[ -s /usr/share/doc/emscripten/copyright ] || die "no /usr/share/doc/emscripten/copyright"
write_if_changed "$LICENCES/emscripten/copyright" < /usr/share/doc/emscripten/copyright
write_if_changed "$LICENCES/noughts/LICENSE" < LICENSE
EMSCRIPTEN_VERSION=$(dpkg-query -W -f '${Version}' emscripten 2>/dev/null || emcc --version | head -n 1)
COMMIT=$(source_commit "$ROOT")
{
  echo "Noughts in a browser: what the page is built from"
  echo
  echo "  the game   Noughts, source tree at commit $COMMIT"
  cat "$BUILD/versions.d/libs.txt"
  echo "  emscripten Debian package emscripten $EMSCRIPTEN_VERSION (its runtime and C library)"
  echo
  print_linked_program "noughts.wasm (the page's one program, run by noughts.js)"
  echo
  print_debian_sources
  cat <<'NOTE'
  - The project's patch to SDL (browser/patches/sdl/), its canvas, Web Audio
    and gamepad drivers (browser/sdl/), the page (browser/index.html), its
    PNG loader (gp2x/image/) and the scripts that build everything
    (tools/web-build.sh, tools/libs/): the Noughts source tree at the commit
    above, released as noughts-VERSION.tar.xz beside this zip.
    The patch to SDL is under the GNU Lesser General Public License 2.1 or
    later, as SDL; the drivers, the patch to SDL_mixer and the rest are the
    project's own, under its zlib licence (licences/noughts/LICENSE).

Rebuilding with a changed library
  SDL 1.2 is under the GNU Lesser General Public License 2.1 (SDL/COPYING) and
  is linked into noughts.wasm. To run the game with a changed SDL, take the
  Noughts source tree, change the library (add a patch to
  browser/patches/sdl/) and run tools/web-build.sh on Debian 12: it rebuilds
  the libraries from source and makes a new page with them.
NOTE
} | write_if_changed "$LICENCES/sources.txt"

echo "== the game"
DATA=$BUILD/data
mkdir -p "$DATA"
for entry in $DATA_FILES; do
  case $entry in zubMelody.wav:*) continue ;; esac
  cmp -s "${entry#*:}" "$DATA/${entry%%:*}" || cp "${entry#*:}" "$DATA/${entry%%:*}"
done
# The tune as Ogg Vorbis, a twentieth of the WAV's weight, under the name the
# game opens (SDL_mixer's patch, browser/patches/mixer/, plays an Ogg stream
# whatever its name). Fixed settings and a fixed stream serial number: the
# same WAV and oggenc give the same bytes.
TUNE_KEY=$( { oggenc --version; sha256sum < data/zubMelody.wav; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$BUILD/tune-key" 2>/dev/null)" != "$TUNE_KEY" ] || [ ! -s "$DATA/zubMelody.wav" ]; then
  oggenc -Q --quality=0 --serial=1 -o "$DATA/zubMelody.ogg.new" data/zubMelody.wav || die "oggenc could not encode data/zubMelody.wav"
  mv "$DATA/zubMelody.ogg.new" "$DATA/zubMelody.wav"
  echo "$TUNE_KEY" > "$BUILD/tune-key"
fi
# The page is linked again when the data changes (CMake does not see it).
if [ -f "$GAME/shell/noughts.html" ] && [ -n "$(find "$DATA" browser/index.html -newer "$GAME/shell/noughts.html")" ]; then
  rm -f "$GAME/shell/noughts.html"
fi
GAME_KEY=$(cat "$BUILD"/prefix/.stamp-* cmake/web.cmake | sha256sum | cut -d' ' -f1)
build_game "$GAME" "$GAME_KEY" "$ROOT/cmake/web.cmake" "$JOBS" \
  -DWEB_BUILD_DIR="$BUILD" -DWEB_DATA_DIR="$DATA" -DCMAKE_BUILD_TYPE=Release -DNOUGHTS_WERROR=ON \
  "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$ROOT=. -ffile-prefix-map=$BUILD=build-web"
for file in noughts.html noughts.js noughts.wasm noughts.data; do
  [ -f "$GAME/shell/$file" ] || die "no $GAME/shell/$file after the build"
done

echo "== site"
STAGE=$BUILD/site.new
rm -rf "$STAGE"
mkdir -p "$STAGE"
cp "$GAME/shell/noughts.html" "$STAGE/index.html"
cp "$GAME/shell/noughts.wasm" "$GAME/shell/noughts.data" "$STAGE/"
# Emscripten's file packager names each data file with a fresh random UUID
# (for a cache the page does not use): the same data gets the same name here,
# so that two builds give the same bytes.
DATA_UUID=$(sha256sum < "$GAME/shell/noughts.data" | sed 's/^\(.\{8\}\)\(.\{4\}\)\(.\{4\}\)\(.\{4\}\)\(.\{12\}\).*/\1-\2-\3-\4-\5/')
sed -E "s/\"package_uuid\": *\"[0-9a-f-]{36}\"/\"package_uuid\": \"$DATA_UUID\"/" "$GAME/shell/noughts.js" > "$STAGE/noughts.js"
grep -q "$DATA_UUID" "$STAGE/noughts.js" || die "no package UUID to fix in noughts.js: emscripten's file packager has changed"
cp -R "$LICENCES" "$STAGE/licences"
# The page's icon is the game's; the readme says how to play, serve and share.
cp data/icon.png "$STAGE/icon.png"
cp browser/readme.txt "$STAGE/readme.txt"
WEIGHT=$(cat "$STAGE"/index.html "$STAGE"/icon.png "$STAGE"/noughts.* | wc -c)
[ "$WEIGHT" -le "$WEIGHT_MAX" ] || die "the page weighs $WEIGHT bytes, over $WEIGHT_MAX"
rm -rf "$SITE"
mv "$STAGE" "$SITE"

echo "== zip"
STAGE=$BUILD/zip-stage
rm -rf "$STAGE"
mkdir -p "$STAGE"
cp -R "$SITE" "$STAGE/noughts-web"
find "$STAGE/noughts-web" -type f -exec chmod 644 {} +
reproducible_zip "$STAGE" noughts-web "$ZIP"
rm -rf "$STAGE"

echo "Browser build ready: $SITE (the page and what it loads: $WEIGHT bytes), $ZIP ($(wc -c < "$ZIP") bytes)"
