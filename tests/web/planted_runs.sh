# The browser tests' planted faults run side by side: each fault's run in the background, two at a time, and their verdicts reported in the order planted. Sourced by tests/web/page_test.sh and load_test.sh, after tests/outside/lib.sh and tools/lib.sh, with OUT set.
# shellcheck shell=bash

PLANTED=$OUT/planted
rm -rf "$PLANTED"
mkdir -p "$PLANTED"
JOBS=${NOUGHTS_PAGE_JOBS:-2}
PLANTED_NAMES=""

# Runs COMMAND (fault_caught, as a rule) in the background once fewer than
# JOBS runs are going; its output is the fault's verdict, PLANTED/NAME.result.
launch() { # name command...
  local name=$1
  shift
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n
  done
  PLANTED_NAMES="$PLANTED_NAMES $name"
  "$@" >"$PLANTED/$name.result" 2>"$PLANTED/$name.errors" &
}

# Waits for every run and reports each verdict: a fault not caught fails.
report_planted() {
  wait
  local name
  for name in $PLANTED_NAMES; do
    if [ -s "$PLANTED/$name.result" ]; then
      cat "$PLANTED/$name.result"
    else
      fail "the planted fault '$name' was not caught: $(tail -n 1 "$PLANTED/$name.errors")"
    fi
  done
}
