// Composes a frame of the game from the pictures in data/, as the game's frame layout places them: compose_screenshot DATA_DIR OUT.png
#include <cstdio>
#include <string>

#include "art/png_file.h"

namespace {

// Blits with the game's rules: fully transparent pixels are skipped, the rest replace the screen's.
void blit(Image& screen, const Image& picture, int x, int y)
{
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            int sx = x + px;
            int sy = y + py;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) {
                continue;
            }
            const uint8_t* s = &picture.rgba[(static_cast<size_t>(py) * picture.width + px) * 4];
            uint8_t* d = &screen.rgba[(static_cast<size_t>(sy) * screen.width + sx) * 4];
            unsigned a = s[3];
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
            }
        }
    }
}

// The 16-bit screen keeps 5 bits of red, 6 of green and 5 of blue.
void showAs565(Image& screen)
{
    for (size_t i = 0; i < screen.rgba.size(); i += 4) {
        uint8_t r = screen.rgba[i] >> 3, g = screen.rgba[i + 1] >> 2, b = screen.rgba[i + 2] >> 3;
        screen.rgba[i] = static_cast<uint8_t>((r << 3) | (r >> 2));
        screen.rgba[i + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        screen.rgba[i + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT.png\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    Image bg, cross, nought, pen;
    if (!readPng(dir + "/bg.png", bg, nullptr) || !readPng(dir + "/x.png", cross, nullptr) ||
        !readPng(dir + "/o.png", nought, nullptr) || !readPng(dir + "/pen.png", pen, nullptr)) {
        std::fprintf(stderr, "%s: cannot read the pictures\n", dir.c_str());
        return 1;
    }
    Image screen;
    screen.width = 320;
    screen.height = 240;
    screen.rgba.assign(320 * 240 * 4, 255);
    blit(screen, bg, 0, 0);
    // A game under way: X in the centre, O in the top-left corner, X top-right, the cursor on the
    // bottom-left cell, volume at its starting step of five.
    blit(screen, cross, 20 + 70 * 1, 20 + 70 * 1);
    blit(screen, nought, 20, 20);
    blit(screen, cross, 20 + 70 * 2, 20);
    blit(screen, pen, 70, 60 + 70 * 2);
    showAs565(screen);
    for (int k = 0; k < 5; ++k) {
        for (int y = 228; y < 233; ++y) {
            for (int x = 14 + 6 * k; x < 19 + 6 * k; ++x) {
                uint8_t* d = &screen.rgba[(static_cast<size_t>(y) * 320 + x) * 4];
                // The raw pixel 0x0D05 in 5-6-5: red 1, green 40, blue 5.
                d[0] = 8;
                d[1] = 162;
                d[2] = 41;
            }
        }
    }
    return writePng(argv[2], screen, PngLayout::Rgb) ? 0 : 1;
}
