#!/bin/bash
# The planted-fault runner every stage's --prove-it-fails stands on (plant_fault and fault_caught in tools/lib.sh): a fault that passes its check, fails for another reason, or no longer applies must never count as caught; and a stage's kept proof (proof_key, proof_kept) holds only for the same tree and built files.
# Usage: planted_faults_test.sh SOURCE_DIR OUT_DIR
set -u
SOURCE=$1 OUT=$2
. "$SOURCE/tests/outside/lib.sh"
export NOUGHTS_SCRIPT=planted-faults
rm -rf "$OUT"
mkdir -p "$OUT"

# A check's stand-in: prints its arguments as lines, then ends with status $1.
check_says() { # status line...
  local status=$1
  shift
  printf '%s\n' "$@"
  return "$status"
}
export -f check_says

# fault_caught's arguments (before "--"), the stand-in's status and lines, the
# status wanted, and what its output (stdout and stderr) must hold.
run_case() { # description want-status want-text arguments...
  local description=$1 want_status=$2 want_text=$3
  shift 3
  local got status
  got=$(cd "$SOURCE" && . tools/lib.sh && fault_caught fault "$OUT/fault.out" "$@" 2>&1)
  status=$?
  check_eq "$description: status" "$want_status" "$status"
  [[ $got == *"$want_text"* ]] || fail "$description: the output '$got' does not hold '$want_text'"
}
run_case "the message among the lines" 0 "planted fault 'fault' caught: FAIL: two things" \
  "FAIL: two" -- check_says 1 "FAIL: two things" "FAIL: three"
run_case "the check passes" 1 "the planted fault 'fault' passed its check" \
  "FAIL: two" -- check_says 0 "FAIL: two things"
run_case "a failure without the message" 1 "the planted fault 'fault' failed without 'FAIL: four'" \
  "FAIL: four" -- check_says 1 "FAIL: two things"
run_case "one of two messages missing" 1 "failed without 'FAIL: five'" \
  "FAIL: two" "FAIL: five" -- check_says 1 "FAIL: two things"
run_case "every message, each reported" 0 "planted fault 'fault' caught: FAIL: three" \
  "FAIL: two" "FAIL: three" -- check_says 1 "FAIL: two things" "FAIL: three"
run_case "--alone with another failure" 1 "also failed for other reasons: FAIL: three" \
  --alone "FAIL: two" -- check_says 1 "FAIL: two things" "FAIL: three"
run_case "--alone, every failure expected" 0 "planted fault 'fault' caught: FAIL: two things" \
  --alone "FAIL: two" -- check_says 1 "FAIL: two things" "all else passed"
run_case "-E: an extended regular expression" 0 "caught: FAIL: frame 12 differs" \
  -E '^FAIL: frame [0-9]+ differs$' -- check_says 1 "FAIL: frame 12 differs"
run_case "-E: anchored, not found" 1 "failed without" \
  -E '^FAIL: frame [0-9]+$' -- check_says 1 "FAIL: frame 12 differs"
run_case "fixed strings keep their brackets and dots" 0 "caught: [  FAILED  ] Picture.Cut (3 ms)" \
  "[  FAILED  ] Picture.Cut" -- check_says 1 "[  FAILED  ] Picture.Cut (3 ms)"
run_case "a fixed string's dot is no wildcard" 1 "failed without 'FAIL: a.c'" \
  "FAIL: a.c" -- check_says 1 "FAIL: abc"
run_case "no message given" 1 "usage: fault_caught" \
  -- check_says 1 "FAIL: abc"

# plant_fault: the file changed in place, or a fault that no longer applies.
printf 'int x = (width - 320) / 2;\nreturn x;\n' >"$OUT/source.c"
plant_case() { # description want-status want-file want-text sed-arguments...
  local description=$1 want_status=$2 want_file=$3 want_text=$4 got status
  shift 4
  cp "$OUT/source.c" "$OUT/planted.c"
  got=$(cd "$SOURCE" && . tools/lib.sh && plant_fault fault "$OUT/planted.c" "$@" 2>&1)
  status=$?
  check_eq "$description: status" "$want_status" "$status"
  check_eq "$description: the file" "$want_file" "$(cat "$OUT/planted.c")"
  [[ $got == *"$want_text"* ]] || fail "$description: the output '$got' does not hold '$want_text'"
  [ ! -e "$OUT/planted.c.unplanted" ] || fail "$description: the unplanted copy was left behind"
}
plant_case "a basic sed script" 0 $'int x = (width - 320) / 2 + 1;\nreturn x;' "" \
  's|^int x = (width - 320) / 2;$|int x = (width - 320) / 2 + 1;|'
plant_case "-E passed on to sed" 0 $'int x = (width - 320) / 2;\nreturn -x;' "" \
  's/^return (x);$/return -\1;/' -E
plant_case "a script that changes nothing" 1 $'int x = (width - 320) / 2;\nreturn x;' \
  "the fault 'fault' no longer applies: its sed script changes nothing in $OUT/planted.c" 's/width - 240/width/'

# The kept proof: kept for the same tree and built files only. A stale proof
# kept after a change would skip the faults that show the checks still bite.
REPO=$OUT/repo
mkdir -p "$REPO/built"
git -C "$REPO" init -q
printf 'int x;\n' >"$REPO/game.c"
printf 'bytes\n' >"$REPO/built/game.zip"
git -C "$REPO" add game.c
git -C "$REPO" -c user.name=test -c user.email=test@localhost commit -q -m first
key() { (cd "$REPO" && . "$SOURCE/tools/lib.sh" && proof_key built); }
kept() { (cd "$REPO" && . "$SOURCE/tools/lib.sh" && proof_kept "$OUT/proof" "$1"); }
FIRST_KEY=$(key)
[ ${#FIRST_KEY} -eq 64 ] || fail "proof_key: '$FIRST_KEY' is no sha256"
kept "$FIRST_KEY" && fail "proof_kept: a proof never made was kept"
(. "$SOURCE/tools/lib.sh" && proof_made "$OUT/proof" "$FIRST_KEY")
kept "$FIRST_KEY" || fail "proof_kept: the proof made on the same key was not kept"
check_eq "the same tree and files, the same key" "$FIRST_KEY" "$(key)"
NOUGHTS_PROVE_AGAIN=1 kept "$FIRST_KEY" && fail "proof_kept: kept though NOUGHTS_PROVE_AGAIN is set"
printf 'other bytes\n' >"$REPO/built/game.zip"
[ "$(key)" != "$FIRST_KEY" ] || fail "proof_key: a built file changed, the key did not"
printf 'bytes\n' >"$REPO/built/game.zip"
printf 'int y;\n' >"$REPO/game.c"
[ "$(key)" != "$FIRST_KEY" ] || fail "proof_key: a tracked file changed and not committed, the key did not"
git -C "$REPO" -c user.name=test -c user.email=test@localhost commit -q -a -m second
[ "$(key)" != "$FIRST_KEY" ] || fail "proof_key: a new commit's tree, the key did not change"
mkdir -p "$OUT/no-git"
check_eq "outside a checkout, no key" "" "$(cd "$OUT/no-git" && export GIT_CEILING_DIRECTORIES=$OUT && . "$SOURCE/tools/lib.sh" && proof_key)"
(. "$SOURCE/tools/lib.sh" && proof_made "$OUT/proof" "")
kept "" && fail "proof_kept: an empty key was kept"
finish
