#!/bin/sh
# Builds the console package and proves it under an ARMv4T emulator: the zip's contents, whole-program checks, the rules' exhaustive comparison, a scripted game, its system calls, and that each check bites.
#
# Usage: tools/stages/gp2x-user.sh   (tools/test.sh runs it after the armel stage and before
#   tools/stages/gp2x-system.sh, its last)
#
# Everything is built by tools/gp2x-build.sh into build-gp2x/ (kept between
# runs); this stage's own files go to build-gp2x/test/. Every program runs
# under qemu-arm -cpu ti925t, an ARMv4T core like the console's ARM920T, on
# which any newer instruction raises SIGILL.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)
BUILD=$ROOT/build-gp2x
OUT=$BUILD/test
START=$(date +%s)

step() { echo "== console: $*"; }

need_tools qemu-arm gdb-multiarch unzip arm-linux-gnueabi-objcopy

step "build (tools/gp2x-build.sh)"
sh tools/gp2x-build.sh || die "tools/gp2x-build.sh failed"
ELF=$BUILD/noughts.elf
ZIP=$BUILD/noughts-gp2x.zip
[ -f "$ELF" ] || die "the build left no $ELF"
[ -f "$ZIP" ] || die "the build left no $ZIP"
rm -rf "$OUT"
mkdir -p "$OUT"

step "the zip's entries"
# Exactly these files, nothing else: the program, the player's readme, the
# seven files the game loads, and the licences with the note on sources.
unzip -Z1 "$ZIP" | grep -v '/$' | sort >"$OUT/zip-entries.txt"
DATA_FILES="bg.png pen.png x.png o.png win.png loose.png zubMelody.wav"
LICENCE_FILES="noughts/LICENSE sources.txt uClibc-ng/COPYING.LIB uClibc-ng/copyright libgcc/copyright
  zlib/LICENSE zlib/copyright libpng/LICENSE libpng/copyright SDL/COPYING SDL/copyright
  SDL_mixer/COPYING SDL_mixer/copyright"
{
  echo noughts/noughts.gpe
  echo noughts/readme.txt
  for file in $DATA_FILES; do echo "noughts/data/$file"; done
  for file in $LICENCE_FILES; do echo "noughts/licences/$file"; done
} | sort >"$OUT/zip-expected.txt"
if ! cmp -s "$OUT/zip-entries.txt" "$OUT/zip-expected.txt"; then
  diff "$OUT/zip-entries.txt" "$OUT/zip-expected.txt" >&2 || true
  die "noughts-gp2x.zip holds other files than expected (above: < zip, > expected)"
fi
unzip -q "$ZIP" -d "$OUT/unpacked"
Z=$OUT/unpacked/noughts
for file in $DATA_FILES; do
  cmp -s "data/$file" "$Z/data/$file" || die "noughts/data/$file in the zip is not data/$file"
done
GPE=$Z/noughts.gpe
[ -x "$GPE" ] || die "noughts/noughts.gpe in the zip is not executable"
if arm-linux-gnueabi-readelf -S "$GPE" | grep -q -e '\.symtab' -e '\.debug'; then
  die "noughts/noughts.gpe in the zip is not stripped"
fi
# The readme is the one CMake made, with the project's version.
VERSION=$(sed -n 's/^project(noughts VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$VERSION" ] || die "no version in CMakeLists.txt's project()"
cmp -s "$BUILD/game/gp2x/readme.txt" "$Z/readme.txt" || die "noughts/readme.txt is not the game build's gp2x/readme.txt"
head -1 "$Z/readme.txt" | grep -q -F "Noughts $VERSION for the GP2X" || die "noughts/readme.txt does not name version $VERSION"
for topic in START SELECT noughts.gpe licences/sources.txt "noughts-$VERSION.tar.xz"; do
  grep -q -F "$topic" "$Z/readme.txt" || die "noughts/readme.txt says nothing of $topic"
done
# The licence texts are those of the sources built; the note on sources holds
# versions.txt whole, and names every source package with its version.
cmp -s LICENSE "$Z/licences/noughts/LICENSE" || die "noughts/licences/noughts/LICENSE is not the project's LICENSE"
for file in $LICENCE_FILES; do
  case $file in noughts/* | sources.txt) continue ;; esac
  cmp -s "$BUILD/licences/$file" "$Z/licences/$file" || die "noughts/licences/$file is not the built source's $file"
done
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$Z/licences/SDL/COPYING" || die "SDL's licence text is not the LGPL"
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$Z/licences/uClibc-ng/COPYING.LIB" || die "uClibc-ng's licence text is not the LGPL"
head -n "$(wc -l <"$BUILD/versions.txt")" "$Z/licences/sources.txt" | cmp -s - "$BUILD/versions.txt" ||
  die "noughts/licences/sources.txt does not begin with versions.txt"
for package in uclibc-source zlib libpng1.6 libsdl1.2 sdl-mixer1.2 gcc-arm-none-eabi; do
  grep -q -E "package $package [0-9][^ ,]*" "$Z/licences/sources.txt" || die "the note on sources names no version of $package"
done
for topic in gp2x/patches/uclibc/ gp2x/patches/sdl/ tools/gp2x-build.sh snapshot.debian.org "Lesser General Public License" \
  "noughts-$VERSION.tar.xz"; do
  grep -q -F "$topic" "$Z/licences/sources.txt" || die "the note on sources says nothing of $topic"
done
# Every source package is named with its .dsc's checksum, and that checksum
# is the one the archive lists for it.
for source in uclibc zlib libpng1.6 libsdl1.2 sdl-mixer1.2 gcc-arm-none-eabi; do
  line=$(grep -E " ${source}_[^ ]+\.dsc sha256 [0-9a-f]{64}\$" "$Z/licences/sources.txt" | head -n 1)
  [ -n "$line" ] || die "the note on sources gives no .dsc checksum for source package $source"
  sum=${line##* }
  APT_CONFIG=$BUILD/src-apt/apt.conf apt-cache showsrc --only-source "$source" 2>/dev/null | grep -q -F " $sum " ||
    die "the archive lists no $source .dsc with the checksum the note gives ($sum)"
done
echo "zip: $(wc -l <"$OUT/zip-entries.txt") files as expected; noughts.gpe $(wc -c <"$GPE") bytes, stripped; readme for version $VERSION"

step "the whole-program check refuses what it must (tests/gp2x/check_binary_test.sh)"
sh tests/gp2x/check_binary_test.sh "$BUILD" "$OUT/check-binary-test" >"$OUT/check-binary-self-test.txt" 2>&1 ||
  { cat "$OUT/check-binary-self-test.txt" >&2; die "the whole-program check lets planted faults through"; }
# One refusal for each planted case the self-test holds, and the clean program
# passed: a case that printed nothing, or a shortened list, is caught here.
planted=$(grep -c '^case_of [^ ]* "[^"]' tests/gp2x/check_binary_test.sh)
refused=$(grep -c '^self-test: .* refused (' "$OUT/check-binary-self-test.txt")
[ "$planted" -gt 0 ] && [ "$refused" -eq "$planted" ] ||
  die "the whole-program check's self-test refused $refused planted faults of the $planted it plants (see $OUT/check-binary-self-test.txt)"
grep -q '^self-test: clean passes, as it should$' "$OUT/check-binary-self-test.txt" ||
  die "the whole-program check's self-test did not pass its clean program (see $OUT/check-binary-self-test.txt)"
echo "$refused planted faults refused, of the $planted tests/gp2x/check_binary_test.sh plants; its clean program passed"

step "whole-program checks of noughts.elf, and of the zip's stripped noughts.gpe against it"
# The stripped program has no symbols to tell code from data: its headers are
# checked, and its loaded bytes must be the checked program's.
sh tools/gp2x/check-binary.sh "$ELF" "$GPE" || die "the program fails the whole-program checks"

step "the strace check refuses what it must"
sh tests/gp2x/strace_check_test.sh "$OUT/strace-check-test" || die "the strace check lets faults through"

step "the patch step names package, version and patch when a patch no longer applies"
sh tests/gp2x/apply_patches_test.sh "$OUT/apply-patches-test" || die "the patch step's test failed"

step "the toolchain stops without qemu-arm, and its wrappers work in a folder whose path has a space"
sh tests/gp2x/toolchain_test.sh "$BUILD" "$OUT/toolchain-test" || die "the toolchain's test failed"

step "the rules' exhaustive comparison under qemu-arm -cpu ti925t, and planted faults it must catch"
# Built by the console toolchain and refused if it fails the whole-program checks.
sh tests/gp2x/rules_check.sh --prove-it-fails "$BUILD" || die "the rules' exhaustive comparison failed"
qemu-arm -cpu ti925t -D "$OUT/rules-strace.log" -d strace "$BUILD/rules-check/rules_check" >/dev/null ||
  die "the rules' exhaustive comparison failed under -strace"
sh tests/gp2x/strace_check.sh "$OUT/rules-strace.log" >"$OUT/rules-strace-check.txt" 2>&1 ||
  { cat "$OUT/rules-strace-check.txt" >&2; die "rules_check made system calls the console does not have"; }

step "the game under qemu-arm -cpu ti925t: a scripted game, a missing picture, missing music, system calls"
bash tests/gp2x/game_test.sh "$ZIP" "$ELF" "$OUT/game" || die "the emulated console game failed (see $OUT/game)"
step "the F-200's touchscreen under qemu-arm -cpu ti925t: taps, jitter, a flood, bad records, calibration files"
bash tests/gp2x/touch_test.sh "$ZIP" "$ELF" "$OUT/touch" || die "the emulated console's touchscreen failed (see $OUT/touch)"

step "passed in $(($(date +%s) - START)) s"
