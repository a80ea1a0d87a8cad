# SDL 1.2 from Debian's libsdl1.2 source, static: on the console with the project's patches and pad driver (framebuffer video, OSS sound, LinuxThreads); on Windows unchanged (GDI video, waveout sound, no stdio redirection); in the browser with the project's canvas, Web Audio and gamepad drivers.
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block:
#   SDL_OPTIONS   configure's options
#   SDL_OWN       the project's files the build takes in (part of the key)
#   sdl_prepare   what is done to the unpacked source before configure
#   SDL_WANT      the SDL_config.h settings the build must have
#   SDL_DRIVERS   the only video and audio drivers it may have (a grep -E pattern)
# What the console and the browser leave out alike, both being Linux-like
# hosts to SDL's configure: every other video and audio system such a host may
# offer, the CD-ROM, loadable objects, and the desktop's processor extras.
SDL_LEFT_OUT="--disable-video-x11 --without-x --disable-dga --disable-video-dga --disable-video-x11-dgamouse
  --disable-video-directfb --disable-video-svga --disable-video-ps2gs --disable-video-ps3
  --disable-video-ggi --disable-video-aalib --disable-video-caca --disable-video-qtopia
  --disable-video-picogui --disable-video-nanox --disable-video-wscons --disable-video-vgl
  --disable-video-opengl --disable-osmesa-shared --disable-input-events --disable-input-tslib
  --disable-alsa --disable-esd --disable-pulseaudio --disable-arts --disable-nas
  --disable-cdrom --disable-loadso --disable-sdl-dlopen
  --disable-assembly --disable-nasm --disable-altivec --disable-screensaver"
case $TARGET in
  gp2x)
    SDL_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --disable-rpath
  --enable-video --enable-video-fbcon --enable-video-dummy
  --enable-audio --enable-oss --enable-diskaudio --enable-dummyaudio
  --disable-alsa-shared --disable-esd-shared --disable-pulseaudio-shared --disable-arts-shared
  --disable-nas-shared
  --enable-threads --enable-pthreads --disable-pthread-sem --disable-pth
  --enable-timers --enable-joystick --disable-clock_gettime
  $SDL_LEFT_OUT"
    SDL_OWN=$(echo gp2x/patches/sdl/*.patch gp2x/pad/*)
    sdl_prepare() {
      apply_patches libsdl1.2 "$SDL_VERSION" "$SRC/sdl" gp2x/patches/sdl/*.patch
      mkdir -p "$SRC/sdl/src/joystick/gp2x"
      cp gp2x/pad/*.c gp2x/pad/*.h "$SRC/sdl/src/joystick/gp2x/"
    }
    SDL_WANT="SDL_VIDEO_DRIVER_FBCON SDL_VIDEO_DRIVER_DUMMY SDL_AUDIO_DRIVER_OSS SDL_AUDIO_DRIVER_DISK
      SDL_AUDIO_DRIVER_DUMMY SDL_JOYSTICK_LINUX SDL_THREAD_PTHREAD SDL_TIMER_UNIX SDL_LOADSO_DISABLED
      SDL_CDROM_DISABLED"
    SDL_DRIVERS='FBCON|DUMMY|OSS|DISK'
    ;;
  windows)
    # GDI video (no DirectX, no OpenGL); the messages stay on standard output
    # (no stdout.txt or stderr.txt beside the program).
    SDL_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --disable-rpath
  --enable-video --enable-video-dummy --disable-directx --disable-video-opengl
  --enable-audio --enable-diskaudio --enable-dummyaudio
  --enable-threads --enable-timers --enable-joystick --disable-cdrom --disable-loadso
  --disable-assembly --disable-nasm --disable-stdio-redirect"
    SDL_OWN=
    sdl_prepare() { :; }
    SDL_WANT="SDL_VIDEO_DRIVER_WINDIB SDL_VIDEO_DRIVER_DUMMY SDL_AUDIO_DRIVER_WAVEOUT SDL_AUDIO_DRIVER_DISK
      SDL_AUDIO_DRIVER_DUMMY SDL_JOYSTICK_WINMM SDL_THREAD_WIN32 SDL_TIMER_WIN32 SDL_LOADSO_DISABLED
      SDL_CDROM_DISABLED"
    SDL_DRIVERS='WINDIB|DUMMY|WAVEOUT|DISK'
    ;;
  web)
    # The page's canvas, Web Audio and gamepad (browser/sdl/, added by
    # browser/patches/sdl/ with a configure switch each); no threads: the
    # page pulls the sound.
    SDL_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --disable-rpath
  --enable-video --enable-video-canvas --enable-video-dummy --disable-video-fbcon
  --enable-audio --enable-webaudio --enable-diskaudio --enable-dummyaudio --disable-oss
  --disable-threads --enable-timers --enable-joystick --enable-joystick-gamepad
  $SDL_LEFT_OUT"
    SDL_OWN=$(echo browser/patches/sdl/*.patch browser/sdl/*)
    sdl_prepare() {
      apply_patches libsdl1.2 "$SDL_VERSION" "$SRC/sdl" browser/patches/sdl/*.patch
      mkdir -p "$SRC/sdl/src/video/canvas" "$SRC/sdl/src/audio/webaudio" "$SRC/sdl/src/joystick/gamepad"
      cp browser/sdl/SDL_canvasvideo.c "$SRC/sdl/src/video/canvas/"
      cp browser/sdl/SDL_webaudio.c "$SRC/sdl/src/audio/webaudio/"
      cp browser/sdl/SDL_gamepad.c "$SRC/sdl/src/joystick/gamepad/"
    }
    SDL_WANT="SDL_VIDEO_DRIVER_CANVAS SDL_VIDEO_DRIVER_DUMMY SDL_AUDIO_DRIVER_WEBAUDIO SDL_AUDIO_DRIVER_DISK
      SDL_AUDIO_DRIVER_DUMMY SDL_JOYSTICK_GAMEPAD SDL_THREADS_DISABLED SDL_TIMER_UNIX SDL_LOADSO_DISABLED
      SDL_CDROM_DISABLED"
    SDL_DRIVERS='CANVAS|DUMMY|WEBAUDIO|DISK'
    ;;
  *) no_branch sdl ;;
esac
# shellcheck disable=SC2086
KEY=$( { echo "SDL $SDL_VERSION $SDL_OPTIONS"; [ -z "$SDL_OWN" ] || cat $SDL_OWN; } | key_of)
if ! stamp_ok sdl "$KEY" sdl; then
  echo "== SDL $SDL_VERSION"
  unpack sdl "$(dsc_of libsdl1.2 "$SDL_VERSION")"
  sdl_prepare
  (
    cd "$SRC/sdl"
    # shellcheck disable=SC2086
    logged configure.log ./configure $SDL_OPTIONS
    logged build.log make -j"$JOBS"
    logged install.log make install
  )
  # The drivers this build must have, and only those.
  config=$PREFIX/include/SDL/SDL_config.h
  for want in $SDL_WANT; do
    grep -q "^#define $want 1" "$config" || die "SDL was configured without $want"
  done
  unwanted=$(grep -E '^#define SDL_(VIDEO|AUDIO)_DRIVER_' "$config" | grep -v -E "$SDL_DRIVERS" || true)
  [ -z "$unwanted" ] || die "SDL was configured with other drivers: $unwanted"
  grep -q '^#define HAVE_SEM_TIMEDWAIT' "$config" && die "SDL would use sem_timedwait"
  stamp_set sdl "$KEY"
fi
