#!/bin/sh
# The browser edition's stage of the test command: builds the site with emscripten, runs the rules' comparison under node, and plays the page in headless chromium; with --prove-it-fails, each check is shown failing on a planted fault.
#
# Usage: tools/stages/web.sh [--prove-it-fails]
# Builds with tools/web-build.sh in build-web/ (reused when kept), then:
#   1. the site's weight (at most 1 MB) and the zip made again from a fresh
#      link of the game, byte for byte the same
#   2. tests/cxx98_check.sh with em++: the game's code, the browser's loop
#      among it, as C++98 without the C++ runtime library
#   3. tests/gp2x/rules_check.sh --web: the rules against the reference on
#      every board, built with em++ and run under node (and its planted faults)
#   4. tests/web/page_test.sh: the page served from 127.0.0.1 in headless
#      chromium (and its planted faults); tests/web/engines_test.sh: its main
#      paths in Firefox ESR and WebKitGTK (and their planted faults), its time
#      a figure
#   5. tests/web/load_test.sh: the page's loading progress, its words for a
#      missing file or feature and from disk, the music paused while hidden,
#      a start without a script processor, gamepads or the asked rate (and
#      its planted faults)
#   6. tests/web/lighthouse_figures.sh: Lighthouse 12.2.3 (npm, pinned, into
#      build-web/lighthouse), mobile, once: its four scores as figures
# The planted faults' proof is kept in build-web/planted-proof for the tree
# and the site it was made on, and the second link's and the C++98 check's
# likewise: a second run of the same tree and bytes skips them
# (NOUGHTS_PROVE_AGAIN=1 runs them again).
# Writes build-web/figures.txt: the page's weight, its time to the first frame
# and Lighthouse's scores.
set -eu
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
. tools/lib.sh
PROVE=
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=--prove-it-fails
fi
BUILD=$ROOT/build-web
FIGURES=$BUILD/figures.txt
need_tools emcc node chromium python3 convert compare
need_tools firefox-esr WebKitWebDriver Xvfb
need_tools oggenc unzip npm
/usr/bin/python3 -c 'import websocket' 2>/dev/null || die "Debian's python3-websocket is missing (tools/setup-debian.sh installs it)"
/usr/bin/python3 -c 'import numpy' 2>/dev/null || die "Debian's python3-numpy is missing (tools/setup-debian.sh installs it)"

sh tools/web-build.sh "$BUILD" || die "the browser build failed"

# Like the planted faults' below, this proof and the C++98 check's are kept
# for the tree (and the zip) they were made on.
echo "== the same bytes from a second link of the game"
LINK_PROOF=$BUILD/second-link-proof
LINK_KEY=$(proof_key "$BUILD/noughts-web.zip")
if proof_kept "$LINK_PROOF" "$LINK_KEY"; then
  proof_kept_said "$LINK_PROOF" "a second link gave the same bytes"
else
  FIRST=$(sha256sum < "$BUILD/noughts-web.zip")
  rm -rf "$BUILD/game"
  sh tools/web-build.sh "$BUILD" > "$BUILD/second-build.log" 2>&1 || { cat "$BUILD/second-build.log"; die "the second browser build failed"; }
  [ "$(sha256sum < "$BUILD/noughts-web.zip")" = "$FIRST" ] ||
    die "two builds of the same tree gave different zips (build-web/noughts-web.zip)"
  proof_made "$LINK_PROOF" "$LINK_KEY"
fi

# The planted faults run on the site and the zip just built: kept when an
# earlier run proved them on the same tree and the same bytes.
PROOF=$BUILD/planted-proof
PROOF_KEY=""
if [ -n "$PROVE" ]; then
  PROOF_KEY=$(proof_key "$BUILD/site" "$BUILD/noughts-web.zip")
  if proof_kept "$PROOF" "$PROOF_KEY"; then
    echo "== planted faults of the rules, the page, the engines and the loading"
    proof_kept_said "$PROOF"
    PROVE=
  fi
fi

echo "== the game's own code as C++98 without the C++ runtime, with em++"
# The host's check (ctest's cxx98.game_sources) sees the browser's own loop
# empty; this one compiles it, and every other game source, as the page does.
CXX98_PROOF=$BUILD/cxx98-proof
CXX98_KEY=$(proof_key "$BUILD/prefix/include/SDL")
if proof_kept "$CXX98_PROOF" "$CXX98_KEY"; then
  proof_kept_said "$CXX98_PROOF" "every game source compiled as C++98 without the C++ runtime"
else
  sh tests/cxx98_check.sh "$ROOT" "$BUILD/cxx98" emnm em++ -I"$BUILD/prefix/include/SDL" -D_GNU_SOURCE=1 \
    > "$BUILD/cxx98.log" 2>&1 || { cat "$BUILD/cxx98.log"; die "the game's code is not C++98 without the C++ runtime under em++"; }
  tail -n 1 "$BUILD/cxx98.log"
  proof_made "$CXX98_PROOF" "$CXX98_KEY"
fi

echo "== the rules under node"
# shellcheck disable=SC2086
sh tests/gp2x/rules_check.sh --web $PROVE "$BUILD" || die "the rules' exhaustive comparison under node failed"

echo "== the page in headless chromium"
# shellcheck disable=SC2086
bash tests/web/page_test.sh $PROVE "$BUILD/site" "$BUILD/test" || die "the page's test failed (see $BUILD/test)"

echo "== the page in Firefox ESR and WebKitGTK"
ENGINES_STARTED=$(date +%s)
# shellcheck disable=SC2086
bash tests/web/engines_test.sh $PROVE "$BUILD/site" "$BUILD/engines" ||
  die "the page's test in Firefox ESR and WebKitGTK failed (see $BUILD/engines)"
record_figure "$FIGURES" "Firefox ESR and WebKitGTK's test" \
  "$(($(date +%s) - ENGINES_STARTED)) s (tests/web/engines_test.sh${PROVE:+ $PROVE}, both engines at once)"

echo "== loading, failures and the music's life in a hidden page, in headless chromium"
# shellcheck disable=SC2086
bash tests/web/load_test.sh $PROVE "$BUILD/site" "$BUILD/noughts-web.zip" "$BUILD/load-test" ||
  die "the page's loading test failed (see $BUILD/load-test)"

echo "== Lighthouse's scores (figures)"
bash tests/web/lighthouse_figures.sh "$BUILD/site" "$BUILD/lighthouse" "$BUILD/lighthouse-run" "$FIGURES" ||
  die "Lighthouse gave no scores (see $BUILD/lighthouse-run)"

WEIGHT=$(cat "$BUILD"/site/index.html "$BUILD"/site/icon.png "$BUILD"/site/noughts.* | wc -c)
record_figure "$FIGURES" "page weight" "$WEIGHT bytes (index.html, icon.png, noughts.js, noughts.wasm, noughts.data)"
record_figure "$FIGURES" "time to the first frame" \
  "$(sed -n 's/^first-frame-ms //p' "$BUILD/test/page-figures.txt") ms from the page's start (headless chromium, served from 127.0.0.1)"
record_figure "$FIGURES" "zip" "$(wc -c < "$BUILD/noughts-web.zip") bytes"
record_figure "$FIGURES" "main thread busy while the first screen is unchanged" \
  "$(sed -n 's/^idle-busy-percent //p' "$BUILD/test/idle-figures.txt") % (Performance.getMetrics TaskDuration over 10 s, headless chromium, a 640 x 520 tab, before the first gesture)"
[ -z "$PROVE" ] || proof_made "$PROOF" "$PROOF_KEY"
echo "== browser edition: all checks passed"
cat "$FIGURES"
