#!/bin/bash
# The console game from the zip on a real ARM Linux kernel and an ARMv4T core (qemu-system-arm): the processor, the screen, the sound, the pad and the hand-off through the kernel's own devices, a session leader, no /dev/tty0, missing files.
#
# Usage: system_test.sh KERNEL DTB INITRAMFS DATA OUT
#   KERNEL DTB  the guest kernel (zImage) and the board's versatile-pb.dtb
#   INITRAMFS   the guest's /init and /usr/gp2x/gp2xmenu (tests/gp2x/system/)
#               and /card.img, a FAT image holding the zip's noughts/ folder,
#               which /init mounts at /mnt/sd as the console's SD card
#   DATA        the zip's noughts/data/ (frames are composed from its pictures,
#               the recorded sound is held against its tune)
#   OUT         a folder of the test's own (emptied first)
# NOUGHTS_SYSTEM_CPU replaces the processor (-cpu), to show that the
# processor check bites. NOUGHTS_SYSTEM_RUN=processor stops after the boot's
# processor checks, =handoff after the first screen and the hand-off of the
# first game: one boot each for tools/stages/gp2x-system.sh --prove-it-fails.
#
# How it is arranged:
# - qemu-system-arm -M versatilepb on qemu's ARMv4T core presented as an
#   ARM920T, 64 MB. The guest's /init (tests/gp2x/system/init.c) proves that
#   ARMv5 instructions end in SIGILL, mounts the card, then obeys commands on
#   the serial line: it starts the game as the menu does (chdir, exec, no SDL
#   variables), writes the pad word into /dev/GPIO (a regular file) and
#   answers once the game has read it, lists processes. Every exchange waits
#   for the guest's answer, with an upper bound.
# - The screen is read with the qemu monitor's screendump and held against
#   frames composed from the game's pictures (tests/outside/lib.sh), waiting
#   until it shows the frame or the bound passes.
# - The sound card's output is recorded by qemu into a WAV file and held
#   against the tune by tests/gp2x/system_sound.py.
# - The game's stand-in menu (/usr/gp2x/gp2xmenu) reports its pid, folder,
#   arguments and inherited files on the serial line.
set -u
KERNEL=$1 DTB=$2 INITRAMFS=$3 DATA=$4 OUT=$5
HERE=$(cd "$(dirname "$0")" && pwd)
CPU=${NOUGHTS_SYSTEM_CPU:-ti925t,midr=0x41129200}

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
. "$HERE/../outside/lib.sh"
trap stop_started EXIT
require_tools qemu-system-arm /usr/bin/python3 convert compare
FIGURES=$OUT/figures.txt
: >"$FIGURES"

# The pad's button numbers, from the user-mode test's pad driver.
BUTTON_TABLE=$(/usr/bin/python3 -c '
import ast, sys
tree = ast.parse(open(sys.argv[1]).read())
for node in tree.body:
    if isinstance(node, ast.Assign) and node.targets[0].id == "BUTTONS":
        for name, bit in ast.literal_eval(node.value).items():
            print(name, bit)
' "$HERE/pad_driver.py")
[ -n "$BUTTON_TABLE" ] || { fail "cannot read the buttons of $HERE/pad_driver.py"; finish; }
pad_word() { # state: "-" or NAME+NAME...
  local word=0 name bit
  if [ "$1" != "-" ]; then
    for name in ${1//+/ }; do
      bit=$(awk -v n="$name" '$1 == n { print $2 }' <<<"$BUTTON_TABLE")
      [ -n "$bit" ] || { fail "no button $name"; return 1; }
      word=$((word | 1 << bit))
    done
  fi
  printf '%08x' "$word"
}

# ---------------------------------------------------------------- the guest

# boot NAME: starts the guest with its serial line and monitor on FIFOs in
# $OUT/NAME, and waits for its /init to be ready.
boot() {
  NAME=$1
  RUN=$OUT/$NAME
  mkdir -p "$RUN"
  mkfifo "$RUN/serial.in" "$RUN/serial.out" "$RUN/monitor.in" "$RUN/monitor.out"
  timeout -k 5 900 qemu-system-arm -M versatilepb -cpu "$CPU" -m 64 \
    -kernel "$KERNEL" -dtb "$DTB" -initrd "$INITRAMFS" -append "console=ttyAMA0 video=320x240M" \
    -display none -serial "pipe:$RUN/serial" -monitor "pipe:$RUN/monitor" \
    -audiodev "wav,id=sound,path=$RUN/sound.wav,out.frequency=44100,out.channels=2,out.format=s16" \
    -device ES1370,audiodev=sound -no-reboot \
    >"$RUN/qemu.log" 2>&1 &
  QEMU=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $QEMU"
  # Unbuffered readers: each line is in the log as soon as it is sent.
  cat "$RUN/serial.out" >"$RUN/serial.log" &
  PIDS_TO_STOP="$PIDS_TO_STOP $!"
  cat "$RUN/monitor.out" >"$RUN/monitor.log" &
  PIDS_TO_STOP="$PIDS_TO_STOP $!"
  # Read and write: opening never waits for qemu.
  exec {SERIAL}<>"$RUN/serial.in" {MONITOR}<>"$RUN/monitor.in"
  MARK=0
  if ! wait_serial '^init: ready$' 120; then
    fail "$NAME: the guest did not come up within 120 s (see $RUN/serial.log, $RUN/qemu.log)"
    tail -n 20 "$RUN/serial.log" "$RUN/qemu.log" >&2
    finish
  fi
}

# Ends the guest through its monitor (qemu then closes the WAV file).
shut_down() {
  printf 'quit\n' >&"$MONITOR"
  wait_for_exit "$QEMU" 60 || fail "$NAME: qemu did not quit within 60 s"
  exec {SERIAL}>&- {MONITOR}>&-
}

serial_lines() { tail -n "+$((MARK + 1))" "$RUN/serial.log" | tr -d '\r'; }

# Waits up to $2 seconds for a line matching $1 among the lines since MARK; the line in LINE.
wait_serial() { # regex seconds
  local until=$((SECONDS + $2))
  while :; do
    LINE=$(serial_lines | grep -E -m 1 -- "$1")
    [ -z "$LINE" ] || return 0
    [ "$SECONDS" -lt "$until" ] && kill -0 "$QEMU" 2>/dev/null || return 1
    sleep 0.1
  done
}

# guest SECONDS COMMAND...: sends a command to /init and waits for its answer;
# the lines it printed meanwhile in ANSWER.
guest() {
  local seconds=$1
  shift
  MARK=$(wc -l <"$RUN/serial.log")
  printf '%s\n' "$*" >&"$SERIAL"
  if ! wait_serial "^init: done $1\$" "$seconds"; then
    fail "$NAME: the guest did not finish '$*' within $seconds s (see $RUN/serial.log)"
    ANSWER=""
    return 1
  fi
  ANSWER=$(serial_lines | sed '/^init: done /q')
}

# pad STATE: the pad word, answered once the game has read it.
pad() {
  guest 30 pad "$(pad_word "$1")" || return 1
  # Without inotify the guest cannot tell when the game read the pad: every
  # screen after would be compared unsynchronised, so nothing more is proved.
  if grep -q '^init: no inotify' <<<"$ANSWER"; then
    fail "$NAME: the guest kernel has no inotify ($(grep -m 1 '^init: no inotify' <<<"$ANSWER")), so the pad states cannot wait for the game's reads: stopping (CONFIG_INOTIFY_USER in tests/gp2x/system/kernel.config)"
    finish
  fi
  if grep -q 'not read' <<<"$ANSWER"; then
    fail "$NAME: the game did not read the pad state $1"
  fi
  alive
}

# Start: the game goes, so nothing waits for it to read the pad.
press_start() {
  guest 30 pad "$(pad_word START)" nowait
}

# start MODE NAME: starts the game; GAME is its pid, LEADER its session
# leader's (GAME itself as a session leader), FIRST_FRAME_MS the time from
# its exec to its first frame (empty without one).
start() {
  guest 120 start "$1" "$2" || finish
  START_MARK=$MARK
  GAME=$(sed -n 's/^init: started pid \([0-9]*\) as .*/\1/p' <<<"$ANSWER")
  LEADER=$(sed -n 's/^init: started pid .*, session \([0-9]*\)$/\1/p' <<<"$ANSWER")
  FIRST_FRAME_MS=$(sed -n 's/^init: first frame \([0-9]*\) ms after exec$/\1/p' <<<"$ANSWER")
  [ -n "$GAME" ] || { fail "$NAME: the game did not start: $ANSWER"; finish; }
  # A game that died before its first frame (SIGHUP, for instance) is reported at once.
  alive
}

# Ends the run: the menu in the game's process, and the session's leader.
end_run() {
  guest 10 kill "$GAME"
  [ "$LEADER" = "$GAME" ] || guest 10 kill "$LEADER"
}

# Whether the game's process still lives (ended lines since its start); fails otherwise.
alive() {
  local ended
  ended=$(tail -n "+$((START_MARK + 1))" "$RUN/serial.log" | tr -d '\r' | grep -E "^init: pid $GAME (ended|exited)")
  [ -z "$ended" ] && return 0
  fail "$NAME: the game's process is gone: $ended"
  return 1
}

# The lines of a file in the guest.
guest_file() {
  guest 30 cat "$1" || return 1
  sed -n 's/^cat: //p' <<<"$ANSWER"
}

# ---------------------------------------------------------------- the screen

SCREENDUMP_BYTES=$((15 + 320 * 240 * 3))
# The monitor answers in order: the screen is saved once the file has its size.
screendump() { # file
  local until=$((SECONDS + 20))
  rm -f "$1"
  printf 'screendump %s\n' "$1" >&"$MONITOR"
  while [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -lt "$SCREENDUMP_BYTES" ]; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.05
  done
}

# Waits up to 60 s for the screen to show the frame composed of the items.
expect_screen() { # name item...
  local name=$1
  shift
  local expected="$RUN/expected-$name.png" shot="$RUN/shot-$name.ppm" count=none until=$((SECONDS + 60))
  compose_frame "$expected" "$@"
  while [ "$SECONDS" -lt "$until" ]; do
    if screendump "$shot"; then
      if shows_frame "$shot" "$expected"; then
        echo "$NAME: screen $name as composed ($FRAME_DIFFERENCE pixels differ)"
        return 0
      fi
      count=$FRAME_DIFFERENCE
    fi
    sleep 0.2
  done
  fail "$NAME: screen $name: $count pixels differ from the frame composed of ${*} (see $shot and $expected)"
  return 1
}

# ---------------------------------------------------------------- the hand-off

# After Start: the stand-in menu replaced the game's process (same pid, in
# /usr/gp2x, no arguments, no SDL variables), inherited no file of the game
# but the standard streams (the sound device above all), and
# no process of the game is left beside it (the pids allowed: 1, the menu and
# the session's leader).
check_handoff() {
  local allowed=" 1 $GAME $LEADER " report others until
  if ! wait_serial '^menu: listed$' 60; then
    fail "$NAME: the menu did not start within 60 s of Start (see $RUN/serial.log)"
    return
  fi
  report=$(serial_lines | grep '^menu: ')
  check_eq "$NAME: how the menu was started" \
    "menu: pid=$GAME cwd=/usr/gp2x argc=1 argv0=/usr/gp2x/gp2xmenu sdl-variables=0" "$(head -n 1 <<<"$report")"
  if grep -q '=/dev/dsp$' <<<"$report"; then
    fail "$NAME: the sound device was still open at the exec: the menu inherited it"
    grep '=/dev/dsp$' <<<"$report" >&2
  fi
  # The menu keeps running: it may hold none of the game's files (the screen,
  # the pad, the terminal, the tune on the card), only the standard streams.
  if grep -E '^menu: fd ([3-9]|[1-9][0-9]+)=' <<<"$report" >&2; then
    fail "$NAME: the menu inherited the game's files (above) through the exec"
  fi
  # Nothing of the game may stay: no other process, none holding the sound
  # device or a file on the card. Waited for, up to 10 s.
  until=$((SECONDS + 10))
  while :; do
    guest 30 ps || return
    others=$({
      grep '^ps: ' <<<"$ANSWER" | awk -v allowed="$allowed" '{ split($2, p, "="); if (index(allowed, " " p[2] " ") == 0) print }'
      grep '^ps: ' <<<"$ANSWER" | grep -v "^ps: pid=$GAME " | grep -E 'exe=/mnt/sd|=/dev/dsp(,|$)|=/mnt/sd/'
    } | sort -u)
    if [ -z "$others" ] || [ "$SECONDS" -ge "$until" ]; then
      break
    fi
    sleep 0.2
  done
  if [ -n "$others" ]; then
    fail "$NAME: processes of the game outlived the hand-off:"
    echo "$others" >&2
  fi
  grep "^ps: pid=$GAME " <<<"$ANSWER" | grep -q 'exe=/usr/gp2x/gp2xmenu ' ||
    fail "$NAME: pid $GAME is not the menu after the hand-off"
}

# ---------------------------------------------------------------- runs

echo "== the scripted game: the processor, screen, pad, sound at two volumes, hand-off"
boot game
log=$(tr -d '\r' <"$RUN/serial.log")
check_match "game: the kernel's processor" '.*CPU: ARM920T \[41129200\] revision 0 \(ARMv4T\).*' "$(grep -m 1 'CPU: ' <<<"$log")"
check_eq "game: the processor refuses ARMv5 instructions and runs ARMv4T's bx" \
  "init: cpu clz SIGILL
init: cpu ldrd SIGILL
init: cpu blx SIGILL
init: cpu bx runs" "$(grep '^init: cpu ' <<<"$log")"
check_eq "game: the screen device" "init: fb0 320x240, 16 bits, 640 bytes a line, red 11/5 green 5/6 blue 0/5" \
  "$(grep '^init: fb0 ' <<<"$log")"
check_eq "game: setting up" "" "$(grep -E '^init: (no |cannot )' <<<"$log")"
if [ "${NOUGHTS_SYSTEM_RUN:-all}" = processor ]; then
  shut_down
  finish
fi
start ctty game
echo "first_frame_ms=$FIRST_FRAME_MS" >>"$FIGURES"
check_match "game: the time from exec to the first frame" '[0-9]+' "$FIRST_FRAME_MS"
if [ "${NOUGHTS_SYSTEM_RUN:-all}" = handoff ]; then
  expect_screen 0 "pen 0 0" "bar 5"
  press_start
  check_handoff
  shut_down
  finish
fi

WAV_RATE_BYTES=$((44100 * 4))
sound_bytes() { stat -c %s "$RUN/sound.wav" 2>/dev/null || echo 0; }
# Holds a volume level until the card has played $1 more seconds of it.
hold_sound() { # seconds
  local from until=$((SECONDS + 120))
  from=$(sound_bytes)
  while [ $(($(sound_bytes) - from)) -lt $(($1 * WAV_RATE_BYTES)) ]; do
    if [ "$SECONDS" -ge "$until" ]; then
      fail "$NAME: the sound card played less than $1 s in 120 s"
      return 1
    fi
    sleep 0.2
  done
}

# One row per pad state: the state, then what the screen must show once the
# game has read it ("|" between compose_frame items). Columns, then rows; the
# pen starts top-left, the volume at 5.
STEPS=(
  "A              |x 0 0|o 0 1|pen 0 0|bar 5"
  "-              |x 0 0|o 0 1|pen 0 0|bar 5"
  "VOLDOWN        |x 0 0|o 0 1|pen 0 0|bar 4"
  "-              |x 0 0|o 0 1|pen 0 0|bar 4"
  "DOWN           |x 0 0|o 0 1|pen 0 1|bar 4"
  "-              |x 0 0|o 0 1|pen 0 1|bar 4"
  "DOWN           |x 0 0|o 0 1|pen 0 2|bar 4"
  "B              |x 0 0|o 0 1|x 0 2|o 1 0|pen 0 2|bar 4"
  "UPRIGHT        |x 0 0|o 0 1|x 0 2|o 1 0|pen 1 1|bar 4"
  "STICK          |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 1 1|bar 4"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 1 1|bar 4"
  "UPRIGHT        |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 2 0|bar 4"
  "UPRIGHT+VOLUP  |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 2 0|bar 5"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|pen 2 0|bar 5"
  "Y              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
  "-              |x 0 0|o 0 1|x 0 2|o 1 0|x 1 1|o 1 2|x 2 0|win|bar 5"
)
# 1: an X and the computer's answer; 3: volume down, held 4 s of sound; 5-8:
# moves, then B places (the release of Down and the press of B in one
# change); 9-10: the diagonal up-right, the stick press places; 12-13:
# up-right again, volume up while it is held (no repeat of the move), held 4 s
# of sound; 15: Y completes the diagonal line: the won game's banner.
expect_screen 0 "pen 0 0" "bar 5"
hold_sound 4
n=1
for step in "${STEPS[@]}"; do
  state=${step%%|*}
  state=${state%% *}
  IFS='|' read -r -a items <<<"${step#*|}"
  pad "$state"
  expect_screen "$n" "${items[@]}"
  case $state in *VOL*) hold_sound 4 ;; esac
  n=$((n + 1))
done
# A comparison that could not tell these apart would prove nothing.
count=$(differing_pixels "$RUN/shot-0.ppm" "$RUN/expected-1.png")
[ "$count" -gt 200 ] 2>/dev/null || fail "game: the first screen passes for the one after the first move"
count=$(differing_pixels "$RUN/shot-3.ppm" "$RUN/expected-2.png")
[ "$count" -gt 0 ] 2>/dev/null || fail "game: volume 4's screen passes for volume 5's"
# The game's peak resident memory while the music plays.
guest 30 ps
hwm=$(grep "^ps: pid=$GAME " <<<"$ANSWER" | sed -n 's/.* hwm=\([0-9]*\) .*/\1/p')
echo "vmhwm_kb=$hwm" >>"$FIGURES"
if [ -z "$hwm" ] || [ "$hwm" -gt 2048 ]; then
  fail "game: peak resident memory ${hwm:-unknown} kB, more than 2 MB"
fi
press_start
check_handoff
check_eq "game: nothing on stdout" "" "$(guest_file /tmp/game.out)"
check_eq "game: nothing on stderr" "" "$(guest_file /tmp/game.err)"
shut_down
echo "== the recorded sound: the tune without gaps, at volume 5, 4, then 5"
# The music starts at the mixer's full volume; the game's first idle step sets level 5.
/usr/bin/python3 "$HERE/system_sound.py" "$DATA/zubMelody.wav" "$RUN/sound.wav" full 5 4 5 >"$RUN/sound.txt" 2>&1 ||
  fail "game: the recorded sound is not the tune at the volumes set (see $RUN/sound.txt)"
cat "$RUN/sound.txt"

echo "== a session leader, missing files, no /dev/tty0"
boot others
# As a session leader without a controlling terminal: fbcon must not make a
# virtual terminal its controlling terminal, or its detach hangs the game up.
start session leader
expect_screen leader-0 "pen 0 0" "bar 5"
pad DOWN
expect_screen leader-1 "pen 0 1" "bar 5"
press_start
check_handoff
check_eq "leader: nothing on stderr" "" "$(guest_file /tmp/leader.err)"
end_run

# A missing picture: one line naming it, no frame, the hand-off.
guest 10 mv /mnt/sd/noughts/data/x.png /mnt/sd/noughts/data/x.away
start ctty picture
check_eq "picture: no frame" "" "$FIRST_FRAME_MS"
check_handoff
check_match "picture: one line naming it" "Could not load data/x\.png: [^"$'\n'"]+" "$(guest_file /tmp/picture.err)"
check_eq "picture: nothing on stdout" "" "$(guest_file /tmp/picture.out)"
end_run
guest 10 mv /mnt/sd/noughts/data/x.away /mnt/sd/noughts/data/x.png

# Missing music: both messages in order on stdout, and the game plays on until Start.
guest 10 mv /mnt/sd/noughts/data/zubMelody.wav /mnt/sd/noughts/data/zubMelody.away
start ctty music
expect_screen music-0 "pen 0 0" "bar 5"
pad A
expect_screen music-1 "x 0 0" "o 0 1" "pen 0 0" "bar 5"
press_start
check_handoff
# As the desktop build's tests hold them: both lines, in order, each with a reason.
check_match "music: the music messages" 'Mix_LoadMUS\("music\.mp3"\): [^'$'\n'']+'$'\n''Mix_PlayMusic: [^'$'\n'']+' \
  "$(guest_file /tmp/music.out)"
check_eq "music: nothing on stderr" "" "$(guest_file /tmp/music.err)"
end_run
guest 10 mv /mnt/sd/noughts/data/zubMelody.away /mnt/sd/noughts/data/zubMelody.wav

# Without /dev/tty0: fbcon finds no virtual terminal to query and goes on.
guest 10 notty0
start ctty notty0
expect_screen notty0-0 "pen 0 0" "bar 5"
pad RIGHT
expect_screen notty0-1 "pen 1 0" "bar 5"
press_start
check_handoff
check_eq "notty0: nothing on stderr" "" "$(guest_file /tmp/notty0.err)"
end_run

# An F-200: the guest's FIFO at /dev/touchscreen/wm97xx, and a tap script.
# Raw readings under the default calibration: (1458, 2046) is the middle
# cell's middle, (718, 3138) the top-left one's, (718, 954) the bottom-left
# one's (tests/gp2x/touch_test.sh).
guest 10 touchscreen
start ctty touch
expect_screen touch-0 "pen 0 0" "bar 5"
tap_script=(
  "touch 1458 2046 3|-"
  "release|-"
  "touch 718 3138 3|-"
  "release|x 0 0|o 0 1|pen 0 0|bar 5"
  "touch 718 954 3|-"
  "release|x 0 0|o 0 1|pen 0 2|bar 5"
)
# A touch before the first release is not believed (believed, it would move
# the pen to the middle, and the next tap would not place), its release arms
# the screen; a tap on the pen's cell places, one on another cell moves the pen.
# Each line is done once the game has read its samples; a release's frame is
# then waited for.
n=1
for line in "${tap_script[@]}"; do
  read -r -a command <<<"${line%%|*}"
  guest 30 "${command[@]}"
  if grep -q 'not read\|cannot\|no touchscreen' <<<"$ANSWER"; then
    fail "touch: the guest's touchscreen: $ANSWER"
  fi
  alive
  if [ "${line#*|}" != "-" ]; then
    IFS='|' read -r -a items <<<"${line#*|}"
    expect_screen "touch-$n" "${items[@]}"
  fi
  n=$((n + 1))
done
press_start
check_handoff
check_eq "touch: nothing on stderr" "" "$(guest_file /tmp/touch.err)"
check_eq "touch: nothing on stdout" "" "$(guest_file /tmp/touch.out)"
shut_down

cat "$FIGURES"
finish
