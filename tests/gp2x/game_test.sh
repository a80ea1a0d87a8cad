#!/bin/bash
# The console game from the zip under qemu-arm -cpu ti925t: a scripted game on a stand-in pad, a missing picture and missing music, each ending in the hand-off to the menu, and every run's system calls checked.
#
# Usage: game_test.sh ZIP ELF OUT
#   ZIP  noughts-gp2x.zip; its noughts/ folder is the game's working directory
#   ELF  the unstripped program the .gpe was stripped from (its symbols)
#   OUT  a folder of the test's own (emptied first)
#
# How the emulator is arranged, and why: tests/gp2x/game_lib.sh.
set -u
ZIP=$1 ELF=$2 OUT=$3
# shellcheck source=tests/gp2x/game_lib.sh
. "$(dirname "$0")/game_lib.sh"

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
play_steps game
check_run_end game frame-1.ppm expected-2.png "the frame before the computer's answer passes for the one after it"
check_no_audio_thread
# The pad stand-in was opened under the -L root and read at every poll, 4 bytes at a time.
gpio_fd=$(sed -n 's/^[0-9]* open("\/dev\/GPIO",O_RDONLY[^)]*) = \([0-9]*\)$/\1/p' "$DIR/strace.log")
check_match "game: the pad opened once" "[0-9]+" "$gpio_fd"
reads=$(grep -c "^[0-9]* read($gpio_fd,0x[0-9a-f]*,4) = 4\$" "$DIR/strace.log")
[ "$reads" -gt "${#STEPS[@]}" ] || fail "game: the pad was read $reads times for ${#STEPS[@]} states"
# No touchscreen here, as on the F-100: its open fails, and nothing is printed (above).
check_match "game: no touchscreen, its open refused" \
  "[0-9]+ open\(\"/dev/touchscreen/wm97xx\",O_RDONLY\|O_NONBLOCK[^)]*\) = -1 errno=2 .*" \
  "$(grep 'open("/dev/touchscreen/wm97xx"' "$DIR/strace.log")"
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
