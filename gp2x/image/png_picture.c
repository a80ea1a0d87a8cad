/* PNG files into SDL 1.2 surfaces in the formats SDL_image gives them, for the console build. */
#include "png_picture.h"

#include <png.h>
#include <setjmp.h>

static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int pngPictureIs(SDL_RWops* src)
{
    unsigned char bytes[8];
    int start;
    int is;
    if (src == NULL) {
        return 0;
    }
    start = SDL_RWtell(src);
    is = SDL_RWread(src, bytes, 1, sizeof bytes) == (int)sizeof bytes &&
         SDL_memcmp(bytes, pngSignature, sizeof bytes) == 0;
    SDL_RWseek(src, start, RW_SEEK_SET);
    return is;
}

static void readFromRWops(png_structp png, png_bytep data, png_size_t length)
{
    SDL_RWops* src = (SDL_RWops*)png_get_io_ptr(png);
    if (SDL_RWread(src, data, 1, (int)length) != (int)length) {
        png_error(png, "the file ends in the middle of the picture");
    }
}

static void reportError(png_structp png, png_const_charp message)
{
    SDL_SetError("Error reading the PNG file: %s", message);
    png_longjmp(png, 1);
}

static void ignoreWarning(png_structp png, png_const_charp message)
{
    (void)png;
    (void)message;
}

/* A sample of the file's bit depth as the 8-bit value the surface holds. */
static Uint8 eightBitSample(unsigned value, int depth)
{
    if (depth == 16) {
        return (Uint8)(value >> 8);
    }
    return (Uint8)(value * 255 / ((1u << depth) - 1));
}

/* The libpng transformations that give the surface layout described in the
   header; sets *key to the colour key (or -1) for what read_update reports. */
static void chooseLayout(png_structp png, png_infop info, int* key, png_color_16p* keyColour)
{
    int colourType = png_get_color_type(png, info);
    *key = -1;
    *keyColour = NULL;
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alphas = NULL;
        int count = 0;
        png_get_tRNS(png, info, &alphas, &count, keyColour);
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            int transparent = -1;
            int keyed = 1;
            int i;
            for (i = 0; i < count && keyed; ++i) {
                if (alphas[i] == 0 && transparent < 0) {
                    transparent = i;
                } else if (alphas[i] != 255) {
                    keyed = 0; /* a second transparent or a translucent entry */
                }
            }
            if (keyed) {
                *key = transparent;
            } else {
                png_set_palette_to_rgb(png);
                png_set_tRNS_to_alpha(png);
            }
            *keyColour = NULL;
        } else {
            *key = 0; /* the colour, mapped once the surface exists */
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

static SDL_Surface* surfaceFor(png_structp png, png_infop info)
{
    int channels = png_get_channels(png, info);
    Uint32 red = 0;
    Uint32 green = 0;
    Uint32 blue = 0;
    Uint32 alpha = 0;
    /* Grey pictures get the RGB masks too, as SDL_image gives them. */
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        /* Bytes in the file's R, G, B(, A) order, whatever the byte order. */
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        red = 0x000000FF;
        green = 0x0000FF00;
        blue = 0x00FF0000;
        alpha = channels == 4 ? 0xFF000000 : 0;
#else
        int shift = channels == 4 ? 0 : 8;
        red = 0xFF000000 >> shift;
        green = 0x00FF0000 >> shift;
        blue = 0x0000FF00 >> shift;
        alpha = channels == 4 ? 0x000000FF : 0;
#endif
    }
    return SDL_CreateRGBSurface(SDL_SWSURFACE, (int)png_get_image_width(png, info),
                                (int)png_get_image_height(png, info), 8 * channels, red, green, blue, alpha);
}

static void fillPalette(png_structp png, png_infop info, SDL_Palette* palette)
{
    png_colorp entries = NULL;
    int count = 0;
    int i;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) {
        palette->ncolors = 256;
        for (i = 0; i < 256; ++i) {
            palette->colors[i].r = palette->colors[i].g = palette->colors[i].b = (Uint8)i;
        }
    } else if (png_get_PLTE(png, info, &entries, &count) && count > 0) {
        palette->ncolors = count;
        for (i = 0; i < count; ++i) {
            palette->colors[i].r = entries[i].red;
            palette->colors[i].g = entries[i].green;
            palette->colors[i].b = entries[i].blue;
        }
    }
}

SDL_Surface* pngPictureLoad(SDL_RWops* src, int freesrc)
{
    png_structp png = NULL;
    png_infop info = NULL;
    /* volatile: changed between setjmp and a possible longjmp back to it */
    SDL_Surface* volatile surface = NULL;
    png_bytepp volatile rows = NULL;
    int depth;
    int key;
    png_color_16p keyColour;
    Uint32 y;

    if (src == NULL) {
        return NULL; /* SDL_RWFromFile has said why */
    }
    if (!pngPictureIs(src)) {
        SDL_SetError("Unsupported image format");
        goto done;
    }
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, reportError, ignoreWarning);
    info = png == NULL ? NULL : png_create_info_struct(png);
    if (info == NULL) {
        SDL_OutOfMemory();
        goto done;
    }
    if (setjmp(png_jmpbuf(png))) {
        if (surface != NULL) {
            SDL_FreeSurface(surface);
            surface = NULL;
        }
        goto done;
    }
    png_set_read_fn(png, src, readFromRWops);
    png_read_info(png, info);
    depth = png_get_bit_depth(png, info);
    chooseLayout(png, info, &key, &keyColour);

    surface = surfaceFor(png, info);
    if (surface == NULL) {
        goto done;
    }
    if (surface->format->palette != NULL) {
        fillPalette(png, info, surface->format->palette);
    }
    if (key >= 0) {
        if (keyColour != NULL) {
            if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) {
                key = eightBitSample(keyColour->gray, depth);
            } else {
                key = (int)SDL_MapRGB(surface->format, eightBitSample(keyColour->red, depth),
                                      eightBitSample(keyColour->green, depth),
                                      eightBitSample(keyColour->blue, depth));
            }
        }
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, (Uint32)key);
    }

    rows = (png_bytepp)SDL_malloc(sizeof *rows * (size_t)surface->h);
    if (rows == NULL) {
        SDL_OutOfMemory();
        SDL_FreeSurface(surface);
        surface = NULL;
        goto done;
    }
    for (y = 0; y < (Uint32)surface->h; ++y) {
        rows[y] = (png_bytep)surface->pixels + y * surface->pitch;
    }
    png_read_image(png, rows);
    png_read_end(png, NULL);

done:
    if (png != NULL) {
        png_destroy_read_struct(&png, info != NULL ? &info : NULL, NULL);
    }
    SDL_free(rows);
    if (freesrc) {
        SDL_RWclose(src);
    }
    return surface;
}
