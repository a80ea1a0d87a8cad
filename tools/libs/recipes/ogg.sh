# libogg from Debian's libogg source, static: the Ogg container the browser's tune comes in (the web target only).
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
case $TARGET in
  web) OGG_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --disable-dependency-tracking" ;;
  *) no_branch ogg ;;
esac
KEY=$(echo "libogg $OGG_VERSION $OGG_OPTIONS" | key_of)
if ! stamp_ok ogg "$KEY" ogg; then
  echo "== libogg $OGG_VERSION"
  unpack ogg "$(dsc_of libogg "$OGG_VERSION")"
  (
    cd "$SRC/ogg"
    # shellcheck disable=SC2086
    logged configure.log ./configure $OGG_OPTIONS
    # The library, its headers and pkg-config file; not its documentation.
    logged build.log make -j"$JOBS" -C src libogg.la
    logged install.log sh -c 'make -C src install-libLTLIBRARIES && make -C include install && make install-pkgconfigDATA'
  )
  stamp_set ogg "$KEY"
fi
