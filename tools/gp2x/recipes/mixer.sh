# The console's SDL_mixer: Debian's sdl-mixer1.2 source, static, WAV music only.
# shellcheck shell=sh
# Sourced by tools/gp2x/libs.sh, which sets the toolchain, the versions and the helpers.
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
if ! stamp_ok mixer "$KEY" mixer; then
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
  stamp_set mixer "$KEY"
fi
