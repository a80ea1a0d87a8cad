/* libFuzzer target for the console build's PNG loader: any bytes, as from an SD card, give a sound surface or NULL with a message. */
#include <stdint.h>
#include <stdlib.h>

#include "SDL.h"
#include "png_picture.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_Surface* surface;
    const char* error;
    SDL_ClearError();
    surface = pngPictureLoad(SDL_RWFromConstMem(data, (int)size), 1);
    if (surface == NULL) {
        error = SDL_GetError();
        if (error == NULL || error[0] == '\0') {
            abort(); /* the game could not say why the picture did not load */
        }
        return 0;
    }
    /* What the game relies on when it blits the surface. */
    if (surface->w < 1 || surface->h < 1 || surface->w > PNG_PICTURE_MAX_SIDE || surface->h > PNG_PICTURE_MAX_SIDE ||
        surface->pixels == NULL || surface->pitch < surface->w * surface->format->BytesPerPixel ||
        (surface->format->BitsPerPixel == 8) != (surface->format->palette != NULL)) {
        abort();
    }
    {
        /* Every row within the surface's memory, as a blit reads it. */
        const Uint8* last = (const Uint8*)surface->pixels + (size_t)(surface->h - 1) * (size_t)surface->pitch;
        volatile Uint8 sink = last[surface->w * surface->format->BytesPerPixel - 1];
        (void)sink;
    }
    SDL_FreeSurface(surface);
    return 0;
}
