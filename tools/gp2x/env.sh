# Settings shared by the console build's steps: the build folder's layout, the target and its flags, the C library's source and the versions of Debian's packages.
# shellcheck shell=sh
#
# Sourced by the scripts of tools/gp2x/ once they are in the source tree's
# root, with the build folder (default build-gp2x) as their first argument.
ROOT=$(pwd)
. tools/lib.sh

BUILD=${1:-$ROOT/build-gp2x}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
SYSROOT=$BUILD/sysroot
BIN=$BUILD/bin
LICENCES=$BUILD/licences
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

need_tools $TARGET-gcc $TARGET-g++ $TARGET-ar $TARGET-objdump arm-none-eabi-gcc xz patch make cc dpkg-query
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
