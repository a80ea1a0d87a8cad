#!/bin/sh
# Collects the licence texts of everything linked into noughts.gpe into BUILD_DIR/licences, and notes which Debian packages and sources the toolchain came from (BUILD_DIR/versions.d).
#
# Usage: tools/gp2x/licences.sh [BUILD_DIR]   (default: build-gp2x)
#
# Runs after tools/gp2x/libs.sh: the libraries' texts are taken from their
# unpacked sources (BUILD_DIR/src/<library>), always with Debian's
# debian/copyright, which names every holder and licence of the package; the C
# library's from the uClibc-ng tarball and its package's copyright file;
# libgcc's from the compiler's. The source packages are named with the
# checksum of their .dsc as the archive lists it (BUILD_DIR/src-apt, the
# private apt configuration libs.sh set up), so the exact sources can be had.
set -eu
cd "$(dirname "$0")/../.."
. tools/gp2x/env.sh
. tools/libs/licences.sh
export APT_CONFIG="$BUILD/src-apt/apt.conf"
[ -f "$APT_CONFIG" ] || die "no private apt configuration in $BUILD/src-apt: run tools/gp2x/libs.sh first"

keep_library_licences "$BUILD" "$LICENCES"

mkdir -p "$LICENCES/uClibc-ng" "$LICENCES/libgcc" "$BUILD/versions.d"
tar -xJf "$UCLIBC_TARBALL" -O "uClibc-ng-$UCLIBC_VERSION/COPYING.LIB" | write_if_changed "$LICENCES/uClibc-ng/COPYING.LIB"
[ -s "$LICENCES/uClibc-ng/COPYING.LIB" ] ||
  die "$UCLIBC_TARBALL holds no uClibc-ng-$UCLIBC_VERSION/COPYING.LIB to take the licence from"
[ -f "/usr/share/doc/$UCLIBC_PACKAGE/copyright" ] || die "no Debian copyright file for $UCLIBC_PACKAGE"
write_if_changed "$LICENCES/uClibc-ng/copyright" < "/usr/share/doc/$UCLIBC_PACKAGE/copyright"
# libgcc is GCC's: GPL 3 with the GCC Runtime Library Exception, in the
# copyright file of the compiler's -base package.
CXX_VERSION=$($TARGET-gcc -dumpversion)
GCC_PACKAGE=gcc-${CXX_VERSION%%.*}-$TARGET
GCC_COPYRIGHT=/usr/share/doc/$GCC_PACKAGE-base/copyright
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$GCC_COPYRIGHT" 2>/dev/null ||
  die "$GCC_COPYRIGHT, GCC's licence with its runtime library exception, is missing"
write_if_changed "$LICENCES/libgcc/copyright" < "$GCC_COPYRIGHT"

# "SOURCE VERSION, NAME.dsc sha256 SUM" for the source package a binary
# package was built from, as the archive lists it.
source_of() {
  source=$(dpkg-query -W -f='${source:Package}' "$1")
  version=$(dpkg-query -W -f='${source:Version}' "$1")
  sum=$(apt-cache showsrc --only-source "$source" 2>/dev/null | awk -v v="$version" -v dsc="${source}_${version#*:}.dsc" '
    /^Version: / { here = ($2 == v) }
    /^Checksums-Sha256:/ { inlist = 1; next }
    /^[^ ]/ { inlist = 0 }
    here && inlist && $3 == dsc { print $1; exit }')
  [ -n "$sum" ] || die "the archive does not list source package $source $version (of $1)"
  echo "$source $version, ${source}_${version#*:}.dsc sha256 $sum"
}
{
  echo "  uClibc-ng  $UCLIBC_VERSION: Debian's package $UCLIBC_PACKAGE $(package_version "$UCLIBC_PACKAGE"), $UCLIBC_TARBALL,"
  echo "             with the project's patches gp2x/patches/uclibc/"
  echo "             source package $(source_of "$UCLIBC_PACKAGE")"
  echo "  libgcc     Debian's package gcc-arm-none-eabi $(package_version gcc-arm-none-eabi) (its ARMv4T libgcc.a), unchanged"
  echo "             source package $(source_of gcc-arm-none-eabi)"
} | write_if_changed "$BUILD/versions.d/toolchain.txt"
echo "Compiled by Debian's $GCC_PACKAGE $(package_version "$GCC_PACKAGE") in old-ABI mode." |
  write_if_changed "$BUILD/versions.d/compiler.txt"
echo "Licence texts ready: $LICENCES"
