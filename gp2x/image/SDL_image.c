/* The part of SDL_image's interface that the console build provides, on top of the PNG loader. */
#include "SDL_image.h"

#include "png_picture.h"

SDL_Surface* IMG_Load(const char* file)
{
    /* A file that does not open keeps SDL_RWFromFile's message. */
    return pngPictureLoad(SDL_RWFromFile(file, "rb"), 1);
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc)
{
    return pngPictureLoad(src, freesrc);
}

SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src)
{
    return pngPictureLoad(src, 0);
}

int IMG_isPNG(SDL_RWops* src)
{
    return pngPictureIs(src);
}
