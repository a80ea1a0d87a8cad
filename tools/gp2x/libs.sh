#!/bin/sh
# Builds the console's libraries (zlib, libpng, SDL 1.2, SDL_mixer, the PNG loader with SDL_image's interface) static into BUILD_DIR/prefix with the console toolchain.
#
# Usage: tools/gp2x/libs.sh [BUILD_DIR]   (default: build-gp2x)
#
# Needs the console toolchain of tools/gp2x/toolchain.sh in BUILD_DIR/bin and
# BUILD_DIR/sysroot. The sources are Debian's source packages, fetched with
# `apt-get source` under a private apt configuration in BUILD_DIR/src-apt (the
# machine's package sources as deb-src lines, its own lists and cache; the
# machine's apt setup is left alone) and unpacked with Debian's own patches.
# No version is pinned: each library is built from the newest version of its
# source package that the archive delivers when the script runs, so Debian's
# security updates come in with the next build and a point release that
# retires a version breaks nothing. A version the archive lists but does not
# deliver (its files answer "not found") is passed over for the newest one it
# does, and named in the notes. Where one of the project's patches does not
# apply to the version served, the build stops naming the package, the
# version and the patch (`apply_patches` in tools/lib.sh).
#   zlib        static
#   libpng      static, no NEON, no programs
#   SDL 1.2     static; video fbcon + dummy; audio OSS dsp + disk + dummy;
#               threads (LinuxThreads) without pthread semaphores; no loadso,
#               no CD-ROM, no X11/DGA/OpenGL, no other audio systems; patched by
#               gp2x/patches/sdl/ (itimer timer, fbcon without a console
#               terminal or a mouse) and with the project's /dev/GPIO pad
#               driver (gp2x/pad/) in place of the Linux joystick driver
#   SDL_mixer   static, WAV music only (no MOD, MIDI, Ogg, FLAC, MP3, no
#               external player, nothing loaded at run time)
#   SDL_image   the project's PNG loader with SDL_image's interface
#               (gp2x/image/, held against the real SDL_image on the host), on
#               libpng: the console's one image path, whatever the archive
#               serves (Debian's sdl-image1.2 source is not used)
# Each library has a stamp holding the checksum of what it was built from
# (versions, options, patches, the toolchain); a rerun with the same checksum
# reuses it. The archive is asked on every run (apt-get update under the
# private configuration: seconds when nothing changed).
# Written: BUILD_DIR/src-apt, BUILD_DIR/src/<library>, BUILD_DIR/prefix,
# BUILD_DIR/versions.d/libs.txt (what was built, for versions.txt) and
# BUILD_DIR/LIBS-READY.
set -eu
cd "$(dirname "$0")/../.."
. tools/gp2x/env.sh
# configure and libtool split their paths at spaces: stop with the reason
# rather than midway through a library's configure (the toolchain itself
# works in such a folder).
case $BUILD in
  *[[:space:]]*) die "the build folder's path holds a space ($BUILD): the libraries'" \
    "configure scripts and libtool cannot build there; choose a folder without one" ;;
esac
PREFIX=$BUILD/prefix
SRC=$BUILD/src
APTDIR=$BUILD/src-apt
HOST=arm-linux

VERSIONS=$BUILD/versions.d/libs.txt
# Bump when the steps that build a library change.
RECIPE=2


need_tools apt-get apt-cache dpkg dpkg-source make patch sha256sum
if [ ! -x "$BIN/gp2x-gcc" ] || [ ! -f "$SYSROOT/usr/lib/libc.a" ]; then
  die "no console toolchain in $BUILD: run tools/gp2x/toolchain.sh first"
fi

export CC="$BIN/gp2x-gcc" CPP="$BIN/gp2x-cpp" AR="$BIN/gp2x-ar" RANLIB="$BIN/gp2x-ranlib" STRIP="$BIN/gp2x-strip"
export CFLAGS="-O2" CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
# Nothing of the host's may leak into a configure run.
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH=""
unset PKG_CONFIG_SYSROOT_DIR CXX CXXFLAGS LIBS 2>/dev/null || true

# What every library's build depends on besides its own recipe: the toolchain.
TOOLCHAIN_KEY=$(cat "$SYSROOT/.noughts-libc" "$BIN"/gp2x-gcc "$BIN"/gp2x-ar 2>/dev/null | sha256sum | cut -d' ' -f1)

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
# still there for tools/gp2x/licences.sh to take the licence texts from.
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
# One recipe each, in the order they build on one another.
for recipe in zlib libpng sdl image mixer; do
  # shellcheck disable=SC1090
  . "tools/gp2x/recipes/$recipe.sh"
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
  echo "  SDL 1.2    Debian source package libsdl1.2 $SDL_VERSION, with the project's patches"
  echo "             gp2x/patches/sdl/ and pad driver gp2x/pad/"
  dsc_line libsdl1.2 "$SDL_VERSION"
  echo "  SDL_mixer  Debian source package sdl-mixer1.2 $MIXER_VERSION"
  dsc_line sdl-mixer1.2 "$MIXER_VERSION"
  echo "  PNG loader the project's gp2x/image/ (SDL_image's interface on libpng)"
  if [ -n "$PASSED_OVER" ]; then
    echo "Listed by Debian's archive but not delivered by it when this was built"
    echo "(the newest version it delivered was used instead):$PASSED_OVER"
  fi
} | write_if_changed "$VERSIONS"
for pc in zlib libpng sdl SDL_image SDL_mixer; do
  PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" pkg-config --exists "$pc" || die "no $pc.pc in $PREFIX/lib/pkgconfig"
done
write_if_changed "$BUILD/LIBS-READY" <<EOF
Console libraries in $PREFIX (made by tools/gp2x/libs.sh), static, old ABI:
  zlib $ZLIB_VERSION, libpng $PNG_VERSION, SDL $SDL_VERSION, SDL_mixer $MIXER_VERSION,
  SDL_image's interface from the project's PNG loader (gp2x/image/).
SDL: video fbcon + dummy, audio dsp (OSS) + disk + dummy, threads on, itimer timer,
  fbcon without console terminal (no keyboard) or mouse (SDL_NOMOUSE not needed),
  joystick 0 = /dev/GPIO (19 buttons, no axes), none when the device is missing.
  The pad is read with lseek(0) + read(4) on every update, so a regular file
  standing in for /dev/GPIO can be rewritten between frames; buttons held when
  the pad opens come as presses at the first update.
SDL_mixer: WAV music only. pkg-config: PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig, --static.
Under qemu-arm: SDL_Init(TIMER|VIDEO|JOYSTICK) works (itimer timer, no thread);
  LinuxThreads' clone is refused, so SDL's audio thread cannot start and
  Mix_OpenAudio fails with the dummy or disk audio drivers alike.
EOF
echo "Console libraries ready: $PREFIX"
