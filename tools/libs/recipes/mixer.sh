# SDL_mixer from Debian's sdl-mixer1.2 source, static: WAV music on the console and Windows; WAV and Ogg Vorbis (the browser's tune) on the web.
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
#   MIXER_OGG      --enable-music-ogg or --disable-music-ogg
#   MIXER_ON       the libraries it is built on (their keys are part of its own)
#   MIXER_MUSIC    the music it must have besides WAV (a grep -E pattern, or -)
#   MIXER_LIBS     configure's LIBS: static libraries its link checks need besides the one checked
#   mixer_prepare  what is done to the unpacked source before configure
case $TARGET in
  gp2x | windows)
    MIXER_OGG=--disable-music-ogg
    MIXER_ON=sdl
    MIXER_MUSIC=-
    MIXER_LIBS=
    mixer_prepare() { :; }
    ;;
  web)
    # The tune is Ogg Vorbis (a tenth of the WAV's weight), under its WAV name
    # (browser/patches/mixer/); libvorbisfile is linked in, not loaded.
    MIXER_OGG=--enable-music-ogg
    MIXER_ON="sdl ogg vorbis"
    MIXER_MUSIC=OGG_MUSIC
    MIXER_LIBS="-lvorbis -logg"
    mixer_prepare() { apply_patches sdl-mixer1.2 "$MIXER_VERSION" "$SRC/mixer" browser/patches/mixer/*.patch; }
    ;;
  *) no_branch mixer ;;
esac
MIXER_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static
  --disable-sdltest --disable-dependency-tracking
  --enable-music-wave --disable-music-cmd
  --disable-music-mod --disable-music-mod-shared --disable-music-mod-modplug
  --disable-music-midi --disable-music-timidity-midi --disable-music-native-midi
  --disable-music-fluidsynth-midi --disable-music-fluidsynth-shared
  $MIXER_OGG --disable-music-ogg-tremor --disable-music-ogg-shared
  --disable-music-flac --disable-music-flac-shared
  --disable-music-mp3 --disable-music-mp3-shared --disable-smpegtest --disable-music-mp3-mad-gpl"
# The console's and Windows' key as before they had a choice of music.
if [ "$MIXER_MUSIC" = - ]; then
  # shellcheck disable=SC2086
  KEY=$(echo "SDL_mixer $MIXER_VERSION $MIXER_OPTIONS" | key_of $MIXER_ON)
else
  # shellcheck disable=SC2086
  KEY=$( { echo "SDL_mixer $MIXER_VERSION $MIXER_OPTIONS"; cat browser/patches/mixer/*.patch; } | key_of $MIXER_ON)
fi
if ! stamp_ok mixer "$KEY" mixer; then
  echo "== SDL_mixer $MIXER_VERSION"
  unpack mixer "$(dsc_of sdl-mixer1.2 "$MIXER_VERSION")"
  mixer_prepare
  (
    cd "$SRC/mixer"
    # shellcheck disable=SC2086
    logged configure.log env SDL_CONFIG="$PREFIX/bin/sdl-config" LIBS="$MIXER_LIBS" ./configure $MIXER_OPTIONS
    # The library and its header; not the example players.
    logged build.log make -j"$JOBS" install-hdrs install-lib
  )
  # WAV music, and only the other music asked for.
  others=$(grep -o -E -- '-D(MOD|MID|OGG|FLAC|MP3|CMD)_MUSIC[A-Z_]*' "$SRC/mixer/Makefile" | sort -u | grep -v -x -E -- "-D($MIXER_MUSIC)" | tr '\n' ' ' || true)
  [ -z "$others" ] || die "SDL_mixer was configured with other music: $others"
  grep -q -- '-DWAV_MUSIC' "$SRC/mixer/Makefile" || die "SDL_mixer was configured without WAV music"
  if [ "$MIXER_MUSIC" != - ]; then
    grep -q -E -- "-D($MIXER_MUSIC)( |\$)" "$SRC/mixer/Makefile" || die "SDL_mixer was configured without $MIXER_MUSIC"
    # Its pkg-config file names no decoder: a static link needs them.
    echo "Requires.private: vorbisfile" >> "$PREFIX/lib/pkgconfig/SDL_mixer.pc"
  fi
  stamp_set mixer "$KEY"
fi
