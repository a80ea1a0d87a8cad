# libpng from Debian's libpng1.6 source, static, no programs (and on the console no NEON).
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
case $TARGET in
  gp2x) PNG_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --enable-arm-neon=no --without-binconfigs" ;;
  windows | web) PNG_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --without-binconfigs" ;;
  *) no_branch libpng ;;
esac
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
  stamp_set libpng "$KEY"
fi
