#!/bin/sh
# Runs the console package on a real ARM Linux kernel on an ARMv4T core in full-system emulation (qemu-system-arm): builds the guest kernel, its init and stand-in menu, the pretend SD card, and runs tests/gp2x/system_test.sh.
#
# Usage: tools/stages/gp2x-system.sh [--prove-it-fails]
#   (tools/test.sh runs it with --prove-it-fails after tools/stages/gp2x-user.sh)
#   --prove-it-fails         then shows that the checks bite, each planted
#                            fault refused with its own message: the game
#                            built without the console's hand-off mends
#                            (NOUGHTS_CONSOLE_HANDOFF off) and qemu's ARMv5
#                            core arm926, one short boot each; frames composed
#                            wrong, the recording with 0.2 s cut out and the
#                            wrong volume levels, offline on the real run's
#                            screens and sound (tests/gp2x/system_faults.sh)
#   NOUGHTS_SYSTEM_ZIP=FILE  test that package instead of building one
#   NOUGHTS_SYSTEM_CPU=CPU   another processor for qemu's -cpu (to show that
#                            the processor check bites)
#
# Everything goes to build-gp2x-system/:
#   linux-source-6.1/, kernel/   Debian's linux-source-6.1 unpacked, and the
#                                kernel built from tinyconfig plus
#                                tests/gp2x/system/kernel.config (every line
#                                checked to have stuck); reused while that
#                                file and the package's version are the same
#   figures.txt                  "guest kernel build:" how long the last
#                                kernel build took (tools/lib.sh's record_figure)
#   guest/                       init and gp2xmenu (console toolchain), the
#                                card: a FAT image holding the zip's noughts/
#                                folder, made without mounting, and the
#                                initramfs that carries all three
#   test/                        the test's own files (tests/gp2x/system_test.sh)
#   unmended/, faults/           --prove-it-fails: the game built without the
#                                hand-off mends and its card; each planted
#                                fault's run
#   boots-proof                  the two planted boots' proof, kept for the
#                                tree, the zip and the kernel it was made on
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
. tools/libs/game.sh
ROOT=$(pwd)
GP2X=$ROOT/build-gp2x
BUILD=$ROOT/build-gp2x-system
KERNEL_DIR=$BUILD/kernel
SOURCE_DIR=$BUILD/linux-source-6.1
GUEST=$BUILD/guest
JOBS=${GP2X_JOBS:-$(parallel_jobs)}
TARBALL=/usr/src/linux-source-6.1.tar.xz
CONFIG=$ROOT/tests/gp2x/system/kernel.config
START=$(date +%s)
PROVE=0
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=1
  shift
fi
[ $# -eq 0 ] || die "usage: tools/stages/gp2x-system.sh [--prove-it-fails]"

step() { echo "== console system: $*"; }

need_tools qemu-system-arm arm-linux-gnueabi-gcc make bison flex bc mkfs.fat mcopy unzip cc /usr/bin/python3
/usr/bin/python3 -c 'import numpy' 2>/dev/null || die "Debian's python3-numpy is missing (tools/setup-debian.sh installs it)"
[ -f "$TARBALL" ] || die "$TARBALL is missing (linux-source-6.1; tools/setup-debian.sh installs it)"

if [ -n "${NOUGHTS_SYSTEM_ZIP:-}" ]; then
  # Another package, for instance one with a planted fault.
  ZIP=$(cd "$(dirname "$NOUGHTS_SYSTEM_ZIP")" && pwd)/$(basename "$NOUGHTS_SYSTEM_ZIP")
  step "the console package $ZIP"
else
  step "the console package (tools/gp2x-build.sh)"
  sh tools/gp2x-build.sh || die "tools/gp2x-build.sh failed"
  ZIP=$GP2X/noughts-gp2x.zip
fi
[ -f "$ZIP" ] || die "the build left no $ZIP"

# ---------------------------------------------------------------- the kernel
VERSION=$(dpkg-query -W -f='${Version}' linux-source-6.1)
KEY=$({ echo "linux-source-6.1 $VERSION"; cat "$CONFIG"; } | sha256sum | cut -d' ' -f1)
kmake() { make -C "$SOURCE_DIR" ARCH=arm CROSS_COMPILE=arm-linux-gnueabi- O="$KERNEL_DIR" "$@"; }
ZIMAGE=$KERNEL_DIR/arch/arm/boot/zImage
DTB=$KERNEL_DIR/arch/arm/boot/dts/versatile-pb.dtb
if [ "$(cat "$KERNEL_DIR/.noughts-key" 2>/dev/null)" = "$KEY" ] && [ -f "$ZIMAGE" ] && [ -f "$DTB" ]; then
  step "the guest kernel: reused (same configuration, linux-source-6.1 $VERSION)"
else
  step "the guest kernel: linux-source-6.1 $VERSION, tinyconfig + tests/gp2x/system/kernel.config ($JOBS jobs)"
  rm -rf "$SOURCE_DIR" "$KERNEL_DIR"
  mkdir -p "$KERNEL_DIR"
  tar -xJf "$TARBALL" -C "$BUILD" || die "cannot unpack $TARBALL"
  [ -d "$SOURCE_DIR" ] || die "$TARBALL did not hold linux-source-6.1/"
  kmake -s tinyconfig >"$BUILD/kernel-config.log" 2>&1 || die "make tinyconfig failed (see $BUILD/kernel-config.log)"
  "$SOURCE_DIR/scripts/kconfig/merge_config.sh" -m -O "$KERNEL_DIR" "$KERNEL_DIR/.config" "$CONFIG" \
    >>"$BUILD/kernel-config.log" 2>&1 || die "merging $CONFIG failed (see $BUILD/kernel-config.log)"
  kmake -s olddefconfig >>"$BUILD/kernel-config.log" 2>&1 || die "make olddefconfig failed"
  # Every line must have stuck: Kconfig drops what it cannot satisfy quietly.
  lost=$(grep -E '^(CONFIG_|# CONFIG_[A-Z0-9_]* is not set)' "$CONFIG" | while IFS= read -r line; do
    grep -qxF "$line" "$KERNEL_DIR/.config" || echo "$line"
  done)
  [ -z "$lost" ] || die "the kernel's configuration did not keep: $lost"
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  begin=$(date +%s)
  /usr/bin/time -f '%e s elapsed, %U s user, %S s system' -o "$BUILD/kernel-build-cpu.txt" \
    make -C "$SOURCE_DIR" ARCH=arm CROSS_COMPILE=arm-linux-gnueabi- O="$KERNEL_DIR" -j "$JOBS" zImage versatile-pb.dtb >"$BUILD/kernel-build.log" 2>&1 ||
    { tail -n 30 "$BUILD/kernel-build.log" >&2; die "the kernel build failed (see $BUILD/kernel-build.log)"; }
  # Measured, not bounded: the build's time depends on the machine and its load.
  record_figure "$BUILD/figures.txt" "guest kernel build" \
    "$(($(date +%s) - begin)) s wall ($(cat "$BUILD/kernel-build-cpu.txt")), linux-source-6.1 $VERSION, $JOBS jobs, load before $load"
  echo "$KEY" >"$KERNEL_DIR/.noughts-key"
fi
grep '^guest kernel build: ' "$BUILD/figures.txt" 2>/dev/null || echo "guest kernel build: no figure (built before figures.txt was kept)"

# ---------------------------------------------------------------- the guest
step "the guest's init and menu (console toolchain), initramfs and card"
rm -rf "$GUEST"
mkdir -p "$GUEST"
for program in init gp2xmenu; do
  "$GP2X/bin/gp2x-gcc" -O2 -Wall -Wextra -Werror -static -o "$GUEST/$program" "tests/gp2x/system/$program.c" ||
    die "cannot build tests/gp2x/system/$program.c"
done
cc -O2 -o "$GUEST/gen_init_cpio" "$SOURCE_DIR/usr/gen_init_cpio.c" || die "cannot build the kernel's gen_init_cpio"

# guest_image NOUGHTS DIR: DIR/initramfs.cpio, holding /init, the menu and
# DIR/card.img, the card with the folder NOUGHTS (a noughts/ folder) on it.
# The card: the folder, whole, on a FAT file system, written with mtools (no
# mount). The guest mounts it through a loop device: qemu's SD card on this
# board is never seen by the kernel's PL181 driver.
guest_image() {
  mkfs.fat -C -n NOUGHTS "$2/card.img" 8192 >/dev/null || die "mkfs.fat failed"
  MTOOLS_SKIP_CHECK=1 mcopy -s -i "$2/card.img" "$1" ::/ || die "cannot copy $1 onto the card"
  # Device nodes without root: the kernel's own initramfs writer.
  cat >"$2/initramfs.list" <<EOF
dir /dev 0755 0 0
nod /dev/console 0600 0 0 c 5 1
dir /proc 0755 0 0
dir /tmp 1777 0 0
dir /mnt 0755 0 0
dir /mnt/sd 0755 0 0
dir /usr 0755 0 0
dir /usr/gp2x 0755 0 0
file /init $GUEST/init 0755 0 0
file /usr/gp2x/gp2xmenu $GUEST/gp2xmenu 0755 0 0
file /card.img $2/card.img 0644 0 0
EOF
  "$GUEST/gen_init_cpio" "$2/initramfs.list" >"$2/initramfs.cpio" || die "cannot write the initramfs"
}
unzip -q "$ZIP" -d "$GUEST/zip" || die "cannot unpack $ZIP"
[ -d "$GUEST/zip/noughts" ] || die "$ZIP has no noughts/ folder"
guest_image "$GUEST/zip/noughts" "$GUEST"

step "the game on the guest kernel (tests/gp2x/system_test.sh)"
bash tests/gp2x/system_test.sh "$ZIMAGE" "$DTB" "$GUEST/initramfs.cpio" "$GUEST/zip/noughts/data" "$BUILD/test" || die "the full-system console test failed (see $BUILD/test)"

[ $PROVE -eq 1 ] || { step "passed in $(($(date +%s) - START)) s"; exit 0; }

# ---------------------------------------------------------------- the checks bite
PROVE_START=$(date +%s)
FAULTS=$BUILD/faults
rm -rf "$FAULTS"
mkdir -p "$FAULTS"
# planted NAME MESSAGE... -- COMMAND...: COMMAND must fail, its output must
# hold every MESSAGE (fixed strings), and it must fail of nothing else: a
# failure for another reason proves nothing.
planted() {
  name=$1
  shift
  fault_caught "$name" "$FAULTS/$name.out" --alone "$@" || die "the planted fault '$name' was not caught"
}

step "the checks bite: frames composed wrong, a cut recording, wrong volume levels (offline, on this run's recordings)"
bash tests/gp2x/system_faults.sh "$BUILD/test/game" "$GUEST/zip/noughts/data" "$FAULTS/offline" >"$FAULTS/offline.out" 2>&1 ||
  { cat "$FAULTS/offline.out" >&2; die "the screen or sound check let a planted fault through"; }
for fault in answer-elsewhere bar-short cut-recording wrong-levels; do
  grep "^planted fault '$fault' caught: " "$FAULTS/offline.out" || die "tests/gp2x/system_faults.sh did not plant '$fault'"
done

# The two boots below run on the kernel and the zip: their proof is kept for
# the same tree and bytes (NOUGHTS_PROVE_AGAIN=1 boots them again).
PROOF=$BUILD/boots-proof
PROOF_KEY=$(proof_key "$ZIP" "$ZIMAGE" "$DTB")
if proof_kept "$PROOF" "$PROOF_KEY"; then
  step "the checks bite: qemu's ARMv5 core arm926, and the game without the hand-off mends (two boots)"
  proof_kept_said "$PROOF"
  record_figure "$BUILD/figures.txt" "full-system --prove-it-fails" "$(($(date +%s) - PROVE_START)) s wall, after the test itself (the boots' proof kept)"
  grep '^full-system --prove-it-fails: ' "$BUILD/figures.txt"
  step "passed in $(($(date +%s) - START)) s, every planted fault refused"
  exit 0
fi

step "the checks bite: qemu's ARMv5 core arm926 (one boot, the processor checks)"
planted arm926 "FAIL: game: the kernel's processor" \
  "FAIL: game: the processor refuses ARMv5 instructions and runs ARMv4T's bx" -- \
  env NOUGHTS_SYSTEM_CPU=arm926 NOUGHTS_SYSTEM_RUN=processor \
  bash tests/gp2x/system_test.sh "$ZIMAGE" "$DTB" "$GUEST/initramfs.cpio" "$GUEST/zip/noughts/data" "$FAULTS/arm926"

step "the checks bite: the game without the console's hand-off mends (one boot, the first game's hand-off)"
# The zip as it was before the mends: the same game built with
# NOUGHTS_CONSOLE_HANDOFF off (LinuxThreads' manager thread left running, the
# game's files inherited by the menu) in place of noughts.gpe. Kept between
# runs like the game's own build, and rebuilt with it.
UNMENDED=$BUILD/unmended
mkdir -p "$UNMENDED"
# A subshell: build_game stops with die, whose message is in the log.
(build_game "$UNMENDED/game" "$(cat "$GP2X/game/.noughts-key")" "$ROOT/gp2x/toolchain/gp2x.cmake" "$JOBS" \
  -DGP2X_BUILD_DIR="$GP2X" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOUGHTS_CONSOLE_HANDOFF=OFF) \
  >"$UNMENDED/build.log" 2>&1 || { tail -n 30 "$UNMENDED/build.log" >&2; die "building the unmended game failed"; }
# The fault must really be planted: the mended hand-off calls
# pthread_kill_other_threads_np, the unmended one must not (the program may
# still hold the function, linked with the rest of LinuxThreads).
handoff_calls() { arm-linux-gnueabi-nm -u "$1/shell/CMakeFiles/noughts_shell.dir/handoff.cpp.o" | grep -q ' pthread_kill_other_threads_np$'; }
handoff_calls "$GP2X/game" || die "the console game's hand-off no longer calls pthread_kill_other_threads_np: update the unmended fault"
! handoff_calls "$UNMENDED/game" || die "the game built with NOUGHTS_CONSOLE_HANDOFF off still has the hand-off mends"
rm -rf "$UNMENDED/guest"
mkdir -p "$UNMENDED/guest"
cp -R "$GUEST/zip/noughts" "$UNMENDED/guest/noughts"
"$GP2X/bin/gp2x-strip" -o "$UNMENDED/guest/noughts/noughts.gpe" "$UNMENDED/game/shell/noughts" ||
  die "cannot strip the unmended game"
guest_image "$UNMENDED/guest/noughts" "$UNMENDED/guest"
planted unmended "processes of the game outlived the hand-off" \
  "the menu inherited the game's files (above) through the exec" -- \
  env NOUGHTS_SYSTEM_RUN=handoff \
  bash tests/gp2x/system_test.sh "$ZIMAGE" "$DTB" "$UNMENDED/guest/initramfs.cpio" "$UNMENDED/guest/noughts/data" "$FAULTS/unmended"

proof_made "$PROOF" "$PROOF_KEY"
record_figure "$BUILD/figures.txt" "full-system --prove-it-fails" "$(($(date +%s) - PROVE_START)) s wall, after the test itself"
grep '^full-system --prove-it-fails: ' "$BUILD/figures.txt"
step "passed in $(($(date +%s) - START)) s, every planted fault refused"
