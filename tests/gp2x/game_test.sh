#!/bin/bash
# The console game from the zip under qemu-arm -cpu ti925t: a scripted game on a stand-in pad, a missing picture and missing music, each ending in the hand-off to the menu, and every run's system calls checked.
#
# Usage: game_test.sh ZIP ELF OUT
#   ZIP  noughts-gp2x.zip; its noughts/ folder is the game's working directory
#   ELF  the unstripped program the .gpe was stripped from (its symbols)
#   OUT  a folder of the test's own (emptied first)
#
# How the emulator is arranged, and why:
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
set -u
ZIP=$1 ELF=$2 OUT=$3
HERE=$(cd "$(dirname "$0")" && pwd)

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
for tool in qemu-arm gdb-multiarch unzip convert compare arm-linux-gnueabi-objcopy arm-linux-gnueabi-objdump; do
  command -v "$tool" >/dev/null || { fail "$tool is missing (tools/setup-debian.sh installs it)"; finish; }
done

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
# noughts/ folder), driven by SCRIPT; sets DIR, STATUS and FLIPS.
play() {
  local name=$1 script=$2 remove=${3:-}
  DIR=$OUT/$name
  cp -r "$OUT/unpacked/noughts" "$DIR"
  [ -z "$remove" ] || rm "$DIR/data/$remove"
  mkdir -p "$DIR/frames"
  printf '\0\0\0\0' >"$ROOT/dev/GPIO"
  rm -f "$DIR/gdb.sock"
  (cd "$DIR" && exec timeout -k 5 300 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    qemu-arm -cpu ti925t -L "$ROOT" -g "$DIR/gdb.sock" -D "$DIR/strace.log" -d strace ./noughts.gpe \
    >"$DIR/stdout" 2>"$DIR/stderr") &
  local qemu=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $qemu"
  wait_until 30 test -S "$DIR/gdb.sock" || fail "$name: qemu opened no debugger port"
  PAD_DEVICE="$ROOT/dev/GPIO" PAD_SCRIPT="$script" PAD_FRAMES="$DIR/frames" PAD_UNUSED=$UNUSED_BITS \
    PAD_HANDOFF="$DIR/handoff.log" PAD_SWI_CHDIR="$SWI_CHDIR" PAD_SWI_EXECVE="$SWI_EXECVE" \
    timeout -k 5 300 gdb-multiarch -batch -nx -ex "file $ELF" -ex "target remote $DIR/gdb.sock" \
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
NO_DEVICE_MESSAGES='Mix_LoadMUS("music.mp3"): WAV music output not started
Mix_PlayMusic: Audio device hasn'"'"'t been opened'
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

echo "== a scripted game on the pad: moves, a diagonal, places, the computer's answers, volume, Select, Start"
# One row per flip: the pad state written while the game is stopped there, and
# what the next flip must show (tests/outside/lib.sh's compose_frame items, "|"
# between them). Columns, then rows; the pen starts top-left, the volume at 5.
STEPS=(
  "-              |pen 0 0|bar 5"
  "A              |x 0 0|o 0 1|pen 0 0|bar 5"
  "A              |x 0 0|o 0 1|pen 0 0|bar 5"
  "-              |x 0 0|o 0 1|pen 0 0|bar 5"
  "VOLDOWN        |x 0 0|o 0 1|pen 0 0|bar 4"
  "-              |x 0 0|o 0 1|pen 0 0|bar 4"
  "DOWN           |x 0 0|o 0 1|pen 0 1|bar 4"
  "-              |x 0 0|o 0 1|pen 0 1|bar 4"
  "DOWN           |x 0 0|o 0 1|pen 0 2|bar 4"
  "B              |x 0 0|o 0 1|x 0 2|o 1 0|pen 0 2|bar 4"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|pen 0 2|bar 4"
  "UPRIGHT        |x 0 0|o 0 1|x 0 2|o 1 0|pen 1 1|bar 4"
  "STICK          |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 1 1|bar 4"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 1 1|bar 4"
  "UPRIGHT        |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 2 0|bar 4"
  "UPRIGHT+VOLUP  |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 2 0|bar 5"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 2 0|bar 5"
  "Y              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
  "DOWN           |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
  "X              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
  "SELECT         |pen 2 1|bar 5"
  "-              |pen 2 1|bar 5"
  "SELECT+A       |x 2 1|o 0 0|pen 2 1|bar 5"
  "-              |x 2 1|o 0 0|pen 2 1|bar 5"
  "LEFT+START     |x 2 1|o 0 0|pen 1 1|bar 5"
)
# Row by row: 1-3 an X and the computer's answer, a held button that does not
# repeat; 4-5 volume down; 6-9 moves, then B places (the release of Down and
# the press of B in one change); 11-12 the diagonal up-right, the stick press
# places; 14-16 up-right again, volume up while it is held (no repeat of the
# move); 17 Y completes the diagonal line: the win; 19-21 a move and X while
# the banner shows change nothing; 22 Select clears the board, the pen stays;
# 24 Select and A in one change: the driver reports them in ascending button
# order, so the board is cleared first and the X stays (in the other order A
# would place and Select clear it); 26 Left and Start in one change: the pen
# moves, one more frame, the hand-off.
script=""
for step in "${STEPS[@]}"; do
  script="$script ${step%%|*}"
done
play game "$script"
check_eq "game: flips before the hand-off (the first screen, then one per pad state)" $((${#STEPS[@]} + 1)) "$FLIPS"
check_frame 0 "pen 0 0"
n=1
for step in "${STEPS[@]}"; do
  IFS='|' read -r -a items <<<"${step#*|}"
  check_frame "$n" "${items[@]}"
  n=$((n + 1))
done
# A comparison that could not tell these two apart would prove nothing.
count=$(differing_pixels "$DIR/frames/frame-1.ppm" "$DIR/frames/expected-2.png")
[ "$count" -gt 200 ] 2>/dev/null || fail "game: the frame before the computer's answer passes for the one after it"
check_handoff
check_eq "game: nothing on stderr" "" "$(game_stderr)"
check_eq "game: the music messages" "$NO_DEVICE_MESSAGES" "$(cat "$DIR/stdout")"
check_no_audio_thread
# The pad stand-in was opened under the -L root and read at every poll, 4 bytes at a time.
gpio_fd=$(sed -n 's/^[0-9]* open("\/dev\/GPIO",O_RDONLY[^)]*) = \([0-9]*\)$/\1/p' "$DIR/strace.log")
check_match "game: the pad opened once" "[0-9]+" "$gpio_fd"
reads=$(grep -c "^[0-9]* read($gpio_fd,0x[0-9a-f]*,4) = 4\$" "$DIR/strace.log")
[ "$reads" -gt "${#STEPS[@]}" ] || fail "game: the pad was read $reads times for ${#STEPS[@]} states"
check_calls

echo "== a missing picture: one line naming it, then the hand-off"
play missing-picture "" x.png
check_eq "missing-picture: no frame" 0 "$FLIPS"
check_match "missing-picture: one line naming it" "Could not load data/x\.png: [^"$'\n'"]+" "$(game_stderr)"
check_eq "missing-picture: the music messages" "$NO_DEVICE_MESSAGES" "$(cat "$DIR/stdout")"
check_no_audio_thread
check_handoff
check_calls

echo "== missing music: both messages in order on stdout, and the game plays until Start"
play missing-music "- START" zubMelody.wav
check_eq "missing-music: flips" 3 "$FLIPS"
check_frame 2 "pen 0 0" "bar 5"
check_eq "missing-music: the music messages" 'Mix_LoadMUS("music.mp3"): Couldn'"'"'t open '"'"'data/zubMelody.wav'"'"'
Mix_PlayMusic: Audio device hasn'"'"'t been opened' "$(cat "$DIR/stdout")"
check_no_audio_thread
check_eq "missing-music: nothing on stderr" "" "$(game_stderr)"
check_handoff
check_calls

finish
