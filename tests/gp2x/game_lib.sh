# The machinery of the console game's runs under qemu-arm -cpu ti925t, sourced by game_test.sh and touch_test.sh: the zip unpacked and its symbols checked, one run of the game driven by tests/gp2x/pad_driver.py, its frames, hand-off and system calls checked.
# shellcheck shell=bash
#
# Sourced with ZIP, ELF and OUT set (see game_test.sh); sets HERE, DATA, ROOT.
#
# - qemu-arm -L ROOT looks the paths of open() up under ROOT first, so
#   ROOT/dev/GPIO, a regular 4-byte file, stands in for the pad device. The
#   game's pad driver reads 4 bytes at offset 0 at every poll.
# - SDL's dummy video driver shows nothing, so the game runs under qemu's
#   debugger port, and gdb-multiarch with tests/gp2x/pad_driver.py stops it at
#   every SDL_Flip, saves the screen surface's pixels and only then writes the
#   next pad state. Each state is read before the next frame is drawn, with no
#   timed waits; the frames are held against frames composed from the game's
#   own pictures (tests/outside/lib.sh).
# - qemu-arm maps neither chdir() nor execve() under ROOT: the game's
#   chdir("/usr/gp2x") and execl("/usr/gp2x/gp2xmenu") would reach the
#   machine's own paths, and an exec'ed program would run natively. So the
#   same gdb session stops at the program's own system-call instructions for
#   chdir and execve (found in its disassembly) and at Mix_CloseAudio, notes
#   each with its arguments, and kills the game at the execve, before the
#   kernel sees it. The hand-off is then held against the console's: the audio
#   closed, chdir("/usr/gp2x"), the menu's path and arguments, in that order.
#   No root, mount namespace or file outside the test's folder is needed.
# - qemu's -d strace log of each run goes through tests/gp2x/strace_check.sh.
# shellcheck shell=bash
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
ZIP=$(cd "$(dirname "$ZIP")" && pwd)/$(basename "$ZIP")
# The pictures tests/outside/lib.sh composes the expected frames from: the zip's.
# shellcheck disable=SC2034
DATA=$OUT/unpacked/noughts/data
# shellcheck source=tests/outside/lib.sh
. "$HERE/../outside/lib.sh"
trap stop_started EXIT
require_tools qemu-arm gdb-multiarch unzip convert compare arm-linux-gnueabi-objcopy arm-linux-gnueabi-objdump

unzip -q "$ZIP" -d "$OUT/unpacked" || { fail "cannot unpack $ZIP"; finish; }
# The symbols of the unstripped program must fit the stripped one: same bytes where loaded.
arm-linux-gnueabi-objcopy -O binary "$ELF" "$OUT/elf.bin"
arm-linux-gnueabi-objcopy -O binary "$OUT/unpacked/noughts/noughts.gpe" "$OUT/gpe.bin"
cmp -s "$OUT/elf.bin" "$OUT/gpe.bin" || { fail "noughts.gpe is not $ELF stripped: the symbols would lie"; finish; }

# The old ABI names the call in the instruction: swi 0x900000 + 12 is chdir,
# + 11 execve (objdump writes swi as svc).
swi_addresses() { # number
  arm-linux-gnueabi-objdump -d "$ELF" |
    awk -v call="$(printf '0x%08x' $((0x900000 + $1)))" '$3 ~ /^svc/ && $4 == call { sub(/:$/, "", $1); printf "%s%s", sep, $1; sep = " " }'
}
SWI_CHDIR=$(swi_addresses 12)
SWI_EXECVE=$(swi_addresses 11)
if [ -z "$SWI_CHDIR" ] || [ -z "$SWI_EXECVE" ]; then
  fail "no system-call instruction for chdir or execve in $ELF: the hand-off cannot be caught"
  finish
fi
echo "system calls caught: chdir at $SWI_CHDIR; execve at $SWI_EXECVE"

ROOT=$OUT/root
mkdir -p "$ROOT/dev"
# The F-100 pad reads the bits above its 19 buttons as 1; the driver must mask them.
UNUSED_BITS=0xFFF80000
# The hand-off as the console's menu needs it (the desktop's spy sees the same
# in tests/outside/lib.sh's HANDOFF_LOG): the sound device closed, then the
# menu's folder as working directory, then the menu with its path alone as
# argument, and nothing else of these calls before or between.
HANDOFF_EXPECTED="Mix_CloseAudio
chdir /usr/gp2x
execve $MENU_PROGRAM $MENU_PROGRAM NULL"

# play NAME SCRIPT [FILE-TO-REMOVE]: the game in $OUT/NAME (a copy of the zip's
# noughts/ folder), driven by SCRIPT; sets DIR, STATUS and FLIPS. GAME_ENV
# adds variables to the game's environment ("NAME=VALUE ..."); TOUCH_STANDIN
# names the FIFO standing in for the touchscreen that the script's samples
# are written into (see pad_driver.py); PLAY_TIMEOUT bounds the run in
# seconds (300).
play() {
  local name=$1 script=$2 remove=${3:-}
  DIR=$OUT/$name
  cp -r "$OUT/unpacked/noughts" "$DIR"
  [ -z "$remove" ] || rm "$DIR/data/$remove"
  mkdir -p "$DIR/frames"
  printf '\0\0\0\0' >"$ROOT/dev/GPIO"
  rm -f "$DIR/gdb.sock"
  # shellcheck disable=SC2086 # GAME_ENV is a list of assignments
  (cd "$DIR" && exec timeout -k 5 "${PLAY_TIMEOUT:-300}" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    ${GAME_ENV:-} qemu-arm -cpu ti925t -L "$ROOT" -g "$DIR/gdb.sock" -D "$DIR/strace.log" -d strace ./noughts.gpe \
    >"$DIR/stdout" 2>"$DIR/stderr") &
  local qemu=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $qemu"
  wait_until 30 test -S "$DIR/gdb.sock" || fail "$name: qemu opened no debugger port"
  PAD_DEVICE="$ROOT/dev/GPIO" PAD_TOUCH="${TOUCH_STANDIN:-}" PAD_SCRIPT="$script" PAD_FRAMES="$DIR/frames" PAD_UNUSED=$UNUSED_BITS \
    PAD_HANDOFF="$DIR/handoff.log" PAD_SWI_CHDIR="$SWI_CHDIR" PAD_SWI_EXECVE="$SWI_EXECVE" \
    timeout -k 5 "${PLAY_TIMEOUT:-300}" gdb-multiarch -batch -nx -ex "file $ELF" -ex "target remote $DIR/gdb.sock" \
    -x "$HERE/pad_driver.py" >"$DIR/gdb.log" 2>&1
  wait "$qemu"
  STATUS=$?
  FLIPS=$(sed -n 's/^pad driver: the game left after \([0-9]*\) flips.*/\1/p' "$DIR/gdb.log")
  echo "$name: status $STATUS, $FLIPS flips"
}

# check_frame N ITEM...: the N-th flip's screen against the frame composed of the items.
check_frame() {
  local n=$1
  shift
  local shot=$DIR/frames/frame-$n.ppm expected=$DIR/frames/expected-$n.png count
  compose_frame "$expected" "$@"
  if ! [ -f "$shot" ]; then
    fail "$(basename "$DIR"): no screen saved at flip $n"
    return
  fi
  count=$(differing_pixels "$shot" "$expected")
  [ "$count" -le "$TOLERANCE" ] 2>/dev/null ||
    fail "$(basename "$DIR"): flip $n shows something else than ${*} ($count pixels differ; see $shot)"
}

# play_steps NAME: plays the rows of STEPS, one per flip: the state written
# while the game is stopped there, "|", and what the next flip must show
# (compose_frame's items, "|" between them). Every flip is held against its
# row, the first screen against the pen at the top-left.
play_steps() {
  local name=$1 script="" step n=1 items
  for step in "${STEPS[@]}"; do
    script="$script ${step%%|*}"
  done
  play "$name" "$script"
  check_eq "$name: flips before the hand-off (the first screen, then one per row)" $((${#STEPS[@]} + 1)) "$FLIPS"
  check_frame 0 "pen 0 0"
  for step in "${STEPS[@]}"; do
    IFS='|' read -r -a items <<<"${step#*|}"
    check_frame "$n" "${items[@]}"
    n=$((n + 1))
  done
}

# What qemu prints on its standard error when the debugger kills the program.
KILLED_BY_DEBUGGER="qemu-arm: QEMU: Terminated via GDBstub"

# The game's own standard error: qemu's stderr without that line.
game_stderr() {
  grep -vxF "$KILLED_BY_DEBUGGER" "$DIR/stderr"
}

# The hand-off: the calls in the console's order, ending in the menu's execve,
# where the driver ended the game; so no program was exec'ed on this machine.
check_handoff() {
  local name
  name=$(basename "$DIR")
  check_eq "$name: the hand-off's calls (audio closed, working directory, the menu's path and arguments)" \
    "$HANDOFF_EXPECTED" "$(cat "$DIR/handoff.log" 2>/dev/null)"
  check_eq "$name: ended by the driver at the execve" "0 $KILLED_BY_DEBUGGER" "$STATUS $(tail -n 1 "$DIR/stderr")"
  check_eq "$name: no execve let through" "" "$(grep '^[0-9]* execve(' "$DIR/strace.log")"
}

# qemu refuses the LinuxThreads clone that starts SDL's audio thread, so the
# sound device never opens here: every run must do what the desktop build does
# without one, print both music messages and go on. The load message says why:
# no output to play on when the file is there, the file when it is missing.
# shellcheck disable=SC2034 # used by the scripts that source this
NO_DEVICE_MESSAGES='Mix_LoadMUS("music.mp3"): WAV music output not started
Mix_PlayMusic: Audio device hasn'"'"'t been opened'
# What every scripted run ends with: two frames the comparison must tell
# apart (one that could not would prove nothing), the hand-off, nothing on
# stderr and only the music messages of a machine without a sound device.
check_run_end() { # name frame-shot expected-picture what-they-show
  local count
  count=$(differing_pixels "$DIR/frames/$2" "$DIR/frames/$3")
  [ "$count" -gt 200 ] 2>/dev/null || fail "$1: $4"
  check_handoff
  check_eq "$1: nothing on stderr" "" "$(game_stderr)"
  check_eq "$1: the music messages" "$NO_DEVICE_MESSAGES" "$(cat "$DIR/stdout")"
}

check_no_audio_thread() {
  grep -q '^[0-9]* clone(.*) = -1 errno=22 ' "$DIR/strace.log" ||
    fail "$(basename "$DIR"): the audio thread was not refused: the expected music messages no longer hold"
}

check_calls() {
  if ! sh "$HERE/strace_check.sh" "$DIR/strace.log" "$DIR/stderr" "$DIR/gdb.log" >"$DIR/strace-check.txt" 2>&1; then
    fail "$(basename "$DIR"): system calls or instructions the console does not have (see $DIR/strace-check.txt)"
    cat "$DIR/strace-check.txt" >&2
  fi
}
