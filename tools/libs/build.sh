#!/bin/sh
# Builds the game's libraries (zlib, libpng, SDL 1.2, SDL_mixer, the PNG loader with SDL_image's interface; for the browser libogg and libvorbis) static into BUILD_DIR/prefix for one target, from Debian's source packages.
#
# Usage: tools/libs/build.sh TARGET [BUILD_DIR]
#   TARGET     gp2x     the console (old ABI, ARMv4T; default folder build-gp2x;
#                       run by tools/gp2x/libs.sh)
#              windows  64-bit Windows with Debian's mingw-w64 (default folder
#                       build-windows; run by tools/windows-build.sh)
#              web      a browser, with Debian's emscripten (default folder
#                       build-web; run by tools/web-build.sh)
#
# How the parts fit, for adding a target:
#   tools/libs/targets/TARGET.sh  sourced first, with BUILD_DIR as $1: sets
#       BUILD (the folder), HOST (configure's --host), exports CC, CPP, AR,
#       RANLIB, STRIP, CFLAGS, CPPFLAGS, LDFLAGS; sets TOOLCHAIN_KEY (what
#       every library's build depends on besides its recipe), LIBRARIES (the
#       recipes to run, in the order they build on one another), SDL_NOTE (what
#       the SDL line of the notes adds) and defines target_ready_note (the
#       text of BUILD_DIR/LIBS-READY, on standard output).
#   tools/libs/recipes/LIBRARY.sh  one recipe a library, shared by every
#       target: the steps are written once, and the options that differ sit
#       beside them in a `case $TARGET in` block, one branch a target. A
#       target a recipe has no branch for stops the build with the recipe's
#       name (no_branch).
# A target's options are part of its libraries' keys; the console's keys are
# those of the recipes before they served more than one target, so a kept
# console build is reused as it stands.
#
# The sources are Debian's source packages, fetched with `apt-get source`
# under a private apt configuration in BUILD_DIR/src-apt (the machine's package
# sources as deb-src lines, its own lists and cache; the machine's apt setup is
# left alone) and unpacked with Debian's own patches. No version is pinned:
# each library is built from the newest version of its source package that the
# archive delivers when the script runs, so Debian's security updates come in
# with the next build and a point release that retires a version breaks
# nothing. A version the archive lists but does not deliver (its files answer
# "not found") is passed over for the newest one it does, and named in the
# notes. Where one of the project's patches does not apply to the version
# served, the build stops naming the package, the version and the patch
# (`apply_patches` in tools/lib.sh).
# Each library has a stamp holding the checksum of what it was built from
# (versions, options, patches, the toolchain); a rerun with the same checksum
# reuses it. The archive is asked on every run (apt-get update under the
# private configuration: seconds when nothing changed).
# Written: BUILD_DIR/src-apt, BUILD_DIR/src/<library>, BUILD_DIR/prefix,
# BUILD_DIR/versions.d/libs.txt (what was built, for versions.txt and the
# zip's note on sources) and BUILD_DIR/LIBS-READY.
set -eu
cd "$(dirname "$0")/../.."
# Messages start with "libs:", whichever script started this one.
NOUGHTS_SCRIPT=libs
. tools/lib.sh
ROOT=$(pwd)
[ $# -ge 1 ] || die "usage: tools/libs/build.sh TARGET [BUILD_DIR]"
TARGET=$1
shift
[ -f "tools/libs/targets/$TARGET.sh" ] || die "no target $TARGET (there is a file tools/libs/targets/TARGET.sh for each)"
TARGET_NAME=$TARGET
# shellcheck disable=SC1090
. "tools/libs/targets/$TARGET.sh"
# The console's settings (tools/gp2x/env.sh) use TARGET for the cross
# compiler's triple: the recipes' case blocks take the target's name.
TARGET=$TARGET_NAME
# configure and libtool split their paths at spaces: stop with the reason
# rather than midway through a library's configure.
refuse_spaced_build_dir "$BUILD"
PREFIX=$BUILD/prefix
SRC=$BUILD/src
APTDIR=$BUILD/src-apt
target_environment

VERSIONS=$BUILD/versions.d/libs.txt
# Bump when the steps that build a library change.
RECIPE=2

need_tools apt-get apt-cache dpkg dpkg-source make patch sha256sum

# Nothing of the host's may leak into a configure run.
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH=""
unset PKG_CONFIG_SYSROOT_DIR CXX CXXFLAGS LIBS 2>/dev/null || true

# A recipe's way to stop on a target it has no branch for.
no_branch() { die "the recipe tools/libs/recipes/$1.sh has no branch for target $TARGET"; }

# ---------------------------------------------------------------- sources
# The machine's own package sources, turned into source-package lines.
private_apt "$APTDIR" deb-src
mkdir -p "$APTDIR/dsc"
export APT_CONFIG="$APTDIR/apt.conf"
echo "== asking the archive which source versions it serves"
apt-get -q update > "$APTDIR/update.log" 2>&1 ||
  { cat "$APTDIR/update.log"; die "apt-get update failed: the archive cannot be asked which versions it serves"; }

dsc_of() { echo "$APTDIR/dsc/${1}_${2#*:}.dsc"; }

# Downloads PACKAGE=VERSION's source package unless an earlier run did; fails
# when the archive does not deliver it whole.
fetch() {
  dsc=$(dsc_of "$1" "$2")
  [ ! -f "$dsc.fetched" ] || return 0
  (cd "$APTDIR/dsc" && apt-get -q source --download-only "$1=$2") > "$APTDIR/fetch-$1.log" 2>&1 || return 1
  [ -f "$dsc" ] || return 1
  touch "$dsc.fetched"
}

# Lists a source package's versions in the archive, newest first.
versions_of() {
  left=$(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  while [ -n "$left" ]; do
    newest=
    for v in $left; do
      if [ -z "$newest" ] || dpkg --compare-versions "$v" gt "$newest"; then newest=$v; fi
    done
    echo "$newest"
    left=$(printf '%s\n' "$left" | grep -v -x -F "$newest" || true)
  done
}

# Sets VERSION to the newest version of source package $1 that the archive
# delivers, fetched; the newer ones it lists but does not deliver go to
# PASSED_OVER and are reported.
PASSED_OVER=
choose() {
  listed=$(versions_of "$1")
  [ -n "$listed" ] || die "the archive lists no source package $1"
  for VERSION in $listed; do
    if fetch "$1" "$VERSION"; then
      echo "   $1 $VERSION"
      return 0
    fi
    echo "$NOUGHTS_SCRIPT: warning: the archive lists $1 $VERSION but does not deliver it:" >&2
    grep -E '^(E|Err):' "$APTDIR/fetch-$1.log" | head -3 | sed 's/^/    /' >&2
    PASSED_OVER="$PASSED_OVER
    $1 $VERSION"
  done
  die "the archive delivers no version of the $1 source it lists ($(printf '%s' "$listed" | tr '\n' ' '))"
}

choose zlib
ZLIB_VERSION=$VERSION
choose libpng1.6
PNG_VERSION=$VERSION
choose libsdl1.2
SDL_VERSION=$VERSION
choose sdl-mixer1.2
MIXER_VERSION=$VERSION
# The browser's tune is Ogg Vorbis: its two libraries only for a target that builds them.
OGG_VERSION= VORBIS_VERSION=
case " $LIBRARIES " in
  *" vorbis "*)
    choose libogg
    OGG_VERSION=$VERSION
    choose libvorbis
    VORBIS_VERSION=$VERSION
    ;;
esac

# Unpacks a source package afresh into SRC/DIR, with Debian's patches applied.
unpack() {
  dir=$1
  dsc=$2
  rm -rf "${SRC:?}/$dir"
  mkdir -p "$SRC"
  dpkg-source --no-copy -x "$dsc" "$SRC/$dir" > "$SRC/$dir.unpack.log" 2>&1 ||
    { cat "$SRC/$dir.unpack.log"; die "unpacking $dsc failed"; }
}

# ---------------------------------------------------------------- stamps
# Up to date: built with this key, and its unpacked source (SRC/$3, if named)
# still there for the licence step to take the licence texts from.
stamp_ok() {
  [ -f "$PREFIX/.stamp-$1" ] && [ "$(cat "$PREFIX/.stamp-$1")" = "$2" ] && { [ -z "${3:-}" ] || [ -d "$SRC/$3" ]; }
}
stamp_set() { echo "$2" > "$PREFIX/.stamp-$1"; }
# A library's key: its recipe, the toolchain, what it is built from (standard
# input) and the keys of the libraries it is built on (arguments).
key_of() {
  {
    echo "recipe $RECIPE toolchain $TOOLCHAIN_KEY"
    for dep in "$@"; do echo "$dep $(cat "$PREFIX/.stamp-$dep" 2>/dev/null || echo none)"; done
    cat
  } | sha256sum | cut -d' ' -f1
}

# Runs a build step quietly into a log, showing the log's end on failure.
logged() {
  log=$1
  shift
  "$@" > "$log" 2>&1 || { tail -40 "$log"; die "failed: $* (log: $log)"; }
}

mkdir -p "$PREFIX/lib" "$PREFIX/include" "$PREFIX/bin"

# ---------------------------------------------------------------- libraries
for recipe in $LIBRARIES; do
  # shellcheck disable=SC1090
  . "tools/libs/recipes/$recipe.sh"
done

# ---------------------------------------------------------------- done
# What was built, for BUILD_DIR/versions.txt and the zip's note on sources.
mkdir -p "$(dirname "$VERSIONS")"
# Each source package is named with the checksum of the .dsc it was built
# from, so that anyone can fetch exactly these sources (the LGPL's terms).
dsc_line() { echo "             $(basename "$(dsc_of "$1" "$2")") sha256 $(sha256sum < "$(dsc_of "$1" "$2")" | cut -d' ' -f1)"; }
{
  echo "  zlib       Debian source package zlib $ZLIB_VERSION"
  dsc_line zlib "$ZLIB_VERSION"
  echo "  libpng     Debian source package libpng1.6 $PNG_VERSION"
  dsc_line libpng1.6 "$PNG_VERSION"
  echo "  SDL 1.2    Debian source package libsdl1.2 $SDL_VERSION$SDL_NOTE"
  dsc_line libsdl1.2 "$SDL_VERSION"
  echo "  SDL_mixer  Debian source package sdl-mixer1.2 $MIXER_VERSION"
  dsc_line sdl-mixer1.2 "$MIXER_VERSION"
  if [ -n "$OGG_VERSION" ]; then
    echo "  libogg     Debian source package libogg $OGG_VERSION"
    dsc_line libogg "$OGG_VERSION"
    echo "  libvorbis  Debian source package libvorbis $VORBIS_VERSION"
    dsc_line libvorbis "$VORBIS_VERSION"
  fi
  echo "  PNG loader the project's gp2x/image/ (SDL_image's interface on libpng)"
  if [ -n "$PASSED_OVER" ]; then
    echo "Listed by Debian's archive but not delivered by it when this was built"
    echo "(the newest version it delivered was used instead):$PASSED_OVER"
  fi
} | write_if_changed "$VERSIONS"
for pc in zlib libpng sdl SDL_image SDL_mixer ${OGG_VERSION:+ogg vorbis vorbisfile}; do
  PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" pkg-config --exists "$pc" || die "no $pc.pc in $PREFIX/lib/pkgconfig"
done
target_ready_note | write_if_changed "$BUILD/LIBS-READY"
echo "Libraries for $TARGET ready: $PREFIX"
