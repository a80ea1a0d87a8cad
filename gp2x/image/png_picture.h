/* PNG files into SDL 1.2 surfaces in the formats SDL_image gives them, for the console build. */
#ifndef PNG_PICTURE_H
#define PNG_PICTURE_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The widest and tallest picture loaded: a picture at this limit takes at
   most 4 MiB as a surface, well inside the few tens of megabytes the
   console's firmware leaves a program (23 MB on the earliest). */
#define PNG_PICTURE_MAX_SIDE 1024

/* 1 when src starts with the PNG signature; src's position is left as it was. */
int pngPictureIs(SDL_RWops* src);

/* Reads a PNG picture from src (closing src afterwards when freesrc is set),
   into the surface SDL_image 1.2 gives. Palette pictures stay 8-bit with their
   own palette: with the colour key set when exactly one palette entry is
   transparent and the others opaque, and turned into 32-bit RGBA when any
   entry is translucent. Grey pictures become 8-bit with a grey palette, RGB
   24-bit, with alpha 32-bit with SDL_SRCALPHA (bytes in R, G, B, A order);
   16-bit samples are cut to 8. A single transparent colour of an RGB picture
   becomes the colour key. A grey picture with a transparent grey becomes, as
   in SDL_image, 16 bits a pixel (the grey byte, then an alpha byte) with RGB
   masks, no SDL_SRCALPHA and the colour key 0.
   Returns NULL with SDL's error set when the file is no PNG, is broken or is
   larger than PNG_PICTURE_MAX_SIDE either way. */
SDL_Surface* pngPictureLoad(SDL_RWops* src, int freesrc);

#ifdef __cplusplus
}
#endif

#endif
