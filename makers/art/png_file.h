// Reading and writing PNG files with libpng, byte for byte reproducibly (no time stamps, fixed settings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8 bits per channel, RGBA, row by row from the top-left corner.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What a PNG file stores, as read back.
struct PngInfo {
    int width = 0;
    int height = 0;
    int colourType = 0;   // PNG_COLOR_TYPE_*
    int bitDepth = 0;
    int paletteSize = 0;
    int transparentEntries = 0; // entries of the tRNS chunk (palette images)
    bool hasTransparency = false;
};

enum class PngLayout {
    Palette,   // 8-bit indices; fully transparent pixels share index 0
    Rgb,       // opaque true colour
    Rgba,      // true colour with an alpha channel
};

// Chooses the smallest layout that stores the image exactly: a palette when it has at most 256
// colours and its alpha is only 0 or 255, else RGB when it is opaque, else RGBA.
PngLayout smallestLayout(const Image& image);

// Writes the image in the given layout; returns 1 on success. A palette layout needs an image
// that smallestLayout would store as a palette.
int writePng(const std::string& path, const Image& image, PngLayout layout);

// Reads any PNG, expanded to RGBA; returns 1 on success. info may be null.
int readPng(const std::string& path, Image& image, PngInfo* info);
