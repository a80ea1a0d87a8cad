#!/bin/sh
# Builds the console's C library: uClibc-ng from Debian's uclibc-source, patched for the old ABI and the console kernel's calls, static, in BUILD_DIR/sysroot with the ARMv4T libgcc, every instruction and system call in it checked.
#
# Usage: tools/gp2x/libc.sh [BUILD_DIR]   (default: build-gp2x)
#
# The kernel headers are Debian's armel ones with every system call the
# console's kernel lacks taken out (gp2x/toolchain/console-syscalls.sh), so the
# C library falls back to the calls the console has (exit for exit_group, wait4
# for waitpid, socketcall, gettimeofday...). The library is rebuilt only when
# its recipe, configuration, patches or the call table change (a stamp keeps
# their checksum); libgcc is gcc-arm-none-eabi's default one, copied whenever
# it differs. Writes BUILD_DIR/sysroot (built aside in sysroot.new) and
# BUILD_DIR/src/uclibc-ng*.
set -eu
cd "$(dirname "$0")/../.."
. tools/gp2x/env.sh
SRC=$BUILD/src/uclibc-ng
# Bump when the steps that build the C library change.
LIBC_RECIPE=2
# The default multilib of arm-none-eabi-gcc: ARM state, ARMv4T, soft float.
LIBGCC=$(arm-none-eabi-gcc -print-libgcc-file-name)

LIBC_KEY=$(
  {
    echo "recipe $LIBC_RECIPE flags $ABI_FLAGS $CODE_FLAGS"
    echo "gcc $(package_version gcc-12-arm-linux-gnueabi) uclibc $(package_version "$UCLIBC_PACKAGE")"
    echo "headers $(package_version linux-libc-dev-armel-cross)"
    cat gp2x/toolchain/uclibc.config gp2x/toolchain/console-syscalls.sh gp2x/patches/uclibc/*.patch
  } | sha256sum | cut -d' ' -f1
)
LIBC_STAMP=$SYSROOT/.noughts-libc

# Kernel headers that describe the console's kernel: Debian's armel headers
# (the old-ABI table asm/unistd-oabi.h is chosen because __ARM_EABI__ is not
# defined), without the calls the console lacks (and the alias
# sync_file_range2 of one of them) and without the ARM private calls
# (cacheflush, set_tls...), which the console's programs do not use.
install_kernel_headers() { # destination folder
  dest=$1
  mkdir -p "$dest"
  for dir in linux asm asm-generic mtd sound video scsi misc; do
    if [ -d "$KERNEL_HEADERS_FROM/$dir" ]; then
      cp -R "$KERNEL_HEADERS_FROM/$dir" "$dest/"
    fi
  done
  present=$(n=0; while [ $n -le "$CONSOLE_SYSCALL_LIMIT" ]; do console_has_syscall $n && printf '%s ' $n; n=$((n + 1)); done)
  table=$dest/asm/unistd-oabi.h
  awk -v present="$present" '
    BEGIN { split(present, list, " "); for (i in list) ok[list[i]] = 1 }
    /^#define __NR_[a-z0-9_]+[ \t]+\(__NR_SYSCALL_BASE ?\+ ?[0-9]+\)/ {
      n = $0; sub(/.*\+ ?/, "", n); sub(/\).*/, "", n)
      if (!(n in ok)) next
    }
    { print }
  ' "$KERNEL_HEADERS_FROM/asm/unistd-oabi.h" > "$table.new"
  mv "$table.new" "$table"
  grep -v -E '^#define (__ARM_NR_(breakpoint|cacheflush|usr26|usr32|set_tls|get_tls)|__NR_sync_file_range2)[[:space:]]' \
    "$KERNEL_HEADERS_FROM/asm/unistd.h" > "$dest/asm/unistd.h"
  # What is left must be exactly the console's table.
  grep -o -E '__NR_SYSCALL_BASE ?\+ ?[0-9]+' "$table" | grep -o -E '[0-9]+$' | while read -r n; do
    console_has_syscall "$n" || die "kernel header still names missing system call $n"
  done
}

# The library is built and installed into STAGE, which replaces the sysroot
# only once it is complete: builds that use the old sysroot meanwhile go on.
STAGE=$BUILD/sysroot.new
KERNEL_HEADERS=$BUILD/src/uclibc-ng-kernel-headers
build_libc() {
  echo "== C library: uClibc-ng $UCLIBC_VERSION for the old ARM ABI (about 5 minutes on two cores)"
  rm -rf "$STAGE" "$SRC" "$KERNEL_HEADERS"
  mkdir -p "$STAGE/usr/lib" "$BUILD/src"
  install_kernel_headers "$KERNEL_HEADERS"

  tmp=$BUILD/src/uclibc-ng.unpack
  rm -rf "$tmp"
  mkdir -p "$tmp"
  tar -C "$tmp" -xJf "$UCLIBC_TARBALL"
  mv "$tmp"/uClibc-ng-* "$SRC"
  rmdir "$tmp"
  apply_patches uClibc-ng "$UCLIBC_VERSION (package $UCLIBC_PACKAGE $(package_version "$UCLIBC_PACKAGE"))" \
    "$SRC" gp2x/patches/uclibc/*.patch

  sed "s|@KERNEL_HEADERS@|$KERNEL_HEADERS|" gp2x/toolchain/uclibc.config > "$SRC/.config"
  uc_make() {
    # STRIPTOOL=true keeps the libraries' local symbols, among them the ARM
    # mapping symbols that tell code from literal data in a disassembly.
    make -C "$SRC" ARCH=arm CROSS_COMPILE=$TARGET- CC="$TARGET-gcc $ABI_FLAGS $CODE_FLAGS" \
      STRIPTOOL=true PREFIX="$STAGE" "$@"
  }
  uc_make olddefconfig > "$SRC/config.log" 2>&1 || { cat "$SRC/config.log"; die "configuring uClibc-ng failed"; }
  # Every choice written in our configuration must have survived olddefconfig
  # (an option that is off may also vanish when what it depends on is off).
  grep -E '^[A-Z0-9_]+=' gp2x/toolchain/uclibc.config | grep -v KERNEL_HEADERS |
    while read -r line; do
      grep -q -x -F "$line" "$SRC/.config" || die "uClibc-ng configuration dropped: $line"
    done
  sed -n 's/^# \([A-Z0-9_]*\) is not set$/\1/p' gp2x/toolchain/uclibc.config |
    while read -r name; do
      if grep -q "^$name=" "$SRC/.config"; then die "uClibc-ng configuration turned on: $name"; fi
    done

  start=$(date +%s)
  uc_make -j"$JOBS" > "$SRC/build.log" 2>&1 || { tail -40 "$SRC/build.log"; die "building uClibc-ng failed (log: $SRC/build.log)"; }
  uc_make install > "$SRC/install.log" 2>&1 || { tail -40 "$SRC/install.log"; die "installing uClibc-ng failed"; }
  echo "   built in $(( $(date +%s) - start )) s"

  cp -R "$KERNEL_HEADERS"/. "$STAGE/usr/include/"
  echo "$LIBC_KEY" > "$STAGE/.noughts-libc"
  rm -rf "$SYSROOT.old"
  if [ -d "$SYSROOT" ]; then mv "$SYSROOT" "$SYSROOT.old"; fi
  mv "$STAGE" "$SYSROOT"
  rm -rf "$SYSROOT.old"
}

# Whole-library checks, independent of what a program happens to pull in:
# every instruction of the C library is ARMv4T ARM code and every system call
# in it is old-ABI and in the console's table. libgcc.a also holds Thumb
# helpers that no ARM-state program links; its members must all be tagged
# ARMv4T, and the program check looks at the parts a program does link.
check_libraries() {
  mkdir -p "$SRC"
  dis=$SRC/libraries.dis
  set --
  for lib in "$SYSROOT"/usr/lib/lib*.a; do
    [ "$lib" = "$SYSROOT/usr/lib/libgcc.a" ] || set -- "$@" "$lib"
  done
  $TARGET-objdump -d "$@" "$SYSROOT"/usr/lib/crt*.o > "$dis" 2>/dev/null
  "$ROOT/tools/gp2x/check-binary.sh" --code-only "$dis" > "$SRC/libraries.check" ||
    { cat "$SRC/libraries.check"; die "the C library holds code or system calls the console cannot run"; }
  arches=$($TARGET-readelf -A "$SYSROOT/usr/lib/libgcc.a" | sed -n 's/^ *Tag_CPU_arch: //p' | sort -u)
  [ "$arches" = v4T ] || die "libgcc.a is not all ARMv4T code: $arches"
}

if [ -f "$LIBC_STAMP" ] && [ "$(cat "$LIBC_STAMP")" = "$LIBC_KEY" ]; then
  echo "== C library up to date: $SYSROOT"
else
  build_libc
fi
# libgcc comes from its own package: copied whenever it differs.
if ! cmp -s "$LIBGCC" "$SYSROOT/usr/lib/libgcc.a"; then
  cp "$LIBGCC" "$SYSROOT/usr/lib/libgcc.a.new"
  mv "$SYSROOT/usr/lib/libgcc.a.new" "$SYSROOT/usr/lib/libgcc.a"
fi

# The whole-library check, rerun when the libraries or the checker change.
CHECK_STAMP=$BUILD/src/uclibc-ng-libraries.checked
CHECK_KEY=$(cat "$LIBC_STAMP" "$SYSROOT/usr/lib/libgcc.a" tools/gp2x/check-binary.sh gp2x/toolchain/console-syscalls.sh |
  sha256sum | cut -d' ' -f1)
if [ "$(cat "$CHECK_STAMP" 2>/dev/null)" != "$CHECK_KEY" ]; then
  rm -f "$CHECK_STAMP"
  check_libraries
  echo "$CHECK_KEY" > "$CHECK_STAMP"
fi
echo "C library ready: $SYSROOT"
