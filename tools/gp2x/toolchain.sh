#!/bin/sh
# Builds the console toolchain: an old-ABI static uClibc-ng in BUILD_DIR/sysroot and the gp2x-* compiler wrappers in BUILD_DIR/bin.
#
# Usage: tools/gp2x/toolchain.sh [BUILD_DIR]   (default: build-gp2x)
#
# Everything comes from Debian packages (tools/setup-debian.sh installs them):
#   - arm-linux-gnueabi-gcc/g++ 12 compile in old-ABI mode (the flags below);
#   - the C library is uClibc-ng from uclibc-source, whichever version that
#     package holds (/usr/src/uClibc-ng-VERSION.tar.xz), configured by
#     gp2x/toolchain/uclibc.config and patched by gp2x/patches/uclibc/ (a
#     patch that does not apply stops the build, naming the version);
#   - the kernel headers are Debian's armel ones, with every system call the
#     console's kernel lacks taken out (gp2x/toolchain/console-syscalls.sh), so
#     the C library falls back to the calls the console has (exit for
#     exit_group, wait4 for waitpid, socketcall, gettimeofday...);
#   - libgcc is gcc-arm-none-eabi's default one, ARMv4T code only
#     (gp2x/toolchain/README.md says why its helpers suit old-ABI callers).
# A rerun reuses what an earlier run built: the C library is rebuilt only when
# its recipe, configuration, patches or the syscall table change (a stamp keeps
# their checksum), and the checks are skipped when nothing they look at
# changed; those checks run programs on an emulated ARMv4T core, so qemu-arm
# is required. The wrappers quote every path: BUILD_DIR may hold spaces.
# Only BUILD_DIR/sysroot (built aside in sysroot.new), BUILD_DIR/bin,
# BUILD_DIR/src/uclibc-ng*, BUILD_DIR/licences/{uClibc-ng,libgcc} (licence
# texts for the zip) and BUILD_DIR/versions.d/{toolchain,compiler}.txt are
# written.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)

BUILD=${1:-$ROOT/build-gp2x}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
SYSROOT=$BUILD/sysroot
BIN=$BUILD/bin
SRC=$BUILD/src/uclibc-ng
JOBS=${GP2X_JOBS:-2}

# shellcheck source=gp2x/toolchain/console-syscalls.sh
. "$ROOT/gp2x/toolchain/console-syscalls.sh"

TARGET=arm-linux-gnueabi
ABI_FLAGS="-mabi=apcs-gnu -mcpu=arm920t -marm -mfloat-abi=soft"
# Debian's compiler makes position-independent code by default; a static
# program has no use for it, and it costs a GOT load per global access.
CODE_FLAGS="-fno-pie"
UCLIBC_PACKAGE=uclibc-source
KERNEL_HEADERS_FROM=/usr/$TARGET/include
# Bump when the steps that build the C library change.
LIBC_RECIPE=2


for tool in $TARGET-gcc $TARGET-g++ $TARGET-ar $TARGET-objdump arm-none-eabi-gcc xz patch make cc dpkg-query; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing: run tools/setup-debian.sh"
done
# The toolchain's checks run its programs on an emulated ARMv4T core; a
# toolchain that was not run there is not called checked.
command -v qemu-arm >/dev/null 2>&1 ||
  die "qemu-arm is missing (package qemu-user): the toolchain's checks run its programs under qemu-arm -cpu ti925t; run tools/setup-debian.sh"
# The C library's source: the one tarball the installed uclibc-source holds.
UCLIBC_TARBALL=$(dpkg-query -L "$UCLIBC_PACKAGE" 2>/dev/null | grep -E '^/usr/src/uClibc-ng-[^/]+\.tar\.xz$' || true)
case $UCLIBC_TARBALL in
  "") die "no uClibc-ng tarball in /usr/src (package $UCLIBC_PACKAGE): run tools/setup-debian.sh" ;;
  *"
"*) die "package $UCLIBC_PACKAGE holds more than one uClibc-ng tarball: $UCLIBC_TARBALL" ;;
esac
[ -f "$UCLIBC_TARBALL" ] || die "$UCLIBC_TARBALL is missing: reinstall $UCLIBC_PACKAGE"
UCLIBC_VERSION=${UCLIBC_TARBALL#/usr/src/uClibc-ng-}
UCLIBC_VERSION=${UCLIBC_VERSION%.tar.xz}
[ -f "$KERNEL_HEADERS_FROM/asm/unistd-oabi.h" ] || die "armel kernel headers missing (package linux-libc-dev-armel-cross)"

# The default multilib of arm-none-eabi-gcc: ARM state, ARMv4T, soft float.
LIBGCC=$(arm-none-eabi-gcc -print-libgcc-file-name)
GCC_INCLUDE=$($TARGET-gcc -print-file-name=include)
CXX_VERSION=$($TARGET-gcc -dumpversion)
CXX_INCLUDE=/usr/$TARGET/include/c++/$CXX_VERSION

package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }

# ---------------------------------------------------------------- C library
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

# ---------------------------------------------------------------- notes
# The licence texts of what every console program links (the zip carries
# them), and the versions used (tools/gp2x-build.sh puts them in versions.txt).
write_if_changed() {
  if [ -f "$1" ] && cmp -s "$1" "$1.new"; then
    rm -f "$1.new"
  else
    mv "$1.new" "$1"
  fi
}
LICENCES=$BUILD/licences
UCLIBC_FROM="$UCLIBC_TARBALL $(package_version "$UCLIBC_PACKAGE")"
if [ "$(cat "$LICENCES/uClibc-ng/.from" 2>/dev/null)" != "$UCLIBC_FROM" ]; then
  rm -rf "$LICENCES/uClibc-ng"
  mkdir -p "$LICENCES/uClibc-ng"
  tar -xJf "$UCLIBC_TARBALL" -O "uClibc-ng-$UCLIBC_VERSION/COPYING.LIB" > "$LICENCES/uClibc-ng/COPYING.LIB" ||
    die "$UCLIBC_TARBALL holds no uClibc-ng-$UCLIBC_VERSION/COPYING.LIB to take the licence from"
  cp "/usr/share/doc/$UCLIBC_PACKAGE/copyright" "$LICENCES/uClibc-ng/copyright" ||
    die "no Debian copyright file for $UCLIBC_PACKAGE"
  echo "$UCLIBC_FROM" > "$LICENCES/uClibc-ng/.from"
fi
# libgcc is GCC's: GPL 3 with the GCC Runtime Library Exception, in the
# copyright file of the compiler's -base package.
GCC_PACKAGE=gcc-${CXX_VERSION%%.*}-$TARGET
GCC_COPYRIGHT=/usr/share/doc/$GCC_PACKAGE-base/copyright
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$GCC_COPYRIGHT" 2>/dev/null ||
  die "$GCC_COPYRIGHT, GCC's licence with its runtime library exception, is missing"
mkdir -p "$LICENCES/libgcc" "$BUILD/versions.d"
cp "$GCC_COPYRIGHT" "$LICENCES/libgcc/copyright.new"
write_if_changed "$LICENCES/libgcc/copyright"
cat > "$BUILD/versions.d/toolchain.txt.new" <<EOF
  uClibc-ng  $UCLIBC_VERSION: Debian's package $UCLIBC_PACKAGE $(package_version "$UCLIBC_PACKAGE") (source package
             $(dpkg-query -W -f='${source:Package}' "$UCLIBC_PACKAGE")), $UCLIBC_TARBALL,
             with the project's patches gp2x/patches/uclibc/
  libgcc     Debian's package gcc-arm-none-eabi $(package_version gcc-arm-none-eabi) (its ARMv4T libgcc.a), unchanged
EOF
write_if_changed "$BUILD/versions.d/toolchain.txt"
echo "Compiled by Debian's $GCC_PACKAGE $(package_version "$GCC_PACKAGE") in old-ABI mode." > "$BUILD/versions.d/compiler.txt.new"
write_if_changed "$BUILD/versions.d/compiler.txt"

# ---------------------------------------------------------------- wrappers
# A GCC specs file takes the link over: the sysroot's crt files, its libc and
# the ARMv4T libgcc, its library folder as the only search path (never
# Debian's armel libraries or libstdc++), a static link. Objects of the
# EABI libgcc carry EABI version 5 in their flags; --no-warn-mismatch lets the
# old-ABI program (version 0, taken from crt1.o) link with them. libgcc is
# named -lgcc, found in the one search folder: GCC also hands its specs' libgcc entry
# to its linker plugin, which splits a path at its spaces.
SPECS=$SYSROOT/usr/lib/gp2x.specs
# A path as one word of a specs file (a backslash makes a space, or itself,
# an ordinary character there) and as one word of a shell script.
spec_word() { printf '%s' "$1" | sed 's/[\\ ]/\\&/g'; }
shell_word() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
SPEC_LIB=$(spec_word "$SYSROOT/usr/lib")
mkdir -p "$BIN"
cat > "$SPECS.new" <<EOF
*startfile:
$SPEC_LIB/crt1.o $SPEC_LIB/crti.o

*endfile:
$SPEC_LIB/crtn.o

*lib:
--start-group %{pthread:-lpthread} -lc --end-group

*libgcc:
-lgcc

*link_libgcc:
-L$SPEC_LIB

*link:
+ -static -nostdlib --no-warn-mismatch -z noexecstack

EOF
write_if_changed "$SPECS"

C_INCLUDES="-nostdinc -isystem $(shell_word "$GCC_INCLUDE") -isystem $(shell_word "$SYSROOT/usr/include")"
# libstdc++'s headers serve the C++ wrappers of C headers (<cstdio>...) at
# compile time only. The C++ wrappers drive gcc, not g++: gcc compiles .cpp
# files as C++ but never adds -lstdc++ to a link (and the specs leave no
# folder where a libstdc++ could be found anyway).
CXX_INCLUDES="-isystem $(shell_word "$CXX_INCLUDE") -isystem $(shell_word "$CXX_INCLUDE/$TARGET") -isystem $(shell_word "$CXX_INCLUDE/backward")"
# libstdc++'s configuration was written for glibc; the forced header takes
# back what uClibc-ng (1.0.35) lacks, so that <cstdlib> and <ctime> compile.
CXX_CONFIG=$SYSROOT/usr/include/gp2x-cxx-config.h
cat > "$CXX_CONFIG.new" <<'EOF'
/* Console C++ (made by tools/gp2x/toolchain.sh): libstdc++'s glibc configuration less what uClibc-ng lacks. */
#ifdef __cplusplus
#include <bits/c++config.h>
#undef _GLIBCXX_HAVE_AT_QUICK_EXIT
#undef _GLIBCXX_HAVE_QUICK_EXIT
#undef _GLIBCXX_HAVE_TIMESPEC_GET
#endif
EOF
write_if_changed "$CXX_CONFIG"
CXX_FLAGS="-include $(shell_word "$CXX_CONFIG") -fno-exceptions -fno-rtti -fno-threadsafe-statics"

write_wrapper() { # name, driver, extra flags (paths in them already shell words)
  cat > "$BIN/$1.new" <<EOF
#!/bin/sh
# Console $1 (made by tools/gp2x/toolchain.sh): $2 for the old ARM ABI, static, uClibc-ng and the ARMv4T libgcc only.
exec $2 $ABI_FLAGS -specs=$(shell_word "$SPECS") $3 "\$@"
EOF
  chmod +x "$BIN/$1.new"
  write_if_changed "$BIN/$1"
}
write_wrapper gp2x-gcc "$TARGET-gcc" "$CODE_FLAGS $C_INCLUDES -static -no-pie"
write_wrapper gp2x-cc "$TARGET-gcc" "$CODE_FLAGS $C_INCLUDES -static -no-pie"
write_wrapper gp2x-cpp "$TARGET-cpp" "$CODE_FLAGS $C_INCLUDES"
write_wrapper gp2x-g++ "$TARGET-gcc" "$CODE_FLAGS $CXX_INCLUDES $C_INCLUDES $CXX_FLAGS -static -no-pie"
write_wrapper gp2x-c++ "$TARGET-gcc" "$CODE_FLAGS $CXX_INCLUDES $C_INCLUDES $CXX_FLAGS -static -no-pie"
for tool in ar ranlib strip objdump objcopy nm readelf as ld size strings addr2line; do
  cat > "$BIN/gp2x-$tool.new" <<EOF
#!/bin/sh
# Console $tool (made by tools/gp2x/toolchain.sh): binutils are the same for both ARM ABIs.
exec $TARGET-$tool "\$@"
EOF
  chmod +x "$BIN/gp2x-$tool.new"
  write_if_changed "$BIN/gp2x-$tool"
done

# ---------------------------------------------------------------- checks
# The whole C library is checked, then the headers must describe the old ABI
# and the console's table, a C and a C++ program must link and run on an
# ARMv4T core, and the libgcc helpers must compute what the host computes. A
# rerun with the same library, wrappers and checks skips them (stamp).
SMOKE=$BUILD/src/uclibc-ng-smoke
SMOKE_STAMP=$BUILD/src/uclibc-ng-smoke.stamp
SMOKE_KEY=$(cat "$ROOT/tools/gp2x/toolchain.sh" "$LIBC_STAMP" "$SYSROOT/usr/lib/libgcc.a" "$SPECS" "$CXX_CONFIG" "$BIN"/gp2x-* tools/gp2x/check-binary.sh \
  gp2x/toolchain/console-syscalls.sh gp2x/toolchain/libgcc-helpers.txt "$ROOT/gp2x/toolchain/libgcc_helpers_check.c" |
  sha256sum | cut -d' ' -f1)
if [ -f "$SMOKE_STAMP" ] && [ "$(cat "$SMOKE_STAMP")" = "$SMOKE_KEY" ]; then
  echo "Console toolchain ready (checked before): $BIN/gp2x-gcc, $BIN/gp2x-g++ (sysroot $SYSROOT)"
  exit 0
fi
rm -f "$SMOKE_STAMP"
check_libraries
rm -rf "$SMOKE"
mkdir -p "$SMOKE"
cat > "$SMOKE/abi.c" <<'EOF'
#include <asm/unistd.h>
#include <sys/syscall.h>
#if defined(__ARM_EABI__) || __NR_SYSCALL_BASE != 0x900000 || __NR_exit != 0x900001
#error not the old ARM ABI
#endif
#if defined(__NR_exit_group) || defined(__NR_futex) || defined(__NR_set_tid_address) || defined(__NR_clock_gettime) || defined(__NR_waitpid) || defined(__NR_socket) || defined(__ARM_NR_set_tls)
#error the headers name a call missing from the console kernel
#endif
int abi_ok;
EOF
"$BIN/gp2x-gcc" -c "$SMOKE/abi.c" -o "$SMOKE/abi.o" || die "the sysroot's headers do not describe the console's kernel"
cat > "$SMOKE/hello.c" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char **argv)
{
    volatile long long big = 1234567890123LL;
    volatile int d = argc + 6;
    printf("hello %s %d %lld %.2f\n", argc > 1 ? argv[1] : "console", 100 / d, big / d, 1.5 * d);
    return EXIT_SUCCESS;
}
EOF
cat > "$SMOKE/hello.cpp" <<'EOF'
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
struct Counter { int n; Counter() : n(41) {} };
static Counter counter;
int main()
{
    ++counter.n;
    std::printf("constructed %d %u\n", counter.n, (unsigned)std::strlen("abc"));
    return counter.n == 42 ? 0 : 1;
}
EOF
"$BIN/gp2x-gcc" -O2 -Wall -o "$SMOKE/hello" "$SMOKE/hello.c" || die "hello-world does not link"
# The libgcc helpers, called as old-ABI code calls them, must give the host's
# results bit for bit (gp2x/toolchain/README.md says why they should).
HELPERS_CHECK=$ROOT/gp2x/toolchain/libgcc_helpers_check.c
"$BIN/gp2x-gcc" -std=c99 -O2 -Wall -Wextra -o "$SMOKE/helpers" "$HELPERS_CHECK" || die "the libgcc helper check does not link"
cc -std=c99 -O2 -o "$SMOKE/helpers-host" "$HELPERS_CHECK" || die "the libgcc helper check does not build for the host"
"$BIN/gp2x-g++" -O2 -Wall -o "$SMOKE/hello-cpp" "$SMOKE/hello.cpp" || die "C++ hello-world does not link"
out=$(qemu-arm -cpu ti925t "$SMOKE/hello" x) || die "hello-world fails under qemu-arm -cpu ti925t"
[ "$out" = "hello x 12 154320986265 12.00" ] || die "hello-world printed '$out'"
out=$(qemu-arm -cpu ti925t "$SMOKE/hello-cpp") || die "C++ hello-world fails under qemu-arm -cpu ti925t: $out"
[ "$out" = "constructed 42 3" ] || die "C++ hello-world printed '$out'"
"$SMOKE/helpers-host" > "$SMOKE/helpers-host.out"
qemu-arm -cpu ti925t "$SMOKE/helpers" > "$SMOKE/helpers.out" || die "the libgcc helper check fails under qemu-arm -cpu ti925t"
cmp -s "$SMOKE/helpers-host.out" "$SMOKE/helpers.out" ||
  { diff "$SMOKE/helpers-host.out" "$SMOKE/helpers.out" | head -20; die "libgcc helpers give other results than the host's"; }
for prog in hello hello-cpp helpers; do
  "$ROOT/tools/gp2x/check-binary.sh" "$SMOKE/$prog" > "$SMOKE/$prog.check" ||
    { cat "$SMOKE/$prog.check"; die "$prog fails the console binary check"; }
done
echo "$SMOKE_KEY" > "$SMOKE_STAMP"
echo "Console toolchain ready: $BIN/gp2x-gcc, $BIN/gp2x-g++ (sysroot $SYSROOT)"
