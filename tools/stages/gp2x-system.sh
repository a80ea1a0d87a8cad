#!/bin/sh
# Runs the console package on a real ARM Linux kernel on an ARMv4T core in full-system emulation (qemu-system-arm): builds the guest kernel, its init and stand-in menu, the pretend SD card, and runs tests/gp2x/system_test.sh.
#
# Usage: tools/stages/gp2x-system.sh   (tools/test.sh runs it after tools/stages/gp2x-user.sh)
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
#   kernel-build-time.txt        how long the last kernel build took
#   guest/                       init and gp2xmenu (console toolchain), the
#                                card: a FAT image holding the zip's noughts/
#                                folder, made without mounting, and the
#                                initramfs that carries all three
#   test/                        the test's own files (tests/gp2x/system_test.sh)
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)
GP2X=$ROOT/build-gp2x
BUILD=$ROOT/build-gp2x-system
KERNEL_DIR=$BUILD/kernel
SOURCE_DIR=$BUILD/linux-source-6.1
GUEST=$BUILD/guest
JOBS=${GP2X_JOBS:-$(nproc 2>/dev/null || echo 2)}
TARBALL=/usr/src/linux-source-6.1.tar.xz
CONFIG=$ROOT/tests/gp2x/system/kernel.config
START=$(date +%s)

step() { echo "== console system: $*"; }

for tool in qemu-system-arm arm-linux-gnueabi-gcc make bison flex bc mkfs.fat mcopy unzip cc /usr/bin/python3; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/setup-debian.sh installs it)"
done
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
  begin=$(date +%s)
  /usr/bin/time -f '%e s elapsed, %U s user, %S s system' -o "$BUILD/kernel-build-cpu.txt" \
    make -C "$SOURCE_DIR" ARCH=arm CROSS_COMPILE=arm-linux-gnueabi- O="$KERNEL_DIR" -j "$JOBS" zImage versatile-pb.dtb >"$BUILD/kernel-build.log" 2>&1 ||
    { tail -n 30 "$BUILD/kernel-build.log" >&2; die "the kernel build failed (see $BUILD/kernel-build.log)"; }
  {
    echo "linux-source-6.1 $VERSION, $JOBS jobs, $(nproc) processors, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "wall $(($(date +%s) - begin)) s; $(cat "$BUILD/kernel-build-cpu.txt")"
  } >"$BUILD/kernel-build-time.txt"
  echo "$KEY" >"$KERNEL_DIR/.noughts-key"
fi
cat "$BUILD/kernel-build-time.txt" 2>/dev/null || true

# ---------------------------------------------------------------- the guest
step "the guest's init and menu (console toolchain), initramfs and card"
rm -rf "$GUEST"
mkdir -p "$GUEST"
for program in init gp2xmenu; do
  "$GP2X/bin/gp2x-gcc" -O2 -Wall -Wextra -Werror -static -o "$GUEST/$program" "tests/gp2x/system/$program.c" ||
    die "cannot build tests/gp2x/system/$program.c"
done
# The card: the zip's noughts/ folder, whole, on a FAT file system, written
# with mtools (no mount). The guest mounts it through a loop device: qemu's SD
# card on this board is never seen by the kernel's PL181 driver.
unzip -q "$ZIP" -d "$GUEST/zip" || die "cannot unpack $ZIP"
[ -d "$GUEST/zip/noughts" ] || die "$ZIP has no noughts/ folder"
mkfs.fat -C -n NOUGHTS "$GUEST/card.img" 8192 >/dev/null || die "mkfs.fat failed"
MTOOLS_SKIP_CHECK=1 mcopy -s -i "$GUEST/card.img" "$GUEST/zip/noughts" ::/ || die "cannot copy noughts/ onto the card"
cc -O2 -o "$GUEST/gen_init_cpio" "$SOURCE_DIR/usr/gen_init_cpio.c" || die "cannot build the kernel's gen_init_cpio"
# Device nodes without root: the kernel's own initramfs writer.
cat >"$GUEST/initramfs.list" <<EOF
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
file /card.img $GUEST/card.img 0644 0 0
EOF
"$GUEST/gen_init_cpio" "$GUEST/initramfs.list" >"$GUEST/initramfs.cpio" || die "cannot write the initramfs"

step "the game on the guest kernel (tests/gp2x/system_test.sh)"
bash tests/gp2x/system_test.sh "$ZIMAGE" "$DTB" "$GUEST/initramfs.cpio" "$GUEST/zip/noughts/data" "$BUILD/test" || die "the full-system console test failed (see $BUILD/test)"

step "passed in $(($(date +%s) - START)) s"
