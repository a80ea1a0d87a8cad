#!/bin/bash
# The release refuses a zip left from another commit's build: zip_made_from (tools/lib.sh) against zips whose sources note names this commit, an older one, a dirty tree's, or none.
# Usage: release_zip_test.sh SOURCE_DIR OUT_DIR
set -u
SOURCE=$1 OUT=$2
. "$SOURCE/tests/outside/lib.sh"
# The name tools/lib.sh's messages start with, as in tools/release.sh's.
export NOUGHTS_SCRIPT=release

rm -rf "$OUT"
mkdir -p "$OUT/tree"
# A repository of its own, so the commits and the dirty tree are the test's.
git() { command git -C "$OUT/tree" -c user.name=test -c user.email=test@invalid "$@"; }
git init -q
echo one >"$OUT/tree/file"
git add file && git commit -q -m one
OLD=$(cd "$SOURCE" && . tools/lib.sh && source_commit "$OUT/tree")
echo two >"$OUT/tree/file"
git commit -q -am two
NOW=$(cd "$SOURCE" && . tools/lib.sh && source_commit "$OUT/tree")
if [ -z "$OLD" ] || [ "$OLD" = "$NOW" ]; then
  fail "source_commit gave '$OLD' and then '$NOW' for two commits"
  finish
fi

# A zip as the build scripts make one: noughts/licences/sources.txt holding
# the line they write.
make_zip() { # name note-line (empty: no sources.txt)
  local stage=$OUT/stage-$1
  mkdir -p "$stage/noughts/licences"
  echo "the game" >"$stage/noughts/readme.txt"
  [ -z "$2" ] || printf 'Linked in:\n  the game   Noughts 1.0, %s\n' "$2" >"$stage/noughts/licences/sources.txt"
  (cd "$stage" && zip -q -r "$OUT/$1.zip" noughts) || fail "zip could not make $1.zip"
}
make_zip current "source tree at commit $NOW"
make_zip stale "source tree at commit $OLD"
make_zip dirty "source tree at commit $NOW-dirty"
make_zip no-note ""
make_zip no-commit "source tree at an unknown place"
echo "not a zip" >"$OUT/broken.zip"

check() { # zip
  (cd "$SOURCE" && . tools/lib.sh && zip_made_from "$OUT/$1" "$NOW") 2>&1
}
# zip | the message it must be refused with (empty: accepted)
while IFS='|' read -r zip want; do
  got=$(check "$zip")
  status=$?
  if [ -z "$want" ]; then
    [ "$status" -eq 0 ] || fail "$zip was refused: $got"
  else
    if [ "$status" -eq 0 ]; then
      fail "$zip was accepted; it must be refused with: $want"
    elif [[ $got != "release: $OUT/$want" ]]; then
      fail "$zip was refused with '$got', not '$want'"
    fi
  fi
done <<EOF2
current.zip|
stale.zip|stale.zip was made from commit $OLD, not from $NOW, the commit checked out
dirty.zip|dirty.zip was made from commit $NOW-dirty, not from $NOW, the commit checked out
no-note.zip|no-note.zip holds no licences/sources.txt, so it names no commit it was made from
no-commit.zip|no-commit.zip's licences/sources.txt names no commit it was made from
broken.zip|broken.zip holds no licences/sources.txt, so it names no commit it was made from
missing.zip|missing.zip is missing
EOF2

# A dirty tree names itself so, and the zip its build leaves is refused by a
# clean checkout's release (release.sh refuses a dirty tree before it starts).
echo three >"$OUT/tree/file"
DIRTY=$(cd "$SOURCE" && . tools/lib.sh && source_commit "$OUT/tree")
check_eq "source_commit of a changed tree" "$NOW-dirty" "$DIRTY"
finish
