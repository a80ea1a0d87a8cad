#!/bin/bash
# The browser edition's loading, failures and sound life in headless chromium: the progress until the first frame, words for a missing file or feature and for a page opened from disk, the music paused in a hidden page, and a start that survives a browser without a script processor, with forbidden gamepads or at a rate of its own.
#
# Usage: tests/web/load_test.sh [--prove-it-fails] SITE_DIR ZIP OUT_DIR
#   SITE_DIR  the site tools/web-build.sh made (build-web/site)
#   ZIP       its zip (build-web/noughts-web.zip), unpacked and opened from disk
#   OUT_DIR   the scenarios' scripts, logs, shots and servers' logs
#
# Each scenario is a copy of the site (whole, or with one file removed),
# served from a folder below a fresh server's root by python3's http.server,
# and a script of tests/web/page_driver.py's steps. --prove-it-fails then runs
# scenarios on copies of the site with one planted fault each, two at a time,
# each of which must fail with its own message.
set -u
PROVE=0
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=1
  shift
fi
SITE=$(cd "$1" && pwd) ZIP=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") OUT=$3
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
. "$HERE/../outside/lib.sh"
. "$HERE/serve.sh"
# The planted-fault runner (plant_fault, fault_caught).
. "$ROOT/tools/lib.sh"
trap stop_started EXIT
require_tools chromium python3 convert compare unzip

# The frames the game shows, composed as tests/web/page_test.sh does.
DATA=$OUT/data
mkdir -p "$DATA"
cp "$ROOT"/data/*.png "$DATA/"
cp "$ROOT/data/desktop/bg.png" "$DATA/bg.png"
# shellcheck disable=SC2034
FRAME_SCALE=1
FRAMES=$OUT/frames
mkdir -p "$FRAMES"
[ -f "$FRAMES/start.png" ] || compose_frame "$FRAMES/start.png" "pen 0 0" "bar 5"
[ -f "$FRAMES/reply.png" ] || compose_frame "$FRAMES/reply.png" "x 0 0" "o 0 1" "pen 0 0" "bar 5"

# ---------------------------------------------------------------- scenarios
# Each writes its steps for the page at URL $1 on standard output.
# Loading over a slow network: the progress in kB, gone at the first frame;
# then the music, started by a first gesture, resumed by a key after the
# browser suspended it, paused while a tab in front hides the page and
# resumed when it is shown.
steps_progress() {
  echo "throttle 100000"
  echo "load $1"
  echo "progress"
  echo "first-frame"
  echo "gesture"
  echo "browser-suspends Minus"
  echo "hide"
  echo "show"
}
steps_missing() { # url file
  echo "load-broken $1"
  echo "load-fails could not load its file $2"
}
steps_missing_data() { steps_missing "$1" noughts.data; }
steps_missing_wasm() { steps_missing "$1" noughts.wasm; }
steps_missing_js() { steps_missing "$1" noughts.js; }
steps_network_error() {
  echo "block *noughts.data"
  echo "load-broken $1"
  echo "load-fails could not load its file noughts.data (a network error)"
}
steps_no_webassembly() {
  echo "before-load delete window.WebAssembly;"
  echo "load-broken $1"
  echo "load-fails This browser has no WebAssembly"
}
steps_from_disk() {
  echo "load-broken $1"
  echo "load-fails python3 -m http.server"
}
# The game plays on: the first frame and a move answered.
steps_plays() { # url before-load
  echo "before-load $2"
  echo "open $1"
  echo "frame start $FRAMES/start.png"
  echo "key Enter"
  echo "frame reply $FRAMES/reply.png"
}
steps_no_script_processor() {
  steps_plays "$1" "delete BaseAudioContext.prototype.createScriptProcessor; delete AudioContext.prototype.createScriptProcessor;"
}
steps_gamepads_forbidden() {
  steps_plays "$1" "navigator.getGamepads = function () { throw new DOMException('gamepads are forbidden here', 'SecurityError'); };"
}
# Safari's older context: no AudioContext, and a webkitAudioContext that
# ignores the rate asked for and runs at 44,100 Hz.
steps_own_rate() {
  echo "before-load (function () { var A = window.AudioContext; delete window.AudioContext;" \
    "window.webkitAudioContext = function () { return new A({ sampleRate: 44100 }); }; })();"
  echo "open $1?record=176400"
  echo "sound-at 66150"
  echo "key Minus"
  echo "key Minus"
  echo "sound $OUT/own-rate.wav 176400"
}

# A copy of site $1 in $2, less the file $3 (if given).
copy_site() { # site copy [file]
  rm -rf "$2"
  cp -R "$1" "$2"
  [ -z "${3:-}" ] || rm "$2/$3"
}

# Runs scenario $2 (steps_$2, underscores for dashes) on site $1 as run $3;
# the driver's output in OUT/$3.log. The status is the driver's, or the
# sound check's for own-rate.
run() { # site scenario name
  local site=$1 scenario=$2 name=$3 url status
  if [ "$scenario" = from-disk ]; then
    # The zip unpacked, its page opened from disk.
    rm -rf "$OUT/unzipped-$name"
    mkdir -p "$OUT/unzipped-$name"
    if [ "$site" = "$SITE" ]; then
      unzip -q "$ZIP" -d "$OUT/unzipped-$name" || { echo "FAIL: $ZIP does not unzip" >"$OUT/$name.log"; return 1; }
    else
      cp -R "$site" "$OUT/unzipped-$name/noughts-web"
    fi
    [ -f "$OUT/unzipped-$name/noughts-web/readme.txt" ] || { echo "FAIL: the zip carries no noughts-web/readme.txt" >"$OUT/$name.log"; return 1; }
    url="file://$OUT/unzipped-$name/noughts-web/index.html"
  else
    serve "$site" "$name" || return 1
    url=$URL
  fi
  "steps_${scenario//-/_}" "$url" >"$OUT/script-$name.txt"
  "$HERE/page_driver.py" "$OUT/script-$name.txt" "$OUT/$name" >"$OUT/$name.log" 2>&1
  status=$?
  [ "$scenario" = from-disk ] || stop_server "$name"
  if [ $status -eq 0 ] && [ "$scenario" = own-rate ]; then
    # The tune at its pitch and levels: SDL's audio opened at the context's rate.
    "$ROOT/tests/gp2x/system_sound.py" "$ROOT/data/zubMelody.wav" "$OUT/own-rate.wav" full 5 3 >"$OUT/$name-check.log" 2>&1
    status=$?
    [ $status -eq 0 ] || grep -m 1 '^FAIL' "$OUT/$name-check.log" >>"$OUT/$name.log"
  fi
  return $status
}

# The table: scenario, the file the site's copy lacks (- for none), what it proves.
SCENARIOS="
progress       -            the progress until the first frame; the music started by a gesture, resumed by a key, paused while hidden
missing-data   noughts.data a 404 of the data named in words
missing-wasm   noughts.wasm a 404 of the WebAssembly named in words
missing-js     noughts.js   a 404 of the script named in words
network-error  -            a network error on the data named in words
no-webassembly -            a browser without WebAssembly told so in words
from-disk      -            the unpacked zip opened from disk says how to serve it
no-script-processor - a browser without a script processor plays on, silent
gamepads-forbidden  - gamepads forbidden by the page's policy: the game plays on
own-rate       -            a context at a rate of its own: the tune at its pitch and levels
"
while read -r scenario missing what; do
  [ -n "$scenario" ] || continue
  echo "== $scenario: $what"
  site=$SITE
  if [ "$missing" != - ]; then
    copy_site "$SITE" "$OUT/site-$scenario" "$missing"
    site=$OUT/site-$scenario
  fi
  if run "$site" "$scenario" "$scenario"; then
    sed 's/^/  /' "$OUT/$scenario.log"
  else
    cat "$OUT/$scenario.log" >&2
    fail "$scenario: $(grep -m 1 '^FAIL' "$OUT/$scenario.log")"
  fi
done <<<"$SCENARIOS"

[ "$PROVE" -eq 1 ] || finish

# ---------------------------------------------------------------- planted faults
# Each: a copy of the site with one file changed by a sed script, a scenario
# (its missing file, if any, removed too), and the extended regular expression
# a line of its log must match. Two at a time (NOUGHTS_PAGE_JOBS).
. "$HERE/planted_runs.sh"
# The scenario run, its log as the output.
ran() { # site scenario name
  local status=0
  run "$@" || status=$?
  cat "$OUT/$3.log"
  return $status
}
plant() { # name scenario file sed-script message
  local name=$1 scenario=$2 file=$3 script=$4 message=$5 dir=$PLANTED/$1 missing
  missing=$(awk -v s="$scenario" '$1 == s { print $2 }' <<<"$SCENARIOS")
  copy_site "$SITE" "$dir"
  plant_fault "$name" "$dir/$file" "$script" -E 2>/dev/null || {
    fail "the planted fault '$name' no longer applies to $file: update it"
    return
  }
  [ "$missing" = - ] || rm "$dir/$missing"
  launch "$name" fault_caught "$name" "$PLANTED/$name.out" -E "$message" -- ran "$dir" "$scenario" "planted-$name"
}

echo "== planted faults, each refused with its own message"
plant progress-silent progress index.html 's/Module\.setStatus = function/Module.setStatusPlanted = function/' \
  '^FAIL: waited 15 s for the loading progress$'
plant progress-stays progress index.html 's/started = true; loading\.hidden = true;/started = true;/' \
  '^FAIL: the first frame shows, but so does the loading progress$'
plant music-plays-hidden progress noughts.js 's/document\.addEventListener\("visibilitychange", *visibility\);?//' \
  "^FAIL: waited 15 s for the music's context to suspend in the hidden page$"
plant no-resume-at-key progress noughts.js "s/if *\(state *=== *[\"']running[\"'] *\|\| *state *=== *[\"']closed[\"'] *\) *return/if (state !== 'closed') return/" \
  '^FAIL: waited 15 s for the context to resume at the key Minus$'
plant script-error-unsaid missing-js index.html "s/window\.addEventListener\('error', function/window.addEventListener('error-planted', function/" \
  '^FAIL: waited 15 s for the page to say: could not load its file noughts.js$'
plant data-error-unsaid missing-data index.html "s/var file = fileIn\(e\.message\);/var file = null;/" \
  '^FAIL: waited 15 s for the page to say: could not load its file noughts.data$'
plant abort-unsaid missing-wasm index.html 's/Module\.onAbort = function/Module.onAbortPlanted = function/' \
  '^FAIL: waited 15 s for the page to say: could not load its file noughts.wasm$'
plant disk-unsaid from-disk index.html "s/location\.protocol === 'file:'/location.protocol === 'planted:'/" \
  '^FAIL: waited 15 s for the page to say: python3 -m http.server$'
plant processor-outside-try no-script-processor noughts.js \
  's/try *\{ *context *= *new Context\(\{ *sampleRate: *rate *\}\);? *node *= *(context\.createScriptProcessor\(frames, *0, *channels\));?/try { context = new Context({ sampleRate: rate }); } catch (e) { return 0; } node = \1; try {/' \
  '^FAIL: uncaught exception in the page: TypeError: context\.createScriptProcessor is not a function$'
plant gamepads-unguarded gamepads-forbidden noughts.js 's/try *\{ *pads *= *navigator\.getGamepads\(\);? *\} *catch *\(e\) *\{ *return 0;? *\}/pads = navigator.getGamepads();/' \
  '^FAIL: uncaught exception in the page: SecurityError: gamepads are forbidden here'
plant rate-unread own-rate noughts.js 's/return audio\.context\.sampleRate *\| *0/return rate/' \
  '^FAIL: at [0-9.]+ s the sound is not the tune where it should be'

report_planted

finish
