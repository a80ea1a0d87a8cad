// libpng glue: palette building, fixed compression settings and reading back for checks and composition.
#include "png_file.h"

#include <csetjmp>
#include <cstdio>
#include <map>

#include <png.h>

namespace {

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
    for (size_t i = 0; i < count; ++i) {
        uint8_t a = image.rgba[i * 4 + 3];
        if (a == 0) {
            transparent = true;
        } else if (a != 255) {
            return false;
        }
    }
    if (transparent) {
        palette.push_back(0);
        lookup[0] = 0;
    }
    indices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = image.rgba[i * 4 + 3] == 0 ? 0 : packed(&image.rgba[i * 4]);
        auto found = lookup.find(c);
        if (found == lookup.end()) {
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

int writePng(const std::string& path, const Image& image, PngLayout layout)
{
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    if (layout == PngLayout::Palette && !buildPalette(image, palette, indices)) {
        std::fprintf(stderr, "%s: too many colours or partial transparency for a palette\n", path.c_str());
        return 0;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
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
    png_set_filter(png, 0, layout == PngLayout::Palette ? PNG_FILTER_NONE : PNG_ALL_FILTERS);

    std::vector<png_color> entries;
    if (layout == PngLayout::Palette) {
        for (uint32_t c : palette) {
            entries.push_back(png_color{uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8)});
        }
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        bool transparent = false;
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            transparent = transparent || image.rgba[i] == 0;
        }
        if (transparent) {
            // buildPalette puts the transparent colour at index 0: one tRNS entry marks it.
            png_byte alpha = 0;
            png_set_tRNS(png, info, &alpha, 1, nullptr);
        }
    }
    png_write_info(png, info);

    int channels = layout == PngLayout::Palette ? 1 : layout == PngLayout::Rgb ? 3 : 4;
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * channels);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            size_t i = static_cast<size_t>(y) * image.width + x;
            if (layout == PngLayout::Palette) {
                row[x] = indices[i];
            } else {
                for (int c = 0; c < channels; ++c) {
                    row[static_cast<size_t>(x) * channels + c] = image.rgba[i * 4 + c];
                }
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 ? 1 : 0;
}

int readPng(const std::string& path, Image& image, PngInfo* info)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return 0;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pngInfo = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &pngInfo, nullptr);
        std::fclose(file);
        return 0;
    }
    png_init_io(png, file);
    png_read_info(png, pngInfo);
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
        if (info->hasTransparency && info->colourType == PNG_COLOR_TYPE_PALETTE) {
            png_bytep alpha = nullptr;
            int entriesWithAlpha = 0;
            png_get_tRNS(png, pngInfo, &alpha, &entriesWithAlpha, nullptr);
            info->transparentEntries = entriesWithAlpha;
        }
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, pngInfo);
    image.width = static_cast<int>(png_get_image_width(png, pngInfo));
    image.height = static_cast<int>(png_get_image_height(png, pngInfo));
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[y] = &image.rgba[static_cast<size_t>(y) * image.width * 4];
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &pngInfo, nullptr);
    std::fclose(file);
    return 1;
}
