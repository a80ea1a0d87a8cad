#!/bin/sh
# Regenerates every file of data/ into a temporary folder and fails if any byte differs from the committed one.
# Usage: assets_reproduce.sh MAKE_PICTURES MAKE_MUSIC FONT_DIR DATA_DIR
set -eu
pictures=$1
music=$2
fonts=$3
data=$4

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$pictures" "$out" "$fonts"
"$music" "$out/zubMelody.wav"

status=0
for made in $(cd "$out" && find . -type f | sed 's|^\./||' | sort); do
  name=$made
  if [ ! -f "$data/$name" ]; then
    echo "data/$name is missing"
    status=1
  elif ! cmp -s "$out/$name" "$data/$name"; then
    echo "data/$name differs from what the tools make now (cmake --build build --target assets)"
    status=1
  fi
done
for name in $(cd "$data" && find . -type f | sed 's|^\./||' | sort); do
  if [ ! -f "$out/$name" ]; then
    echo "data/$name is not made by the tools"
    status=1
  fi
done
if [ "$status" -eq 0 ]; then
  echo "every file of data/ is reproduced byte for byte"
fi
exit "$status"
