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
#ifdef PNG_PICTURE_PLANT_IGNORED_SHORT_READS
    /* A fault planted by one test build only, to show that the broken-file
       table catches a loader that does not notice the end of the file. */
    (void)SDL_RWread(src, data, 1, (int)length);
#else
    if (SDL_RWread(src, data, 1, (int)length) != (int)length) {
        png_error(png, "the file ends in the middle of the picture");
    }
#endif
}

/* Refuses a picture larger than PNG_PICTURE_MAX_SIDE either way, from the
   header alone, before anything is allocated for it; src's position is left
   as it was. A header that cannot be read is left for libpng to report. */
static int sizeAccepted(SDL_RWops* src)
{
    unsigned char bytes[24];
    int start = SDL_RWtell(src);
    int accepted = 1;
    if (SDL_RWread(src, bytes, 1, sizeof bytes) == (int)sizeof bytes && SDL_memcmp(bytes + 12, "IHDR", 4) == 0) {
        unsigned long width = (unsigned long)bytes[16] << 24 | (unsigned long)bytes[17] << 16 |
                              (unsigned long)bytes[18] << 8 | bytes[19];
        unsigned long height = (unsigned long)bytes[20] << 24 | (unsigned long)bytes[21] << 16 |
                               (unsigned long)bytes[22] << 8 | bytes[23];
        if (width > PNG_PICTURE_MAX_SIDE || height > PNG_PICTURE_MAX_SIDE) {
            /* Classic SDL 1.2's SDL_SetError knows no "%lu": the text is made first. */
            char message[96];
            SDL_snprintf(message, sizeof message, "the picture is %lu x %lu pixels, more than the %d x %d this build loads",
                         width, height, PNG_PICTURE_MAX_SIDE, PNG_PICTURE_MAX_SIDE);
            SDL_SetError("%s", message);
            accepted = 0;
        }
    }
    SDL_RWseek(src, start, RW_SEEK_SET);
    return accepted;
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

/* The libpng transformations SDL_image 1.2 asks for, which give the surface
   layout described in the header; sets *key to the colour key (or -1). */
static void chooseLayout(png_structp png, png_infop info, int* key, png_color_16p* keyColour)
{
    int colourType = png_get_color_type(png, info);
    *key = -1;
    *keyColour = NULL;
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        /* Also turns a grey picture's transparent grey into an alpha byte. */
        png_set_expand(png);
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
                png_set_expand(png);
            }
            *keyColour = NULL;
        } else {
            *key = 0; /* the colour, mapped once the surface exists */
        }
    }
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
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
    int originalType;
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
    if (!sizeAccepted(src)) {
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
    /* The picture's size is checked before this; these keep libpng's own
       allocations small too: only the chunks a surface needs are kept, every
       other one is passed over, neither stored nor decompressed, whatever its
       length. */
    png_set_user_limits(png, PNG_PICTURE_MAX_SIDE, PNG_PICTURE_MAX_SIDE);
    png_set_chunk_malloc_max(png, 64 * 1024);
    png_set_chunk_cache_max(png, 32);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, NULL, -1);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    /* Lets a fuzzer change a header without also finding its checksum. */
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_read_info(png, info);
    depth = png_get_bit_depth(png, info);
    originalType = png_get_color_type(png, info);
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
            if (!(originalType & PNG_COLOR_MASK_COLOR)) {
                /* SDL_image maps the key's red, green and blue, which a grey
                   picture's tRNS leaves at 0, into the grey and alpha bytes. */
                key = (int)SDL_MapRGB(surface->format, 0, 0, 0);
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
