# The browser's settings for tools/libs/build.sh: Debian's emscripten (emcc, WebAssembly), and what its libraries are.
# shellcheck shell=sh disable=SC2034
# Sourced by tools/libs/build.sh with the build folder (default build-web) as $1.
BUILD=${1:-$(pwd)/build-web}
case $BUILD in /*) ;; *) BUILD=$(pwd)/$BUILD ;; esac
# The libraries' configure scripts are older than emscripten's own name for
# itself: they take a 32-bit Linux-like host, and emcc builds for WebAssembly
# whatever the name says (the drivers are chosen by the recipes' options).
HOST=asmjs-unknown-linux
JOBS=${WEB_JOBS:-2}
LIBRARIES="zlib libpng sdl image ogg vorbis mixer"
SDL_NOTE=", with the project's patch browser/patches/sdl/
             and its canvas, Web Audio and gamepad drivers browser/sdl/"

target_environment() {
  need_tools emcc emar emranlib
  # Debian's emscripten finds its JavaScript parser (acorn) only through
  # NODE_PATH: without it, builds at -O1 and up stop with "Cannot find module
  # 'acorn'".
  export NODE_PATH=/usr/share/nodejs
  export CC=emcc CPP="emcc -E" AR=emar RANLIB=emranlib STRIP=true
  # The folder the sources were built in must leave no trace in the libraries.
  export CFLAGS="-O2 -ffile-prefix-map=$BUILD=." CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
  TOOLCHAIN_KEY=$( { emcc --version | head -n 1; echo "$CFLAGS" | sed "s|$BUILD|BUILD|"; } | sha256sum | cut -d' ' -f1)
}

target_ready_note() {
  cat <<NOTE
Browser libraries in $PREFIX (made by tools/libs/build.sh web), static, WebAssembly:
  zlib $ZLIB_VERSION, libpng $PNG_VERSION, SDL $SDL_VERSION, SDL_mixer $MIXER_VERSION,
  SDL_image's interface from the project's PNG loader (gp2x/image/).
SDL: video canvas (browser/sdl/) + dummy, audio Web Audio (browser/sdl/) + disk + dummy,
  no threads (the page pulls the sound), unix timer, joystick 0 = the page's gamepad.
SDL_mixer: WAV music only. pkg-config: PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig, --static.
NOTE
}
