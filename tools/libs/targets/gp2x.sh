# The console's settings for tools/libs/build.sh: the old-ABI toolchain of tools/gp2x/toolchain.sh, and what its libraries are.
# shellcheck shell=sh disable=SC2034
# Sourced by tools/libs/build.sh with the build folder (default build-gp2x) as $1.
# shellcheck source=../../gp2x/env.sh
. tools/gp2x/env.sh
HOST=arm-linux
LIBRARIES="zlib libpng sdl image mixer"
SDL_NOTE=", with the project's patches
             gp2x/patches/sdl/ and pad driver gp2x/pad/"

# Called once PREFIX is set: the compilers and flags every configure sees.
target_environment() {
  if [ ! -x "$BIN/gp2x-gcc" ] || [ ! -f "$SYSROOT/usr/lib/libc.a" ]; then
    die "no console toolchain in $BUILD: run tools/gp2x/toolchain.sh first"
  fi
  export CC="$BIN/gp2x-gcc" CPP="$BIN/gp2x-cpp" AR="$BIN/gp2x-ar" RANLIB="$BIN/gp2x-ranlib" STRIP="$BIN/gp2x-strip"
  export CFLAGS="-O2" CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
  TOOLCHAIN_KEY=$(cat "$SYSROOT/.noughts-libc" "$BIN"/gp2x-gcc "$BIN"/gp2x-ar 2>/dev/null | sha256sum | cut -d' ' -f1)
}

target_ready_note() {
  cat <<NOTE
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
NOTE
}
