# SDL_mixer from Debian's sdl-mixer1.2 source, static, WAV music only: the same options for every target.
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
case $TARGET in
  gp2x | windows | web) ;;
  *) no_branch mixer ;;
esac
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
