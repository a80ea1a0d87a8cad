# The ARM instruction counts of the reply and frame drivers in bench/ under qemu-arm and tools/qemu-icount; sourced by tools/armel-count.sh and tools/gp2x-count.sh.
# shellcheck shell=sh
#
# The two scripts differ only in their builds (compiler, C library, SDL) and
# in the emulated CPU; the drivers, the warnings and the counts are these.

# count_call PLUGIN OUT FUNCTION CALL QEMU-ARGUMENT...
#   PLUGIN  the built plugin (libicount.so)   OUT  a folder for its report
#   prints the instructions of the CALL-th call of FUNCTION in the program that
#   qemu-arm QEMU-ARGUMENT... runs under SDL's dummy video driver, or fails.
count_call() {
  plugin=$1 out=$2 function=$3 call=$4
  shift 4
  # A report left by an earlier run must not pass for this one's.
  rm -f "$out/icount.txt"
  SDL_VIDEODRIVER=dummy qemu-arm -plugin "$plugin,func=$function,out=$out/icount.txt" "$@" >/dev/null
  result=$(sed -n "s/^icount: $function call $call: \([0-9]*\) instructions\$/\1/p" "$out/icount.txt" 2>/dev/null)
  [ -n "$result" ] || { echo "count: no count for call $call of $function in $*" >&2; return 1; }
  echo "$result"
}

# build_count_drivers COMPILER [OPTION...]
#   compiles bench/reply_cost.cpp into OUT/reply_cost and bench/arm_frame_cost.cpp
#   into OUT/arm_frame_cost with the game's optimisation and warnings, linked
#   with RULES_LIB and SHELL_LIB (the build's game libraries) and SDL_FLAGS
#   (its SDL, SDL_image and SDL_mixer); OUT, RULES_LIB, SHELL_LIB and SDL_FLAGS
#   are the caller's variables.
# The game's optimisation and warnings, for every driver.
COUNT_FLAGS="-O2 -g -DNDEBUG -Wall -Wextra -Wpedantic -Wshadow -Werror -Irules -Ishell -Ibench"

build_count_drivers() {
  flags=$COUNT_FLAGS
  # shellcheck disable=SC2086 # flags and SDL_FLAGS are lists of options
  "$@" $flags -o "$OUT/reply_cost" bench/reply_cost.cpp bench/reference_search.cpp "$RULES_LIB"
  # shellcheck disable=SC2086
  "$@" $flags -o "$OUT/arm_frame_cost" bench/arm_frame_cost.cpp bench/frame_scene.cpp \
    "$SHELL_LIB" "$RULES_LIB" $SDL_FLAGS
}

# count_costs PLUGIN QEMU-ARGUMENT...
#   prints the table's rows for the drivers built in OUT, counted with PLUGIN
#   under qemu-arm QEMU-ARGUMENT... (-L SYSROOT, -cpu ti925t):
#   the costliest reply by the game's search and by the reference search, and
#   one frame of each scene after a warm-up frame.
count_costs() {
  plugin=$1
  shift
  reply=$(count_call "$plugin" "$OUT" chooseMove 1 "$@" "$OUT/reply_cost" fast)
  straightforward=$(count_call "$plugin" "$OUT" straightforwardChoose 1 "$@" "$OUT/reply_cost" straightforward)
  echo "| costliest reply, the game's search (chooseMove, one X at index 1) | $reply |"
  echo "| the same reply, straightforward reference search | $straightforward |"
  for scene in opening full won lost; do
    frame=$(count_call "$plugin" "$OUT" drawFrame 2 "$@" "$OUT/arm_frame_cost" data "$scene")
    echo "| one frame, $scene (drawFrame, after one warm-up frame) | $frame |"
  done
}
