# libvorbis and libvorbisfile from Debian's libvorbis source, static: the browser's tune's decoder (the web target only).
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
case $TARGET in
  web) VORBIS_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --disable-dependency-tracking
  --disable-docs --disable-examples --disable-oggtest --with-ogg=$PREFIX" ;;
  *) no_branch vorbis ;;
esac
KEY=$(echo "libvorbis $VORBIS_VERSION $VORBIS_OPTIONS" | key_of ogg)
if ! stamp_ok vorbis "$KEY" vorbis; then
  echo "== libvorbis $VORBIS_VERSION"
  unpack vorbis "$(dsc_of libvorbis "$VORBIS_VERSION")"
  (
    cd "$SRC/vorbis"
    # shellcheck disable=SC2086
    logged configure.log ./configure $VORBIS_OPTIONS
    # The libraries (the decoder and vorbisfile among them), headers and
    # pkg-config files; not the tests, examples or documentation.
    logged build.log make -j"$JOBS" -C lib
    logged install.log sh -c 'make -C lib install-libLTLIBRARIES && make -C include install && make install-pkgconfigDATA'
  )
  stamp_set vorbis "$KEY"
fi
