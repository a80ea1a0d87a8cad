# The instructions of one call of one function under qemu-arm and tools/qemu-icount; sourced by tools/armel-count.sh and tools/gp2x-count.sh.
#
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
