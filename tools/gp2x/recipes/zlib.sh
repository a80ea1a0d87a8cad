# The console's zlib: Debian's zlib source, static.
# shellcheck shell=sh
# Sourced by tools/gp2x/libs.sh, which sets the toolchain, the versions and the helpers.
KEY=$(echo "zlib $ZLIB_VERSION" | key_of)
if ! stamp_ok zlib "$KEY" zlib; then
  echo "== zlib $ZLIB_VERSION"
  unpack zlib "$(dsc_of zlib "$ZLIB_VERSION")"
  (
    cd "$SRC/zlib"
    logged configure.log env CHOST=$HOST ./configure --static --prefix="$PREFIX"
    logged build.log make -j"$JOBS" libz.a
    logged install.log make install
  )
  stamp_set zlib "$KEY"
fi
