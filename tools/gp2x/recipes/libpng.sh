# The console's libpng: Debian's libpng1.6 source, static, no NEON and no programs.
# shellcheck shell=sh
# Sourced by tools/gp2x/libs.sh, which sets the toolchain, the versions and the helpers.
PNG_OPTIONS="--host=$HOST --prefix=$PREFIX --disable-shared --enable-static --enable-arm-neon=no --without-binconfigs"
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
