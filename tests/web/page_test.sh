#!/bin/bash
# The browser edition's page served from 127.0.0.1 and played in headless chromium over the DevTools protocol: its frames held against composed ones, its sound's gains, its end state.
#
# Usage: tests/web/page_test.sh [--prove-it-fails] SITE_DIR OUT_DIR
#   SITE_DIR  the site tools/web-build.sh made (build-web/site)
#   OUT_DIR   shots, composed frames, the recorded sound, the servers' logs
#
# The site is served from a folder below the server's root (the page must
# work at any path) by python3's http.server on a free port. Steps run by
# tests/web/page_driver.py: the first frame; a game by keys (the keypad
# among them); the volume by keys and the wheel; a new game; a stand-in
# gamepad's d-pad and triggers; taps by the F-200's rule; a game by
# clicks; full screen by the page's button, where a click still lands on its
# cell; the music's first seconds at two volume levels, held against the
# tune by tests/gp2x/system_sound.py; Escape and the page's end state with
# the music stopped, and its "Play again" back to a first frame; with a tune
# the mixer cannot read, the Linux game's two messages in the page's console
# and the game going on. Any uncaught exception in the page fails.
#
# --prove-it-fails then runs the same steps on copies of the site, each with
# one planted fault, two at a time, and requires each to fail with its own
# message.
set -u
PROVE=0
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=1
  shift
fi
SITE=$(cd "$1" && pwd) OUT=$2
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
. "$HERE/../outside/lib.sh"
# The planted-fault runner (plant_fault, fault_caught).
. "$ROOT/tools/lib.sh"
. "$HERE/serve.sh"
trap stop_started EXIT
require_tools chromium python3 convert compare

# The pictures the page shows: the handheld's, with the desktop's background.
DATA=$OUT/data
mkdir -p "$DATA"
cp "$ROOT"/data/*.png "$DATA/"
cp "$ROOT/data/desktop/bg.png" "$DATA/bg.png"
# Read by compose_frame (tests/outside/lib.sh): the canvas reads back at the screen's own size.
# shellcheck disable=SC2034
FRAME_SCALE=1

# The centre of a cell, in the game's screen pixels.
cell_x() { echo $((CELL_ORIGIN + CELL_PITCH * $1 + CELL_PITCH / 2)); }

# The script: every frame composed here, the steps for page_driver.py. A
# frame is composed once, by the first script that shows it: the planted
# faults' runs, two at a time, only read them.
FRAMES=$OUT/frames
rm -rf "$FRAMES"
mkdir -p "$FRAMES"
SCRIPT=$OUT/script.txt
frame() { # name item...
  local name=$1
  shift
  [ -f "$FRAMES/$name.png" ] || compose_frame "$FRAMES/$name.png" "$@"
  echo "frame $name $FRAMES/$name.png" >>"$SCRIPT"
}
steps() { printf '%s\n' "$@" >>"$SCRIPT"; }

write_script() { # url
  : >"$SCRIPT"
  steps "open $1"
  frame start "pen 0 0" "bar 5"
  steps "key Enter"
  frame reply "x 0 0" "o 0 1" "pen 0 0" "bar 5"
  steps "key Minus" "key NumpadSubtract" "key ArrowDown" "key ArrowDown" "key NumpadEnter"
  frame second "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 3"
  steps "key Numpad9" "key Space"
  frame third "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 3"
  steps "key Equal" "key NumpadAdd" "key Numpad9" "key Numpad5"
  frame won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"
  steps "wheel down"
  frame wheel-down "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 4"
  steps "wheel up" "key Backspace"
  frame new-game "pen 2 0" "bar 5"
  # A gamepad in the standard mapping: the d-pad moves, the triggers set the volume.
  steps "pad 13"
  frame pad-down "pen 2 1" "bar 5"
  steps "pad 7"
  frame pad-louder "pen 2 1" "bar 6"
  steps "pad 6"
  frame pad-quieter "pen 2 1" "bar 5"
  # A touch is the F-200's tap: the first on a cell moves the pen there, the
  # second on the pen's cell places.
  steps "tap $(cell_x 0) $(cell_x 0)"
  frame tap-moved "pen 0 0" "bar 5"
  steps "tap $(cell_x 0) $(cell_x 0)"
  frame tap-placed "x 0 0" "o 0 1" "pen 0 0" "bar 5"
  # A game by clicks: a click on a cell moves the pen there and places.
  steps "click $(cell_x 0) $(cell_x 2)"
  frame click-second "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 5"
  steps "click $(cell_x 1) $(cell_x 1)"
  frame click-third "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 5"
  # Full screen, then the winning click on a cell at the new size.
  steps "button full" "full-screen"
  steps "click $(cell_x 2) $(cell_x 0)"
  frame full-screen-won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"
  steps "key F11"
  steps "key Escape" "ended" "figures $OUT/page-figures.txt" "again"
  frame again "pen 0 0" "bar 5"
}

# A tune the mixer cannot read: the desktop's two messages for that file,
# word for word, and the game goes on without music, the volume as usual.
write_broken_tune_script() { # url
  : >"$SCRIPT"
  steps "open $1" \
    'says Mix_LoadMUS("music.mp3"): Unknown WAVE format' \
    'says Mix_PlayMusic: music parameter was NULL'
  frame broken-tune-start "pen 0 0" "bar 5"
  steps "key Enter" "key Minus"
  frame broken-tune-reply "x 0 0" "o 0 1" "pen 0 0" "bar 4"
}

# A copy of site $1 in $2 whose tune in noughts.data (Ogg Vorbis under the
# WAV's name) starts with neither "OggS" nor "RIFF": neither Ogg nor WAV. On
# Linux the game says, for such a file:
#   Mix_LoadMUS("music.mp3"): Unknown WAVE format
#   Mix_PlayMusic: music parameter was NULL
break_tune() { # site copy
  cp -R "$1" "$2"
  python3 - "$2/noughts.data" <<'BREAK'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = data.find(b"OggS")
assert at >= 0, "no Ogg stream in " + path
data[at:at + 4] = b"XXXX"
open(path, "wb").write(data)
BREAK
}

# The music: the first seconds at the first level, then quieter; it starts
# at the player's first gesture.
write_sound_script() { # url wav
  : >"$SCRIPT"
  steps "open $1" "gesture" "sound-at 33075" "key Minus" "key Minus" "sound $2 88200"
}

# The players' runs, under chromium's own autoplay rule (sound from the first
# gesture), each short, so that a planted fault replays only its own.
# A phone: taps, a touch the browser cancels, no menu on a long press, and
# the page's "New game" after a won game.
write_player_phone_script() { # url
  : >"$SCRIPT"
  steps "device 390 844 3 mobile" "open $1"
  frame phone-start "pen 0 0" "bar 5"
  steps "context-menu"
  # A cancelled touch on another cell leaves the pen where it is, so the tap
  # on the pen's cell places.
  steps "touch-cancel $(cell_x 2) $(cell_x 0)" "tap $(cell_x 0) $(cell_x 0)"
  frame phone-cancel-ignored "x 0 0" "o 0 1" "pen 0 0" "bar 5"
  steps "tap $(cell_x 0) $(cell_x 2)" "tap $(cell_x 0) $(cell_x 2)" \
    "tap $(cell_x 1) $(cell_x 1)" "tap $(cell_x 1) $(cell_x 1)" \
    "tap $(cell_x 2) $(cell_x 0)" "tap $(cell_x 2) $(cell_x 0)"
  frame phone-won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"
  steps "button new-game"
  frame phone-new-game "pen 2 0" "bar 5"
}

# A laptop's keys: Ctrl, Alt and Meta make keys the browser's; the volume
# keys by the character a German layout types; the mouse's back and forward
# buttons no wheel; Alt held through a blur, or a hidden page, released.
write_player_keys_script() { # url
  : >"$SCRIPT"
  steps "open $1"
  frame keys-start "pen 0 0" "bar 5"
  steps "key-free Equal ctrl" "key-free Minus meta" "key-free ArrowDown alt" "key-as Slash -"
  frame keys-german-quieter "pen 0 0" "bar 4"
  steps "key-as BracketRight +"
  frame keys-german-louder "pen 0 0" "bar 5"
  # Back and forward as the wheel would be a step up and a step down.
  steps "mouse-button back" "key-as Slash -"
  frame keys-no-back "pen 0 0" "bar 4"
  steps "mouse-button forward" "key-as BracketRight +"
  frame keys-no-forward "pen 0 0" "bar 5"
  # Alt held through a blur: the next Return places instead of switching full screen.
  steps "hold AltLeft" "blur" "key Enter"
  frame keys-blur-released "x 0 0" "o 0 1" "pen 0 0" "bar 5"
  steps "key ArrowDown" "key ArrowDown" "hold AltLeft" "page-hidden" "key Enter"
  frame keys-hidden-released "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 5"
}

# The wheel by notches' worth: one notch of 100 or 53 pixels or 3 lines a
# step, ten deltas of 10 pixels a step, a turn the other way from afresh.
write_player_wheel_script() { # url
  : >"$SCRIPT"
  steps "open $1"
  frame wheel-start "pen 0 0" "bar 5"
  steps "wheel-by 100 pixels"
  frame wheel-notch-100 "pen 0 0" "bar 4"
  steps "wheel-by 53 pixels"
  frame wheel-notch-53 "pen 0 0" "bar 3"
  steps "wheel-by 3 lines"
  frame wheel-lines "pen 0 0" "bar 2"
  # 40 down kept, then up: without the fresh start ten deltas of 10 would not reach a step.
  steps "wheel-by 40 pixels" "wheel-by -10 pixels 10"
  frame wheel-reversed "pen 0 0" "bar 3"
  steps "wheel-by 10 pixels 10"
  frame wheel-trackpad "pen 0 0" "bar 2"
  steps "wheel-by 1 pages"
  frame wheel-page "pen 0 0" "bar 1"
}

# The page's own controls by keys: Enter opens the notices and switches full
# screen and places no X; after Escape the end state replaces the canvas and
# Enter on its focused "Play again" plays again.
write_player_focus_script() { # url
  : >"$SCRIPT"
  steps "open $1"
  frame focus-start "pen 0 0" "bar 5"
  steps "focus summary" "key Enter" "details-open"
  steps "focus full" "key Enter" "full-screen" "key F11" "windowed" "key ArrowRight"
  frame focus-no-x "pen 1 0" "bar 5"
  steps "key Escape" "ended" "again key"
  frame focus-again "pen 0 0" "bar 5"
}

# Sharp pixels at a device pixel ratio of 1.25.
write_player_sharp_script() { # url
  : >"$SCRIPT"
  steps "device 800 600 1.25" "open $1"
  frame sharp-start "pen 0 0" "bar 5"
  steps "sharp"
}

# With nothing happening the loop waits for an event, asking for no
# animation frames, and a key wakes it; the main thread's idle share on the
# first screen goes to OUT/idle-figures.txt. With a gamepad there the loop
# reads it at every frame, but an unchanged screen is not drawn again, nor
# does the mouse's moving draw it.
write_player_idle_script() { # url
  : >"$SCRIPT"
  steps "open $1"
  frame idle-start "pen 0 0" "bar 5"
  steps "asleep 2" "idle-busy $OUT/idle-figures.txt" "key ArrowRight"
  frame idle-moved "pen 1 0" "bar 5"
  steps "asleep 2" "pad-there" "frames-idle 3" "moves 20 20 100 100 300 200 45 45"
}
PLAYER_RUNS="phone keys wheel focus sharp idle"

# The whole play on one site (or the steps function $3 writes); the driver's output in $OUT/$2.log.
play() { # site name [script-writer]
  serve "$1" "$2" || return 1
  SCRIPT=$OUT/script-$2.txt
  local writer=${3:-write_script} options=
  "$writer" "$URL"
  # The players' runs: chromium's own autoplay rule.
  case $writer in write_player_*) options=--default-autoplay ;; esac
  # shellcheck disable=SC2086
  "$HERE/page_driver.py" $options "$SCRIPT" "$OUT/$2" >"$OUT/$2.log" 2>&1
  local status=$?
  stop_server "$2"
  return $status
}

echo "== the page played by keys, a gamepad, taps, clicks and the wheel, in full screen, to its end and again"
if play "$SITE" play; then
  sed 's/^/  /' "$OUT/play.log"
else
  cat "$OUT/play.log" >&2
  fail "the page's play failed: $(grep '^FAIL' "$OUT/play.log")"
fi

echo "== the music as the audio driver mixes it, at two volume levels"
serve "$SITE" sound
SCRIPT=$OUT/script-sound.txt
write_sound_script "$URL?record=88200" "$OUT/sound.wav"
if "$HERE/page_driver.py" "$SCRIPT" "$OUT/sound" >"$OUT/sound.log" 2>&1; then
  sed 's/^/  /' "$OUT/sound.log"
  # The music starts at the mixer's full volume until the first idle step
  # sets level 5; then two steps down make level 3.
  "$ROOT/tests/gp2x/system_sound.py" "$ROOT/data/zubMelody.wav" "$OUT/sound.wav" full 5 3 >"$OUT/sound-check.log" 2>&1 ||
    fail "the mixed sound is not the tune at its levels: $(tail -n 3 "$OUT/sound-check.log")"
else
  cat "$OUT/sound.log" >&2
  fail "the sound could not be recorded: $(grep '^FAIL' "$OUT/sound.log")"
fi
stop_server sound

echo "== a tune the mixer cannot read: the desktop's messages, and the game goes on"
rm -rf "$OUT/broken-tune-site"
break_tune "$SITE" "$OUT/broken-tune-site"
if play "$OUT/broken-tune-site" broken-tune write_broken_tune_script; then
  sed 's/^/  /' "$OUT/broken-tune.log"
else
  cat "$OUT/broken-tune.log" >&2
  fail "the page with a broken tune failed: $(grep '^FAIL' "$OUT/broken-tune.log")"
fi

echo "== as players meet the page: a phone, a laptop's keys, wheel and focus, sharp pixels, an idle screen"
for run in $PLAYER_RUNS; do
  if play "$SITE" "player-$run" "write_player_${run}_script"; then
    sed 's/^/  /' "$OUT/player-$run.log"
  else
    cat "$OUT/player-$run.log" >&2
    fail "the player's $run run failed: $(grep '^FAIL' "$OUT/player-$run.log")"
  fi
done

[ "$PROVE" -eq 1 ] || finish

# Each planted fault: a copy of the site with one file changed, which the
# steps must refuse with the message given (an extended regular expression
# for a line of the driver's log, or of the sound check's). They run two at a
# time (NOUGHTS_PAGE_JOBS), each with its own server and chromium.
. "$HERE/planted_runs.sh"
plant() { # name file sed-script message [script-writer]
  local name=$1 file=$2 script=$3 message=$4 writer=${5:-write_script} dir=$PLANTED/$1
  cp -R "$SITE" "$dir"
  plant_fault "$name" "$dir/$file" "$script" -E 2>/dev/null || {
    fail "the planted fault '$name' no longer applies to $file: update it"
    return
  }
  launch "$name" expect_caught "$name" "$dir" "$message" "$writer"
}
# The page played, its log as the output.
played() { # site name [script-writer]
  local status=0
  play "$@" || status=$?
  cat "$OUT/$2.log"
  return $status
}
expect_caught() { # name site message [script-writer]
  fault_caught "$1" "$PLANTED/$1.out" -E "$3" -- played "$2" "planted-$1" "${4:-write_script}"
}
echo "== planted faults, each refused with its own message"
plant keys-ignored noughts.js 's/"keydown"/"keydown-planted"/g' \
  '^FAIL: frame reply: [0-9]+ pixels differ'
plant clicks-unscaled noughts.js 's/HEAPF64\[width>>3\]=rect\.width;HEAPF64\[height>>3\]=rect\.height;/HEAPF64[width>>3]=320;HEAPF64[height>>3]=240;/' \
  '^FAIL: frame (tap-moved|click-second): [0-9]+ pixels differ'
plant pad-unmapped noughts.js "s/mapping *=== *[\"']standard[\"']/mapping === 'planted'/" \
  '^FAIL: frame pad-down: [0-9]+ pixels differ'
plant full-screen-unfitted index.html 's/var full = document.fullscreenElement === box;/var full = false;/' \
  '^FAIL: waited 15 s for the canvas to fill the full screen'
plant music-plays-on noughts.js 's/audio\.context\.close\(\);?//' \
  '^FAIL: the end state shows, but the music.s Web Audio context is running, not closed'
plant no-end-state index.html "s/document.getElementById\('ended'\).hidden = false;//" \
  "^FAIL: waited 15 s for the page's end state"
plant no-play-again index.html 's/location\.reload\(\);//' \
  '^FAIL: waited 15 s for the page to start again'
plant uncaught-exception index.html "s/^( *)fit\(\);\$/\1fit(); setTimeout(function () { throw new Error('planted fault'); }, 2000);/" \
  '^FAIL: uncaught exception in the page: Error: planted fault'

# The players' runs, each fault on its own short run. In noughts.js:
# emscripten's event handlers (what the browser's events fill in for the
# driver) and the driver's own JavaScript (EM_JS).
plant touch-cancel-taps noughts.js 's/25,"touchcancel"/23,"touchcancel"/' \
  '^FAIL: frame phone-cancel-ignored: [0-9]+ pixels differ' write_player_phone_script
plant menu-on-long-press index.html "s/box\.addEventListener\('contextmenu'.*\$//" \
  "^FAIL: a press held on the game opens the browser's menu" write_player_phone_script
plant no-new-game index.html 's/_canvas_press_key\(8\)/_canvas_press_key(0)/' \
  '^FAIL: frame phone-new-game: [0-9]+ pixels differ' write_player_phone_script
plant ctrl-keys-taken noughts.js 's/HEAP32\[idx\+3\]=e\.ctrlKey;(HEAP32\[idx\+4\]=e\.shiftKey;HEAP32\[idx\+5\]=e\.altKey;HEAP32\[idx\+6\]=e\.metaKey;HEAP32\[idx\+7\]=e\.repeat)/HEAP32[idx+3]=0;\1/' \
  '^FAIL: Ctrl\+Equal was kept from the browser' write_player_keys_script
plant volume-keys-by-place noughts.js 's/stringToUTF8\(e\.key\|\|""/stringToUTF8(""/' \
  '^FAIL: frame keys-german-quieter: [0-9]+ pixels differ' write_player_keys_script
plant back-button-played noughts.js 's/HEAP16\[idx\*2\+20\]=e\.button;/HEAP16[idx*2+20]=e.button>2?0:e.button;/' \
  '^FAIL: frame keys-no-back: [0-9]+ pixels differ' write_player_keys_script
plant blur-keeps-keys noughts.js 's/12,"blur"/12,"blur-planted"/' \
  '^FAIL: frame keys-blur-released: [0-9]+ pixels differ' write_player_keys_script
plant hidden-keeps-keys noughts.js 's/21,"visibilitychange"/21,"visibilitychange-planted"/' \
  '^FAIL: frame keys-hidden-released: [0-9]+ pixels differ' write_player_keys_script
plant wheel-doubled noughts.js 's/=e\["deltaY"\];/=2*e["deltaY"];/' \
  '^FAIL: frame wheel-notch-100: [0-9]+ pixels differ' write_player_wheel_script
plant wheel-lines-as-pixels noughts.js 's/=e\["deltaMode"\];/=0;/' \
  '^FAIL: frame wheel-lines: [0-9]+ pixels differ' write_player_wheel_script
plant keys-from-controls noughts.js 's/var focused=document\.activeElement;/var focused=null;/' \
  '^FAIL: waited 15 s for the notices \(details\) to open' write_player_focus_script
plant ended-canvas-shown index.html 's/^ *\[hidden\] \{ display: none !important; \}$//' \
  "^FAIL: the end state shows, but so does the game's canvas" write_player_focus_script
plant play-again-unfocused index.html "s/document\.getElementById\('again'\)\.focus\(\);//" \
  "^FAIL: the end state's \"Play again\" does not have the focus" write_player_focus_script
plant ratio-ignored index.html 's/var ratio = window\.devicePixelRatio \|\| 1;/var ratio = 1;/' \
  '^FAIL: the canvas is [0-9.]+ x [0-9.]+ device pixels at ratio 1.25, not a whole multiple of 320 x 240' \
  write_player_sharp_script
plant smooth-scaling index.html 's/image-rendering: pixelated; image-rendering: crisp-edges;/image-rendering: auto;/' \
  '^FAIL: the canvas at ratio 1.25 is not the frame scaled 2 times in whole squares' write_player_sharp_script
plant unchanged-redrawn noughts.js 's/if\(i===words\)return 0;/if(i===words)return 1;/' \
  '^FAIL: the canvas was drawn [0-9]+ times in 60 animation frames of an unchanged screen' write_player_idle_script
plant pointer-hidden noughts.js "s/style\.cursor=shown\?\"\":\"none\"/style.cursor=\"none\"/" \
  "^FAIL: the canvas hides the browser's pointer" write_player_idle_script
plant never-waits noughts.js 's/function pageWaitsForEvents\(\)\{if\(Module\["gamepadPresent"\]\)return 0;/function pageWaitsForEvents(){return 0;/' \
  '^FAIL: the page asked for [0-9]+ animation frames in 60 of an unchanged screen with no input' write_player_idle_script
plant events-unheard noughts.js 's/function canvas_events_waiting\(\)\{if\(Module\["eventsWaiting"\]\)Module\["eventsWaiting"\]\(\)\}/function canvas_events_waiting(){}/' \
  '^FAIL: frame idle-moved: [0-9]+ pixels differ' write_player_idle_script
plant pad-not-kept-read noughts.js 's/Module\["gamepadPresent"\]=pad!==null;/Module["gamepadPresent"]=false;/' \
  '^FAIL: frame pad-down: [0-9]+ pixels differ'
plant pad-unheard noughts.js 's/"gamepadconnected",function\(\)\{if\(Module\["eventsWaiting"\]\)Module\["eventsWaiting"\]\(\)\}/"gamepadconnected",function(){}/' \
  '^FAIL: frame pad-down: [0-9]+ pixels differ'

# The game's standard output kept from the console: the broken tune's
# messages must be missed.
dir=$PLANTED/silent-output
mkdir -p "$dir"
break_tune "$SITE" "$dir/site"
cp "$SITE/index.html" "$dir/site/index.html"
if ! plant_fault silent-output "$dir/site/index.html" 's/print: function \(text\) \{ console\.log\(text\); \}/print: function (text) {}/' -E 2>/dev/null; then
  fail "the planted fault 'silent-output' no longer applies to index.html: update it"
else
  launch silent-output expect_caught silent-output "$dir/site" \
    '^FAIL: waited 15 s for the page to print the line: Mix_LoadMUS\("music.mp3"\): Unknown WAVE format \(it printed: ' \
    write_broken_tune_script
fi

# The tune at half its loudness in the page's data: the gains must be off.
# It is encoded as tools/web-build.sh encodes the tune, and put in place of
# it, the data's index in noughts.js moved to match.
dir=$PLANTED/quiet-tune
cp -R "$SITE" "$dir"
python3 - "$dir" "$ROOT/data/zubMelody.wav" "$PLANTED/quiet-tune" <<'HALVE'
import re, struct, subprocess, sys
site, wav, work = sys.argv[1:4]
data = bytearray(open(wav, "rb").read())
chunk = data.find(b"data", 12)
size = struct.unpack_from("<I", data, chunk + 4)[0]
start = chunk + 8
samples = struct.unpack_from("<%dh" % (size // 2), data, start)
struct.pack_into("<%dh" % len(samples), data, start, *[v // 2 for v in samples])
open(work + "-half.wav", "wb").write(data)
subprocess.run(["oggenc", "-Q", "--quality=0", "--serial=1", "-o", work + "-half.ogg", work + "-half.wav"], check=True)
quiet = open(work + "-half.ogg", "rb").read()
js = open(site + "/noughts.js").read()
entry = re.search(r'"filename": *"/data/zubMelody.wav", *"start": *(\d+), *"end": *(\d+)', js)
assert entry, "no tune in noughts.js's index of the data"
begin, end = int(entry.group(1)), int(entry.group(2))
package = bytearray(open(site + "/noughts.data", "rb").read())
assert package[begin:begin + 4] == b"OggS", "the tune in noughts.data is not Ogg"
package[begin:end] = quiet
delta = len(quiet) - (end - begin)
def moved(m):
    s, e = int(m.group(2)), int(m.group(3))
    if s >= end:
        s += delta
    if e >= end:
        e += delta
    return '%s"start": %d, "end": %d' % (m.group(1), s, e)
js = re.sub(r'("filename": *"[^"]*", *)"start": *(\d+), *"end": *(\d+)', moved, js)
js = re.sub(r'"remote_package_size": *(\d+)', lambda m: '"remote_package_size": %d' % (int(m.group(1)) + delta), js)
open(site + "/noughts.js", "w").write(js)
open(site + "/noughts.data", "wb").write(package)
HALVE
# The tune recorded from the page, then held against its levels.
quiet_tune_check() { # site
  serve "$1" planted-quiet-tune
  SCRIPT=$OUT/script-planted-quiet-tune.txt
  write_sound_script "$URL?record=88200" "$OUT/planted-quiet-tune.wav"
  local status=0
  if "$HERE/page_driver.py" "$SCRIPT" "$OUT/planted-quiet-tune"; then
    "$ROOT/tests/gp2x/system_sound.py" "$ROOT/data/zubMelody.wav" "$OUT/planted-quiet-tune.wav" full 5 3 || status=$?
  else
    status=$?
    echo "the page's steps failed, so the sound was never checked"
  fi
  stop_server planted-quiet-tune
  return $status
}
quiet_tune_caught() { # site
  fault_caught quiet-tune "$PLANTED/quiet-tune.out" -E '^FAIL: at [0-9.]+ s the gain -[0-9.]+ dB is no volume level' -- \
    quiet_tune_check "$1"
}
launch quiet-tune quiet_tune_caught "$dir"

report_planted

finish
