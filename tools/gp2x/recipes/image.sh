# The console's SDL_image: the project's PNG loader on libpng with SDL_image's interface (gp2x/image/).
# shellcheck shell=sh
# Sourced by tools/gp2x/libs.sh, which sets the toolchain, the versions and the helpers.
# The project's PNG loader on libpng is the console's one image path: the
# pictures a release shows do not depend on what a mirror serves.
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
# The console build's PNG loader with SDL_image's interface (gp2x/image/).
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL_image
Description: PNG pictures into SDL surfaces, SDL_image's interface (console build)
Version: 1.2.12
Requires: sdl
Requires.private: libpng
Libs: -L\${libdir} -lSDL_image
Cflags: -I\${includedir}/SDL
EOF
  stamp_set image "$KEY"
fi
