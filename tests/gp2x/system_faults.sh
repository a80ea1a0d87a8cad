#!/bin/bash
# Proves on the full-system test's own recordings that its screen and sound checks bite: frames composed wrong, the recording with a piece cut out, and the wrong volume levels must each fail with their own message.
#
# Usage: system_faults.sh RUN DATA OUT
#   RUN   the scripted game's folder of a passed tests/gp2x/system_test.sh run
#         (its shot-N.ppm screens and expected-N.png frames, its sound.wav and
#         sound.txt, the sound check's verdict at the true levels)
#   DATA  the zip's noughts/data/, as given to that run
#   OUT   a folder of this script's own (emptied first)
# Offline: no guest is booted. The same comparisons the test makes (shows_frame
# of tests/outside/lib.sh, tests/gp2x/system_sound.py) are fed what a broken
# game would have shown or played, and each must refuse it; each must have
# passed the true frame or levels, so that a refusal is the fault's and not a
# broken comparison's.
set -u
RUN=$1 DATA=$2 OUT=$3
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
. "$HERE/../outside/lib.sh"

caught() { echo "planted fault '$1' caught: $2"; }

# wrong_frame NAME N WRONG-ITEMS: screen N passes for the frame the test
# composed for it, and not for the one composed of the wrong items ("|"
# between items).
wrong_frame() {
  local name=$1 shot=$RUN/shot-$2.ppm items
  [ -f "$shot" ] || { fail "$name: no $shot (run the full-system test first)"; return; }
  if ! shows_frame "$shot" "$RUN/expected-$2.png"; then
    fail "$name: screen $2 does not pass for its own frame ($FRAME_DIFFERENCE pixels differ): the comparison is broken"
    return
  fi
  IFS='|' read -r -a items <<<"$3"
  compose_frame "$OUT/$name.png" "${items[@]}"
  if shows_frame "$shot" "$OUT/$name.png"; then
    fail "$name: screen $2 passes for the frame composed of $3 ($FRAME_DIFFERENCE pixels differ)"
  else
    caught "$name" "screen $2: $FRAME_DIFFERENCE pixels differ from the frame composed of $3"
  fi
}

# Screen 1 shows an X and the computer's answer below it: composed with the
# answer a cell to the right instead.
wrong_frame answer-elsewhere 1 "x 0 0|o 1 0|pen 0 0|bar 5"
# Screen 3 shows the volume at 4: composed with the bar one square short.
wrong_frame bar-short 3 "x 0 0|o 0 1|pen 0 0|bar 3"

# wrong_sound NAME RECORDING LEVELS EXPECTED-LINE: system_sound.py must refuse the
# recording at those levels with a line matching EXPECTED-LINE.
wrong_sound() {
  local name=$1 recording=$2 levels=$3 expected=$4
  # shellcheck disable=SC2086
  if /usr/bin/python3 "$HERE/system_sound.py" "$DATA/zubMelody.wav" "$recording" $levels >"$OUT/$name.txt" 2>&1; then
    fail "$name: system_sound.py passed it (see $OUT/$name.txt)"
  elif ! grep -q -E "$expected" "$OUT/$name.txt"; then
    fail "$name: system_sound.py refused it without '$expected' (see $OUT/$name.txt)"
    tail -n 5 "$OUT/$name.txt" >&2
  else
    caught "$name" "$(grep -m 1 -E "$expected" "$OUT/$name.txt")"
  fi
}

[ -f "$RUN/sound.wav" ] || { fail "no $RUN/sound.wav (run the full-system test first)"; finish; }
# The recording passed at its true levels in the run (its sound.txt): a
# refusal below is then the fault's.
if ! grep -q -x 'sound: the tune without gaps at the volumes set' "$RUN/sound.txt" 2>/dev/null; then
  fail "the run's recording did not pass at its own levels (see $RUN/sound.txt)"
  finish
fi
# 0.2 s cut out of the middle of the recorded sound, whole sample frames.
/usr/bin/python3 - "$RUN/sound.wav" "$OUT/cut.wav" <<'EOF' || fail "cannot cut the recording"
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 12
while data[at:at + 4] != b"data":
    at += 8 + struct.unpack_from("<I", data, at + 4)[0]
body = at + 8
frame = 4  # 16-bit stereo, as qemu records it (system_test.sh's -audiodev)
middle = body + (len(data) - body) // 2 // frame * frame
cut = int(0.2 * 44100) * frame
open(sys.argv[2], "wb").write(data[:middle] + data[middle + cut:])
EOF
wrong_sound cut-recording "$OUT/cut.wav" "full 5 4 5" '^FAIL: at [0-9.]+ s the sound is not the tune where it should be'
# Levels 4 and 5 in the wrong order: every window is some level's, only the order is wrong.
wrong_sound wrong-levels "$RUN/sound.wav" "full 4 5 4" "^FAIL: the volume levels heard were "

finish
