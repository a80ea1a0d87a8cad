// Loading a picture file, with a guard against PNG files cut short that the loader would read for ever.
#ifndef NOUGHTS_SHELL_PICTURE_FILE_H
#define NOUGHTS_SHELL_PICTURE_FILE_H

#include <SDL.h>

// 1 if path is a PNG file whose chunks run past its end before the closing
// IEND chunk, else 0 (files that are not PNG at all are left to the loader).
// SDL_image's PNG reader does not notice the end of a file cut inside an
// ancillary chunk and reads that stale chunk again for ever, so such a file
// must never reach it.
int pngCutShort(const char* path);

// The picture as the image loader returns it, or null with SDL's error set.
SDL_Surface* loadPicture(const char* path);

#endif
