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
# BUILD_DIR/licences/<library>/ (the licence texts of each source, for the
# zip), BUILD_DIR/versions.d/libs.txt (what was built, for versions.txt) and
# BUILD_DIR/LIBS-READY.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)

BUILD=${1:-$ROOT/build-gp2x}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
# configure and libtool split their paths at spaces: stop with the reason
# rather than midway through a library's configure (the toolchain itself
# works in such a folder).
case $BUILD in
  *[[:space:]]*) echo "gp2x-libs: the build folder's path holds a space ($BUILD): the libraries'" \
    "configure scripts and libtool cannot build there; choose a folder without one" >&2; exit 1 ;;
esac
BIN=$BUILD/bin
SYSROOT=$BUILD/sysroot
PREFIX=$BUILD/prefix
SRC=$BUILD/src
APTDIR=$BUILD/src-apt
JOBS=${GP2X_JOBS:-2}
HOST=arm-linux

LICENCES=$BUILD/licences
VERSIONS=$BUILD/versions.d/libs.txt
# Bump when the steps that build a library change.
RECIPE=2


for tool in apt-get apt-cache dpkg dpkg-source make patch sha256sum; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing: run tools/setup-debian.sh"
done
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
    echo "gp2x-libs: warning: the archive lists $1 $VERSION but does not deliver it:" >&2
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

# Copies a library's licence texts out of its unpacked source into
# LICENCES/NAME: FILE... (relative to the source), always with Debian's
# debian/copyright, which names every holder and licence of the package.
keep_licences() {
  name=$1
  dir=$2
  shift 2
  rm -rf "${LICENCES:?}/$name"
  mkdir -p "$LICENCES/$name"
  for file in "$@" debian/copyright; do
    [ -s "$dir/$file" ] || die "$name's source has no $file to take its licence from"
    cp "$dir/$file" "$LICENCES/$name/$(basename "$file")"
  done
}

# ---------------------------------------------------------------- stamps
# Up to date: built with this key, and its licence texts kept (LICENCES/$3, if named).
stamp_ok() {
  [ -f "$PREFIX/.stamp-$1" ] && [ "$(cat "$PREFIX/.stamp-$1")" = "$2" ] && { [ -z "${3:-}" ] || [ -d "$LICENCES/$3" ]; }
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

# ---------------------------------------------------------------- zlib
KEY=$(echo "zlib $ZLIB_VERSION" | key_of)
if ! stamp_ok zlib "$KEY" zlib; then
  echo "== zlib $ZLIB_VERSION"
  unpack zlib "$(dsc_of zlib "$ZLIB_VERSION")"
  (
    cd "$SRC/zlib"
    logged configure.log env CHOST=$HOST ./configure --static --prefix="$PREFIX"
    logged build.log make -j"$JOBS" libz.a
    logged install.log make install
  )
  keep_licences zlib "$SRC/zlib" LICENSE
  stamp_set zlib "$KEY"
fi

# ---------------------------------------------------------------- libpng
PNG_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --enable-arm-neon=no --without-binconfigs"
KEY=$(echo "libpng $PNG_VERSION $PNG_OPTIONS" | key_of zlib)
if ! stamp_ok libpng "$KEY" libpng; then
  echo "== libpng $PNG_VERSION"
  unpack libpng "$(dsc_of libpng1.6 "$PNG_VERSION")"
  (
    cd "$SRC/libpng"
    # shellcheck disable=SC2086
    logged configure.log ./configure $PNG_OPTIONS
    # The library, its headers and pkg-config file; not its programs.
    logged build.log make -j"$JOBS" libpng16.la
    logged install.log make install bin_PROGRAMS=
  )
  keep_licences libpng "$SRC/libpng" LICENSE
  stamp_set libpng "$KEY"
fi

# ---------------------------------------------------------------- SDL 1.2
SDL_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --disable-rpath
  --enable-video --enable-video-fbcon --enable-video-dummy
  --disable-video-x11 --without-x --disable-dga --disable-video-dga --disable-video-x11-dgamouse
  --disable-video-directfb --disable-video-svga --disable-video-ps2gs --disable-video-ps3
  --disable-video-ggi --disable-video-aalib --disable-video-caca --disable-video-qtopia
  --disable-video-picogui --disable-video-nanox --disable-video-wscons --disable-video-vgl
  --disable-video-opengl --disable-osmesa-shared --disable-input-events --disable-input-tslib
  --enable-audio --enable-oss --enable-diskaudio --enable-dummyaudio
  --disable-alsa --disable-esd --disable-pulseaudio --disable-arts --disable-nas
  --disable-alsa-shared --disable-esd-shared --disable-pulseaudio-shared --disable-arts-shared
  --disable-nas-shared
  --enable-threads --enable-pthreads --disable-pthread-sem --disable-pth
  --enable-timers --enable-joystick --disable-cdrom --disable-loadso --disable-sdl-dlopen
  --disable-clock_gettime --disable-assembly --disable-nasm --disable-altivec --disable-screensaver"
KEY=$( { echo "SDL $SDL_VERSION $SDL_OPTIONS"; cat gp2x/patches/sdl/*.patch gp2x/pad/*; } | key_of)
if ! stamp_ok sdl "$KEY" SDL; then
  echo "== SDL $SDL_VERSION"
  unpack sdl "$(dsc_of libsdl1.2 "$SDL_VERSION")"
  apply_patches libsdl1.2 "$SDL_VERSION" "$SRC/sdl" gp2x/patches/sdl/*.patch
  mkdir -p "$SRC/sdl/src/joystick/gp2x"
  cp gp2x/pad/*.c gp2x/pad/*.h "$SRC/sdl/src/joystick/gp2x/"
  (
    cd "$SRC/sdl"
    # shellcheck disable=SC2086
    logged configure.log ./configure $SDL_OPTIONS
    logged build.log make -j"$JOBS"
    logged install.log make install
  )
  # The drivers this build must have, and only those.
  config=$PREFIX/include/SDL/SDL_config.h
  for want in SDL_VIDEO_DRIVER_FBCON SDL_VIDEO_DRIVER_DUMMY SDL_AUDIO_DRIVER_OSS SDL_AUDIO_DRIVER_DISK \
    SDL_AUDIO_DRIVER_DUMMY SDL_JOYSTICK_LINUX SDL_THREAD_PTHREAD SDL_TIMER_UNIX SDL_LOADSO_DISABLED \
    SDL_CDROM_DISABLED; do
    grep -q "^#define $want 1" "$config" || die "SDL was configured without $want"
  done
  unwanted=$(grep -E '^#define SDL_(VIDEO|AUDIO)_DRIVER_' "$config" | grep -v -E 'FBCON|DUMMY|OSS|DISK' || true)
  [ -z "$unwanted" ] || die "SDL was configured with other drivers: $unwanted"
  grep -q '^#define HAVE_SEM_TIMEDWAIT' "$config" && die "SDL would use sem_timedwait"
  keep_licences SDL "$SRC/sdl" COPYING
  stamp_set sdl "$KEY"
fi

# ---------------------------------------------------------------- SDL_image
# The project's PNG loader on libpng is the console's one image path: the
# pictures a release shows do not depend on what a mirror serves.
KEY=$( { echo "image"; cat gp2x/image/*; } | key_of sdl libpng)
if ! stamp_ok image "$KEY"; then
  echo "== PNG loader with SDL_image's interface"
  dir=$SRC/image
  rm -rf "$dir"
  mkdir -p "$dir"
  for c in png_picture SDL_image; do
    "$CC" $CFLAGS -Wall -Wextra -Werror -I"$ROOT/gp2x/image" -I"$PREFIX/include/SDL" -I"$PREFIX/include" \
      -D_GNU_SOURCE=1 -D_REENTRANT -c "gp2x/image/$c.c" -o "$dir/$c.o" || die "compiling gp2x/image/$c.c failed"
  done
  rm -f "$PREFIX/lib/libSDL_image.a"
  "$AR" rcs "$PREFIX/lib/libSDL_image.a" "$dir/png_picture.o" "$dir/SDL_image.o"
  cp gp2x/image/SDL_image.h "$PREFIX/include/SDL/SDL_image.h"
  cat > "$PREFIX/lib/pkgconfig/SDL_image.pc" <<EOF
# The console build's PNG loader with SDL_image's interface (gp2x/image/).
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL_image
Description: PNG pictures into SDL surfaces, SDL_image's interface (console build)
Version: 1.2.12
Requires: sdl
Requires.private: libpng
Libs: -L\${libdir} -lSDL_image
Cflags: -I\${includedir}/SDL
EOF
  stamp_set image "$KEY"
fi

# ---------------------------------------------------------------- SDL_mixer
MIXER_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static
  --disable-sdltest --disable-dependency-tracking
  --enable-music-wave --disable-music-cmd
  --disable-music-mod --disable-music-mod-shared --disable-music-mod-modplug
  --disable-music-midi --disable-music-timidity-midi --disable-music-native-midi
  --disable-music-fluidsynth-midi --disable-music-fluidsynth-shared
  --disable-music-ogg --disable-music-ogg-tremor --disable-music-ogg-shared
  --disable-music-flac --disable-music-flac-shared
  --disable-music-mp3 --disable-music-mp3-shared --disable-smpegtest --disable-music-mp3-mad-gpl"
KEY=$(echo "SDL_mixer $MIXER_VERSION $MIXER_OPTIONS" | key_of sdl)
if ! stamp_ok mixer "$KEY" SDL_mixer; then
  echo "== SDL_mixer $MIXER_VERSION"
  unpack mixer "$(dsc_of sdl-mixer1.2 "$MIXER_VERSION")"
  (
    cd "$SRC/mixer"
    # shellcheck disable=SC2086
    logged configure.log env SDL_CONFIG="$PREFIX/bin/sdl-config" ./configure $MIXER_OPTIONS
    # The library and its header; not the example players.
    logged build.log make -j"$JOBS" install-hdrs install-lib
  )
  # WAV music only: no other music decoder may have been configured in.
  others=$(grep -o -E -- '-D(MOD|MID|OGG|FLAC|MP3|CMD)_MUSIC[A-Z_]*' "$SRC/mixer/Makefile" | sort -u | tr '\n' ' ' || true)
  [ -z "$others" ] || die "SDL_mixer was configured with other music: $others"
  grep -q -- '-DWAV_MUSIC' "$SRC/mixer/Makefile" || die "SDL_mixer was configured without WAV music"
  keep_licences SDL_mixer "$SRC/mixer" COPYING
  stamp_set mixer "$KEY"
fi

# ---------------------------------------------------------------- done
# What was built, for BUILD_DIR/versions.txt and the zip's note on sources.
mkdir -p "$(dirname "$VERSIONS")"
{
  echo "  zlib       Debian source package zlib $ZLIB_VERSION"
  echo "  libpng     Debian source package libpng1.6 $PNG_VERSION"
  echo "  SDL 1.2    Debian source package libsdl1.2 $SDL_VERSION, with the project's patches"
  echo "             gp2x/patches/sdl/ and pad driver gp2x/pad/"
  echo "  SDL_mixer  Debian source package sdl-mixer1.2 $MIXER_VERSION"
  echo "  PNG loader the project's gp2x/image/ (SDL_image's interface on libpng)"
  if [ -n "$PASSED_OVER" ]; then
    echo "Listed by Debian's archive but not delivered by it when this was built"
    echo "(the newest version it delivered was used instead):$PASSED_OVER"
  fi
} > "$VERSIONS.new"
if ! cmp -s "$VERSIONS.new" "$VERSIONS" 2>/dev/null; then mv "$VERSIONS.new" "$VERSIONS"; else rm -f "$VERSIONS.new"; fi
for pc in zlib libpng sdl SDL_image SDL_mixer; do
  PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" pkg-config --exists "$pc" || die "no $pc.pc in $PREFIX/lib/pkgconfig"
done
cat > "$BUILD/LIBS-READY.new" <<EOF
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
if ! cmp -s "$BUILD/LIBS-READY.new" "$BUILD/LIBS-READY" 2>/dev/null; then
  mv "$BUILD/LIBS-READY.new" "$BUILD/LIBS-READY"
else
  rm -f "$BUILD/LIBS-READY.new"
fi
echo "Console libraries ready: $PREFIX"
