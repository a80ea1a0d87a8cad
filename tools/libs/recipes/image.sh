# SDL_image's interface from the project's PNG loader on libpng (gp2x/image/), for every target.
# shellcheck shell=sh
# Sourced by tools/libs/build.sh, which sets TARGET, the toolchain, the versions and the helpers;
# the options that differ by target are in the `case $TARGET` block.
# The project's PNG loader on libpng is the console's and Windows' one image
# path: the pictures a release shows do not depend on what a mirror serves
# (Debian's sdl-image1.2 source is not used).
case $TARGET in
  gp2x) IMAGE_BUILD="console build" ;;
  windows) IMAGE_BUILD="Windows build" ;;
  web) IMAGE_BUILD="browser build" ;;
  *) no_branch image ;;
esac
KEY=$( { echo "image"; cat gp2x/image/*; } | key_of sdl libpng)
if ! stamp_ok image "$KEY"; then
  echo "== PNG loader with SDL_image's interface"
  dir=$SRC/image
  rm -rf "$dir"
  mkdir -p "$dir"
  for c in png_picture SDL_image; do
    "$CC" $CFLAGS -Wall -Wextra -Werror -I"$ROOT/gp2x/image" -I"$PREFIX/include/SDL" -I"$PREFIX/include" \
      -D_GNU_SOURCE=1 -D_REENTRANT -c "gp2x/image/$c.c" -o "$dir/$c.o" || die "compiling gp2x/image/$c.c failed"
  done
  rm -f "$PREFIX/lib/libSDL_image.a"
  "$AR" rcs "$PREFIX/lib/libSDL_image.a" "$dir/png_picture.o" "$dir/SDL_image.o"
  cp gp2x/image/SDL_image.h "$PREFIX/include/SDL/SDL_image.h"
  cat > "$PREFIX/lib/pkgconfig/SDL_image.pc" <<EOF
# The ${IMAGE_BUILD}'s PNG loader with SDL_image's interface (gp2x/image/).
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL_image
Description: PNG pictures into SDL surfaces, SDL_image's interface ($IMAGE_BUILD)
Version: 1.2.12
Requires: sdl
Requires.private: libpng
Libs: -L\${libdir} -lSDL_image
Cflags: -I\${includedir}/SDL
EOF
  stamp_set image "$KEY"
fi
