# zlib from Debian's zlib source, static: the same steps for every target.
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
case $TARGET in
  gp2x | windows | web) ;;
  *) no_branch zlib ;;
esac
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
