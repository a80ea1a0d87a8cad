// Tests of the picture tools' library: PNG layouts survive a round trip, and colour reduction keeps flat colours exact and fits a palette.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <map>
#include <string>

#include "art/palette.h"
#include "art/png_file.h"
#include "art/screen_colour.h"

namespace {

Image gradient(int width, int height, bool clearCorner)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Colours on the screen's 5-6-5 levels, as the picture tools make them.
            p[0] = nearestLevel(float(x) / float(width - 1), 5);
            p[1] = nearestLevel(float(y) / float(height - 1), 6);
            p[2] = nearestLevel(float((x * y) & 0xFF) / 255.0f, 5);
            p[3] = (clearCorner && x < 4 && y < 4) ? 0 : 255;
            if (p[3] == 0) {
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return image;
}

std::string tempPath(const char* name)
{
    return testing::TempDir() + "/" + name;
}

struct LayoutCase {
    const char* name;
    Image image;
    PngLayout layout;
    int colourType;
};

TEST(PngFile, EachLayoutReadsBackExactly)
{
    Image few = gradient(16, 16, true);
    for (size_t i = 0; i < few.rgba.size(); i += 4) {
        // Sixteen colours at most, and the clear corner.
        few.rgba[i] &= 0xC0;
        few.rgba[i + 1] &= 0xC0;
        few.rgba[i + 2] = 0;
    }
    Image half = gradient(16, 16, false);
    half.rgba[3] = 128;
    const LayoutCase cases[] = {
        {"palette.png", few, PngLayout::Palette, PNG_COLOR_TYPE_PALETTE},
        {"rgb.png", gradient(40, 30, false), PngLayout::Rgb, PNG_COLOR_TYPE_RGB},
        {"rgba.png", half, PngLayout::Rgba, PNG_COLOR_TYPE_RGB_ALPHA},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(smallestLayout(c.image), c.layout) << c.name;
        std::string path = tempPath(c.name);
        ASSERT_EQ(writePng(path, c.image, c.layout), 1) << c.name;
        Image back;
        PngInfo info;
        ASSERT_EQ(readPng(path, back, &info), 1) << c.name;
        EXPECT_EQ(info.colourType, c.colourType) << c.name;
        EXPECT_EQ(back.width, c.image.width);
        EXPECT_EQ(back.height, c.image.height);
        EXPECT_EQ(back.rgba, c.image.rgba) << c.name;
        if (c.layout == PngLayout::Palette) {
            // One clear entry, so the game's loader makes it a colour key.
            EXPECT_TRUE(info.hasTransparency);
            EXPECT_EQ(info.transparentEntries, 1);
        }
        std::remove(path.c_str());
    }
}

TEST(PngFile, RefusesAPaletteForTooManyColours)
{
    std::string path = tempPath("many.png");
    EXPECT_EQ(writePng(path, gradient(64, 64, false), PngLayout::Palette), 0);
    std::remove(path.c_str());
}

TEST(ReduceColours, FitsThePaletteAndKeepsFlatColoursExact)
{
    // A flat paper colour filling half the picture, a smooth ramp in the other half.
    Image image = gradient(64, 64, true);
    for (int y = 0; y < 64; ++y) {
        for (int x = 32; x < 64; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = 0xF7;
            p[1] = 0xEB;
            p[2] = 0xD6;
        }
    }
    reduceColours(image, 255);
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] != 0) {
            ++colours[(uint32_t(image.rgba[i]) << 16) | (uint32_t(image.rgba[i + 1]) << 8) | image.rgba[i + 2]];
            // Every colour is one the 16-bit screen shows as it is.
            EXPECT_EQ(image.rgba[i], nearestLevel(image.rgba[i] / 255.0f, 5));
            EXPECT_EQ(image.rgba[i + 1], nearestLevel(image.rgba[i + 1] / 255.0f, 6));
        }
    }
    EXPECT_LE(colours.size(), 255u);
    EXPECT_EQ(smallestLayout(image), PngLayout::Palette);
    const uint8_t* paper = &image.rgba[(10 * 64 + 40) * 4];
    EXPECT_EQ(paper[0], 0xF7);
    EXPECT_EQ(paper[1], 0xEB);
    EXPECT_EQ(paper[2], 0xD6);
    EXPECT_EQ(image.rgba[3], 0) << "clear pixels stay clear";
}

} // namespace
