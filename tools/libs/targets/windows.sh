# Windows' settings for tools/libs/build.sh: Debian's mingw-w64 cross compiler for 64-bit Windows, and what its libraries are.
# shellcheck shell=sh disable=SC2034
# Sourced by tools/libs/build.sh with the build folder (default build-windows) as $1.
BUILD=${1:-$(pwd)/build-windows}
case $BUILD in /*) ;; *) BUILD=$(pwd)/$BUILD ;; esac
HOST=x86_64-w64-mingw32
JOBS=${WINDOWS_JOBS:-2}
LIBRARIES="zlib libpng sdl image mixer"
SDL_NOTE=", unchanged"

target_environment() {
  need_tools $HOST-gcc $HOST-ar $HOST-ranlib $HOST-strip $HOST-windres
  export CC="$HOST-gcc" CPP="$HOST-gcc -E" AR="$HOST-ar" RANLIB="$HOST-ranlib" STRIP="$HOST-strip"
  # The folder the sources were built in must leave no trace in the libraries.
  export CFLAGS="-O2 -ffile-prefix-map=$BUILD=." CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
  TOOLCHAIN_KEY=$( { "$CC" --version; "$AR" --version; echo "$CFLAGS" | sed "s|$BUILD|BUILD|"; } | sha256sum | cut -d' ' -f1)
}

target_ready_note() {
  cat <<NOTE
Windows libraries in $PREFIX (made by tools/libs/build.sh windows), static, 64-bit:
  zlib $ZLIB_VERSION, libpng $PNG_VERSION, SDL $SDL_VERSION, SDL_mixer $MIXER_VERSION,
  SDL_image's interface from the project's PNG loader (gp2x/image/).
SDL: video windib (GDI) + dummy, audio waveout + disk + dummy, win32 threads and
  timer, winmm joystick, no stdio redirection (no stdout.txt or stderr.txt).
SDL_mixer: WAV music only. pkg-config: PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig, --static.
NOTE
}
