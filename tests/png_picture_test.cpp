// Tests of the console build's PNG loader: every kind of PNG gives the surface SDL_image gives.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "png_picture.h"

namespace {

// A picture to write: its header values and raw rows as libpng takes them.
struct Picture {
    const char* name;
    int width;
    int height;
    int depth;
    int colourType;
    int interlace;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;   // tRNS of a palette picture
    bool keyColour;                 // tRNS of a grey or RGB picture
    png_color_16 key;
};

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Writes the picture with a pattern that uses every palette entry and many values.
std::string writePng(const Picture& picture, const std::string& dir)
{
    const std::string path = dir + "/" + picture.name + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colourType, picture.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.alphas.empty())
        png_set_tRNS(png, info, picture.alphas.data(), static_cast<int>(picture.alphas.size()), nullptr);
    if (picture.keyColour) {
        png_color_16 key = picture.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int bitsPerPixel = picture.depth * channelsOf(picture.colourType);
    const size_t rowBytes = (static_cast<size_t>(picture.width) * bitsPerPixel + 7) / 8;
    const int levels = picture.palette.empty() ? 256 : static_cast<int>(picture.palette.size());
    std::vector<png_byte> pixels(rowBytes * picture.height);
    for (size_t i = 0; i < pixels.size(); i++) {
        if (picture.colourType == PNG_COLOR_TYPE_PALETTE && picture.depth == 8)
            pixels[i] = static_cast<png_byte>((i * 7 + i / rowBytes) % levels);
        else
            pixels[i] = static_cast<png_byte>(i * 37 + i / rowBytes * 11);
    }
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; y++)
        rows[y] = pixels.data() + y * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

std::vector<png_color> greys(int count)
{
    std::vector<png_color> colours;
    for (int i = 0; i < count; i++)
        colours.push_back({static_cast<png_byte>(i * 3), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 5)});
    return colours;
}

// Everything a blit or the game can see of a surface.
void expectSameSurface(SDL_Surface* ours, SDL_Surface* theirs, const std::string& name)
{
    ASSERT_NE(theirs, nullptr) << name << ": " << SDL_GetError();
    ASSERT_NE(ours, nullptr) << name << ": " << SDL_GetError();
    EXPECT_EQ(ours->w, theirs->w) << name;
    EXPECT_EQ(ours->h, theirs->h) << name;
    const SDL_PixelFormat* a = ours->format;
    const SDL_PixelFormat* b = theirs->format;
    ASSERT_EQ(a->BitsPerPixel, b->BitsPerPixel) << name;
    EXPECT_EQ(a->Rmask, b->Rmask) << name;
    EXPECT_EQ(a->Gmask, b->Gmask) << name;
    EXPECT_EQ(a->Bmask, b->Bmask) << name;
    EXPECT_EQ(a->Amask, b->Amask) << name;
    EXPECT_EQ(ours->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA), theirs->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA))
        << name;
    if (theirs->flags & SDL_SRCCOLORKEY) {
        EXPECT_EQ(a->colorkey, b->colorkey) << name;
    }
    ASSERT_EQ(a->palette == nullptr, b->palette == nullptr) << name;
    if (a->palette != nullptr) {
        ASSERT_EQ(a->palette->ncolors, b->palette->ncolors) << name;
        for (int i = 0; i < a->palette->ncolors; i++) {
            const SDL_Color& x = a->palette->colors[i];
            const SDL_Color& y = b->palette->colors[i];
            EXPECT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b) << name << " palette entry " << i;
        }
    }
    const size_t rowBytes = static_cast<size_t>(ours->w) * a->BytesPerPixel;
    for (int y = 0; y < ours->h; y++) {
        const Uint8* ourRow = static_cast<const Uint8*>(ours->pixels) + y * ours->pitch;
        const Uint8* theirRow = static_cast<const Uint8*>(theirs->pixels) + y * theirs->pitch;
        ASSERT_EQ(std::memcmp(ourRow, theirRow, rowBytes), 0) << name << " row " << y;
    }
}

class PngPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override
    {
        char name[] = "/tmp/png_picture_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    void expectSameAsSdlImage(const std::string& path, const std::string& name)
    {
        SDL_Surface* ours = pngPictureLoad(SDL_RWFromFile(path.c_str(), "rb"), 1);
        SDL_Surface* theirs = IMG_Load(path.c_str());
        expectSameSurface(ours, theirs, name);
        if (ours != nullptr)
            SDL_FreeSurface(ours);
        if (theirs != nullptr)
            SDL_FreeSurface(theirs);
    }

    std::string dir;
};

TEST_F(PngPicture, TheGamesPicturesLoadAsSdlImageLoadsThem)
{
    for (const char* name : {"bg", "pen", "x", "o", "win", "loose", "icon"})
        expectSameAsSdlImage(std::string(NOUGHTS_DATA_DIR) + "/" + name + ".png", name);
}

TEST_F(PngPicture, EveryKindOfPngLoadsAsSdlImageLoadsIt)
{
    const png_color_16 noKey = {};
    const png_color_16 rgbKey = {0, 37, 74, 111, 0};
    const Picture pictures[] = {
        {"palette", 21, 9, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, greys(40), {}, false, noKey},
        {"palette_one_transparent", 21, 9, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, greys(40), {255, 255, 0, 255},
         false, noKey},
        {"palette_translucent", 21, 9, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, greys(40), {0, 128, 255}, false,
         noKey},
        {"palette_two_transparent", 21, 9, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, greys(40), {0, 0}, false,
         noKey},
        {"palette_four_bits", 13, 7, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, greys(16), {0}, false, noKey},
        {"grey", 17, 5, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, false, noKey},
        {"grey_alpha", 17, 5, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, {}, {}, false, noKey},
        {"rgb", 19, 6, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, false, noKey},
        {"rgb_key", 19, 6, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, true, rgbKey},
        {"rgba", 19, 6, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, {}, {}, false, noKey},
        {"rgba_sixteen_bits", 19, 6, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, {}, {}, false, noKey},
        {"rgb_interlaced", 23, 11, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, {}, {}, false, noKey},
        {"palette_interlaced", 23, 11, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, greys(40), {0}, false, noKey},
    };
    for (const Picture& picture : pictures)
        expectSameAsSdlImage(writePng(picture, dir), picture.name);
}

// SDL_image keeps only the low byte of a 16-bit key colour, which keys a colour
// the 8-bit pixels may not have; the key here is the colour those pixels get.
TEST_F(PngPicture, SixteenBitKeyColourKeysThePixelsThatHadIt)
{
    struct Case {
        const char* name;
        int colourType;
        png_color_16 key;
        Uint32 keyed;
    };
    const Case cases[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, {0, 0x2511, 0x4A22, 0x6F33, 0}, 0x6F4A25u},
        {"grey", PNG_COLOR_TYPE_GRAY, {0, 0, 0, 0, 0x9C44}, 0x9Cu},
    };
    for (const Case& c : cases) {
        const Picture picture = {c.name, 5, 3, 16, c.colourType, PNG_INTERLACE_NONE, {}, {}, true, c.key};
        SDL_Surface* surface = pngPictureLoad(SDL_RWFromFile(writePng(picture, dir).c_str(), "rb"), 1);
        ASSERT_NE(surface, nullptr) << c.name << ": " << SDL_GetError();
        EXPECT_TRUE(surface->flags & SDL_SRCCOLORKEY) << c.name;
        EXPECT_EQ(surface->format->colorkey, c.keyed) << c.name;
        SDL_FreeSurface(surface);
    }
}

TEST_F(PngPicture, WhatIsNoPictureFailsWithAMessage)
{
    const std::string missing = dir + "/missing.png";
    EXPECT_EQ(pngPictureLoad(SDL_RWFromFile(missing.c_str(), "rb"), 1), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("missing.png"), std::string::npos) << SDL_GetError();

    const std::string text = dir + "/text.png";
    std::FILE* file = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture at all\n", file);
    std::fclose(file);
    EXPECT_EQ(pngPictureLoad(SDL_RWFromFile(text.c_str(), "rb"), 1), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Unsupported image format");

    // A real picture cut inside its pixel data.
    const Picture picture = {"rgb", 64, 64, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, false, {}};
    const std::string whole = writePng(picture, dir);
    std::vector<char> bytes(1 << 16);
    file = std::fopen(whole.c_str(), "rb");
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const std::string cut = dir + "/cut.png";
    file = std::fopen(cut.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size() / 2, file);
    std::fclose(file);
    EXPECT_EQ(pngPictureLoad(SDL_RWFromFile(cut.c_str(), "rb"), 1), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("PNG"), std::string::npos) << SDL_GetError();
}

} // namespace
