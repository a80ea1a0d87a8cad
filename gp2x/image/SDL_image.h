/* The part of SDL_image's interface that the console build provides: PNG pictures only. */
#ifndef SDL_IMAGE_H
#define SDL_IMAGE_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SDL_IMAGE_MAJOR_VERSION 1
#define SDL_IMAGE_MINOR_VERSION 2
#define SDL_IMAGE_PATCHLEVEL 12

/* A PNG file as a surface; NULL with SDL's error set for anything else. */
extern DECLSPEC SDL_Surface* SDLCALL IMG_Load(const char* file);
extern DECLSPEC SDL_Surface* SDLCALL IMG_Load_RW(SDL_RWops* src, int freesrc);
extern DECLSPEC SDL_Surface* SDLCALL IMG_LoadPNG_RW(SDL_RWops* src);
extern DECLSPEC int SDLCALL IMG_isPNG(SDL_RWops* src);

#define IMG_SetError SDL_SetError
#define IMG_GetError SDL_GetError

#ifdef __cplusplus
}
#endif

#endif
