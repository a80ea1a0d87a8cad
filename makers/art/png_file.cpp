// libpng glue: palette building, fixed compression settings and reading back for checks and composition.
#include "png_file.h"

#include <csetjmp>
#include <cstdio>
#include <map>

#include <png.h>

namespace {

// Images go to and from PNG files through libpng, and a layout that loses nothing can be chosen
// beforehand. Writing builds a palette if one is asked for, lays out the rows in memory and only
// then opens the file, so an unsuitable image leaves an existing file untouched. Reading takes the
// header first, sizes the image from it and lets libpng fill that buffer directly. The functions
// that catch libpng's errors return 0, and their callers release the file and the libpng structs
// on either outcome.
uint32_t packed(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Colours in order of first appearance, a fully transparent one always first.
bool buildPalette(const Image& image, std::vector<uint32_t>& palette, std::vector<uint8_t>& indices)
{
    std::map<uint32_t, int> lookup;
    size_t count = static_cast<size_t>(image.width) * image.height;
    bool transparent = false;
    // Partial alpha is ruled out before anything is stored. A false return further down leaves
    // palette and indices partly filled, so callers must not use them then.
    for (size_t i = 0; i < count; ++i) {
        uint8_t a = image.rgba[i * 4 + 3];
        if (a == 0) {
            transparent = true;
        } else if (a != 255) {
            return false;
        }
    }
    if (transparent) {
        // Clear pixels share the key 0 whatever their hidden RGB. An opaque colour cannot clash
        // with it, since its low byte is 255.
        palette.push_back(0);
        lookup[0] = 0;
    }
    indices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = image.rgba[i * 4 + 3] == 0 ? 0 : packed(&image.rgba[i * 4]);
        auto found = lookup.find(c);
        if (found == lookup.end()) {
            // Indices are single bytes, so a 257th entry, counting the transparent one, makes the
            // image unfit.
            if (palette.size() == 256) {
                return false;
            }
            found = lookup.emplace(c, static_cast<int>(palette.size())).first;
            palette.push_back(c);
        }
        indices[i] = static_cast<uint8_t>(found->second);
    }
    return true;
}

} // namespace

// Tries a real palette build and discards the result, so the choice agrees with what writePng
// accepts. An image with clear pixels and too many colours ends up as Rgba.
PngLayout smallestLayout(const Image& image)
{
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    if (buildPalette(image, palette, indices)) {
        return PngLayout::Palette;
    }
    size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        if (image.rgba[i * 4 + 3] != 255) {
            return PngLayout::Rgba;
        }
    }
    return PngLayout::Rgb;
}

namespace {

// libpng reports an error by longjmp back to the function that called setjmp.
// A longjmp that leaves a scope without running its destructors is undefined
// in C++, so every libpng call that can fail happens in one of the functions
// below, which hold nothing but plain pointers and numbers: the buffers they
// fill or read are made by their callers, before and after.

// Everything but the pixels is settled before; rows holds one pointer a row.
int writeRows(png_structp png, png_infop info, FILE* file, const Image& image, PngLayout layout,
              const png_color* palette, int paletteSize, int transparent, png_bytep* rows)
{
    // setjmp returns 0 on the direct call and nonzero when libpng jumps back here, which turns an
    // error below into a return of 0.
    if (setjmp(png_jmpbuf(png))) {
        return 0;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, 0);
    png_set_compression_window_bits(png, 15);

    int colourType = layout == PngLayout::Palette ? PNG_COLOR_TYPE_PALETTE
                     : layout == PngLayout::Rgb   ? PNG_COLOR_TYPE_RGB
                                                  : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, image.width, image.height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Neighbouring palette indices have no numeric relation, so filtering by differences rarely
    // helps; for true colour libpng may choose a filter for each row.
    png_set_filter(png, 0, layout == PngLayout::Palette ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
    if (layout == PngLayout::Palette) {
        png_set_PLTE(png, info, palette, paletteSize);
        if (transparent) {
            // buildPalette puts the transparent colour at index 0: one tRNS entry marks it.
            png_byte alpha = 0;
            // Palette entries beyond those listed in tRNS count as opaque, so one is enough. It
            // has to be set before png_write_info, which writes the chunks that precede the
            // pixels.
            png_set_tRNS(png, info, &alpha, 1, nullptr);
        }
    }
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, rows[y]);
    }
    png_write_end(png, nullptr);
    return 1;
}

// Reads the header into info (if given), sets the expansion to 8-bit RGBA and
// reports the size.
int readHeader(png_structp png, png_infop pngInfo, FILE* file, PngInfo* info, int* width, int* height)
{
    if (setjmp(png_jmpbuf(png))) {
        return 0;
    }
    png_init_io(png, file);
    png_read_info(png, pngInfo);
    // Taken before the transformations below, so these values describe the file and not the
    // expanded pixels. paletteSize and transparentEntries are assigned only when present, so info
    // should arrive freshly initialised.
    if (info) {
        info->width = static_cast<int>(png_get_image_width(png, pngInfo));
        info->height = static_cast<int>(png_get_image_height(png, pngInfo));
        info->colourType = png_get_color_type(png, pngInfo);
        info->bitDepth = png_get_bit_depth(png, pngInfo);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, pngInfo, &entries, &count) != 0) {
            info->paletteSize = count;
        }
        info->hasTransparency = png_get_valid(png, pngInfo, PNG_INFO_tRNS) != 0;
        // In grey and RGB files tRNS holds one colour key instead of a list of alphas, so entries
        // are counted for palette images only.
        if (info->hasTransparency && info->colourType == PNG_COLOR_TYPE_PALETTE) {
            png_bytep alpha = nullptr;
            int entriesWithAlpha = 0;
            png_get_tRNS(png, pngInfo, &alpha, &entriesWithAlpha, nullptr);
            info->transparentEntries = entriesWithAlpha;
        }
    }
    // Together these turn the file's pixels into four bytes each, which the row pointers made in
    // readPng rely on: palettes and low-depth greys widen, 16-bit samples drop to 8, and 0xFF
    // fills in alpha where there is none. They must come before png_read_update_info.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, pngInfo);
    *width = static_cast<int>(png_get_image_width(png, pngInfo));
    *height = static_cast<int>(png_get_image_height(png, pngInfo));
    return 1;
}

int readRows(png_structp png, png_bytep* rows)
{
    // The jump point set in readHeader ended when that function returned, so this one needs its
    // own.
    if (setjmp(png_jmpbuf(png))) {
        return 0;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return 1;
}

} // namespace

int writePng(const std::string& path, const Image& image, PngLayout layout)
{
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    if (layout == PngLayout::Palette && !buildPalette(image, palette, indices)) {
        std::fprintf(stderr, "%s: too many colours or partial transparency for a palette\n", path.c_str());
        return 0;
    }
    std::vector<png_color> entries;
    bool transparent = false;
    if (layout == PngLayout::Palette) {
        for (uint32_t c : palette) {
            // Undoes the byte order of packed: 0xFF8000FF becomes red 255, green 128, blue 0, and
            // its alpha is dropped.
            entries.push_back(png_color{uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8)});
        }
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            transparent = transparent || image.rgba[i] == 0;
        }
    }
    int channels = layout == PngLayout::Palette ? 1 : layout == PngLayout::Rgb ? 3 : 4;
    size_t rowBytes = static_cast<size_t>(image.width) * channels;
    std::vector<uint8_t> pixels(rowBytes * image.height);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[y] = &pixels[static_cast<size_t>(y) * rowBytes];
        for (int x = 0; x < image.width; ++x) {
            size_t i = static_cast<size_t>(y) * image.width + x;
            if (layout == PngLayout::Palette) {
                rows[y][x] = indices[i];
            } else {
                // With Rgb only the first three bytes are copied, so that layout suits opaque
                // images only.
                for (int c = 0; c < channels; ++c) {
                    rows[y][static_cast<size_t>(x) * channels + c] = image.rgba[i * 4 + c];
                }
            }
        }
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    int written = png != nullptr && info != nullptr &&
                  writeRows(png, info, file, image, layout, entries.data(), static_cast<int>(entries.size()),
                            transparent, rows.data());
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail to reach the disk only at fclose, so its result counts as well.
    int closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

// Returns 0 without a message, even for a missing file. A failed header leaves image untouched,
// while a failure among the rows leaves it already resized and perhaps partly filled.
int readPng(const std::string& path, Image& image, PngInfo* info)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return 0;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pngInfo = png_create_info_struct(png);
    int width = 0;
    int height = 0;
    int read = png != nullptr && pngInfo != nullptr && readHeader(png, pngInfo, file, info, &width, &height);
    if (read) {
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            rows[y] = &image.rgba[static_cast<size_t>(y) * width * 4];
        }
        read = readRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &pngInfo, nullptr);
    std::fclose(file);
    return read;
}
