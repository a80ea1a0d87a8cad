#!/bin/sh
# Builds the console package and proves it under an ARMv4T emulator: whole-program checks, the rules' exhaustive comparison, a scripted game, its system calls.
#
# Usage: tools/gp2x-test.sh   (tools/test.sh runs it as its last stage)
#
# Everything is built by tools/gp2x-build.sh into build-gp2x/ (kept between
# runs); this stage's own files go to build-gp2x/test/. Every program runs
# under qemu-arm -cpu ti925t, an ARMv4T core like the console's ARM920T, on
# which any newer instruction raises SIGILL.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$ROOT/build-gp2x
OUT=$BUILD/test
START=$(date +%s)

step() { echo "== console: $*"; }
die() {
  echo "gp2x-test: $*" >&2
  exit 1
}

for tool in qemu-arm gdb-multiarch unzip arm-linux-gnueabi-objcopy; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/setup-debian.sh installs it)"
done

step "build (tools/gp2x-build.sh)"
sh tools/gp2x-build.sh || die "tools/gp2x-build.sh failed"
ELF=$BUILD/noughts.elf
ZIP=$BUILD/noughts-gp2x.zip
[ -f "$ELF" ] || die "the build left no $ELF"
[ -f "$ZIP" ] || die "the build left no $ZIP"
rm -rf "$OUT"
mkdir -p "$OUT"

step "the zip's entries"
# Exactly the program and the seven files the game loads, nothing else.
unzip -Z1 "$ZIP" | grep -v '/$' | sort >"$OUT/zip-entries.txt"
printf '%s\n' noughts/noughts.gpe noughts/data/bg.png noughts/data/pen.png noughts/data/x.png noughts/data/o.png \
  noughts/data/win.png noughts/data/loose.png noughts/data/zubMelody.wav | sort >"$OUT/zip-expected.txt"
if ! cmp -s "$OUT/zip-entries.txt" "$OUT/zip-expected.txt"; then
  echo "gp2x-test: noughts-gp2x.zip holds other files than the game and its data (< zip, > expected):" >&2
  diff "$OUT/zip-entries.txt" "$OUT/zip-expected.txt" >&2 || true
  exit 1
fi
unzip -q "$ZIP" -d "$OUT/unpacked"
for file in bg.png pen.png x.png o.png win.png loose.png zubMelody.wav; do
  cmp -s "data/$file" "$OUT/unpacked/noughts/data/$file" || die "noughts/data/$file in the zip is not data/$file"
done
GPE=$OUT/unpacked/noughts/noughts.gpe
[ -x "$GPE" ] || die "noughts/noughts.gpe in the zip is not executable"
if arm-linux-gnueabi-readelf -S "$GPE" | grep -q -e '\.symtab' -e '\.debug'; then
  die "noughts/noughts.gpe in the zip is not stripped"
fi
echo "zip: $(wc -l <"$OUT/zip-entries.txt") files as expected; noughts.gpe $(wc -c <"$GPE") bytes, stripped"

step "whole-program checks of noughts.elf, and of the zip's stripped noughts.gpe against it"
# The stripped program has no symbols to tell code from data: its headers are
# checked, and its loaded bytes must be the checked program's.
sh tools/gp2x-check-binary.sh "$ELF" "$GPE" || die "the program fails the whole-program checks"

step "the strace check refuses what it must"
sh tests/gp2x/strace_check_test.sh "$OUT/strace-check-test" || die "the strace check lets faults through"

step "the rules' exhaustive comparison under qemu-arm -cpu ti925t"
# Built by the console toolchain and refused if it fails the whole-program checks.
sh tests/gp2x/rules_check.sh "$BUILD" || die "the rules' exhaustive comparison failed"
qemu-arm -cpu ti925t -D "$OUT/rules-strace.log" -d strace "$BUILD/rules-check/rules_check" >/dev/null ||
  die "the rules' exhaustive comparison failed under -strace"
sh tests/gp2x/strace_check.sh "$OUT/rules-strace.log" >"$OUT/rules-strace-check.txt" 2>&1 ||
  { cat "$OUT/rules-strace-check.txt" >&2; die "rules_check made system calls the console does not have"; }

step "the game under qemu-arm -cpu ti925t: a scripted game, a missing picture, missing music, system calls"
bash tests/gp2x/game_test.sh "$ZIP" "$ELF" "$OUT/game" || die "the emulated console game failed (see $OUT/game)"

step "passed in $(($(date +%s) - START)) s"
