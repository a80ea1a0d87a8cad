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
    // Also the file name that writePng uses, so two pictures with one name in the same directory
    // overwrite each other.
    const char* name;
    int width;
    int height;
    // Bits per sample, not per pixel: an RGBA picture of depth 16 has 64 bits per pixel.
    int depth;
    int colourType;
    int interlace;
    std::vector<png_color> palette;
    // One alpha for each palette entry, counted from entry 0. The list may be shorter than the
    // palette, and the entries after its end are then opaque. When it is empty no such chunk is
    // written.
    std::vector<png_byte> alphas;   // tRNS of a palette picture
    bool keyColour;                 // tRNS of a grey or RGB picture
    // The fields are palette index, red, green, blue and grey, in that order. It is read only when
    // keyColour is true.
    png_color_16 key;
};

// Samples per pixel. Grey and palette pictures both fall to the default, one sample.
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
    // This writes the chunks set so far that come before the pixels, so the palette and
    // transparency have to be set above it.
    png_write_info(png, info);
    const int bitsPerPixel = picture.depth * channelsOf(picture.colourType);
    // Rows are packed and rounded up to whole bytes: 13 pixels of 4 bits are 52 bits, which take 7
    // bytes.
    const size_t rowBytes = (static_cast<size_t>(picture.width) * bitsPerPixel + 7) / 8;
    const int levels = picture.palette.empty() ? 256 : static_cast<int>(picture.palette.size());
    std::vector<png_byte> pixels(rowBytes * picture.height);
    for (size_t i = 0; i < pixels.size(); i++) {
        // An 8-bit index can exceed the palette, so it is reduced modulo the palette size. The
        // 4-bit palette picture needs no such limit, since its 16 entries cover every value of a
        // half byte. The row number shifts each row, so that neighbouring rows differ.
        if (picture.colourType == PNG_COLOR_TYPE_PALETTE && picture.depth == 8)
            pixels[i] = static_cast<png_byte>((i * 7 + i / rowBytes) % levels);
        else
            pixels[i] = static_cast<png_byte>(i * 37 + i / rowBytes * 11);
    }
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; y++)
        rows[y] = pixels.data() + y * rowBytes;
    // Takes pointers to complete rows and makes the Adam7 passes itself, so interlaced pictures
    // need no other path here.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

// Builds palette entries whose three channels run differently: entry 10 is (30, 245, 50). Swapped
// channels or shifted entries therefore show up in the comparison.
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
    // These assertions return from this helper only, not from the calling test, and they keep the
    // lines below from following a null surface.
    ASSERT_NE(theirs, nullptr) << name << ": " << SDL_GetError();
    ASSERT_NE(ours, nullptr) << name << ": " << SDL_GetError();
    EXPECT_EQ(ours->w, theirs->w) << name;
    EXPECT_EQ(ours->h, theirs->h) << name;
    const SDL_PixelFormat* a = ours->format;
    const SDL_PixelFormat* b = theirs->format;
    // Fatal, because the row comparison further down uses our bytes per pixel for both surfaces.
    ASSERT_EQ(a->BitsPerPixel, b->BitsPerPixel) << name;
    EXPECT_EQ(a->Rmask, b->Rmask) << name;
    EXPECT_EQ(a->Gmask, b->Gmask) << name;
    EXPECT_EQ(a->Bmask, b->Bmask) << name;
    EXPECT_EQ(a->Amask, b->Amask) << name;
    EXPECT_EQ(ours->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA), theirs->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA))
        << name;
    // The key value counts only when the flag is set. The flags have already been compared, so
    // looking at one surface is enough.
    if (theirs->flags & SDL_SRCCOLORKEY) {
        EXPECT_EQ(a->colorkey, b->colorkey) << name;
    }
    // Both must have a palette or both lack one before the entries are read. The equal count
    // required next keeps the loop within both arrays.
    ASSERT_EQ(a->palette == nullptr, b->palette == nullptr) << name;
    if (a->palette != nullptr) {
        ASSERT_EQ(a->palette->ncolors, b->palette->ncolors) << name;
        for (int i = 0; i < a->palette->ncolors; i++) {
            const SDL_Color& x = a->palette->colors[i];
            const SDL_Color& y = b->palette->colors[i];
            EXPECT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b) << name << " palette entry " << i;
        }
    }
    // Only the bytes that hold pixels are compared, and each surface steps by its own pitch.
    // Padding at the end of a row may differ: 19 RGB pixels take 57 bytes, and the pitch may be
    // larger.
    const size_t rowBytes = static_cast<size_t>(ours->w) * a->BytesPerPixel;
    for (int y = 0; y < ours->h; y++) {
        const Uint8* ourRow = static_cast<const Uint8*>(ours->pixels) + y * ours->pitch;
        const Uint8* theirRow = static_cast<const Uint8*>(theirs->pixels) + y * theirs->pitch;
        ASSERT_EQ(std::memcmp(ourRow, theirRow, rowBytes), 0) << name << " row " << y;
    }
}

// SDL's video is started once for the whole suite, while each test gets a new directory of its own
// for the files it writes.
class PngPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Has to be set before SDL_Init, which picks the driver. The dummy one needs no display,
        // so the tests run on a machine without a screen.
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
    // Removes the directory with everything in it, so tests need not delete the pictures they
    // write.
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Loads one file through both loaders and compares the results. The name only labels the
    // failure messages.
    void expectSameAsSdlImage(const std::string& path, const std::string& name)
    {
        SDL_Surface* ours = pngPictureLoad(SDL_RWFromFile(path.c_str(), "rb"), 1);
        SDL_Surface* theirs = IMG_Load(path.c_str());
        expectSameSurface(ours, theirs, name);
        // Reached even when the comparison stopped early, so either surface may be null here.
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
    // A filler where keyColour is false. The grey_key_zero case passes it with keyColour true, and
    // then it makes grey 0 transparent, the value of the first pixel.
    const png_color_16 noKey = {};
    // This colour does occur in the rgb_key picture. Pixel 3 of row 3 starts at byte 3 * 57 + 9 =
    // 180, and (180 * 37 + 3 * 11) % 256 is 37, followed by 74 and 111.
    const png_color_16 rgbKey = {0, 37, 74, 111, 0};
    // 0x25 is 37, the pattern's byte 1, so the second pixel of the first row has the transparent
    // grey in the 8-bit pictures.
    const png_color_16 greyKey = {0, 0, 0, 0, 0x25};
    // The palette cases vary the alphas: none, a single 0 among opaque entries, a partial alpha of
    // 128, and two zeros. Rows of 13 and 17 pixels at 2 or 4 bits end partway through a byte,
    // which tests the unpacking at the row's end.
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
        // A transparent grey: SDL_image turns it into a grey and an alpha byte.
        {"grey_key", 17, 5, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, true, greyKey},
        {"grey_key_two_bits", 17, 5, 2, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, true, {0, 0, 0, 0, 2}},
        {"grey_key_sixteen_bits", 17, 5, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, true,
         {0, 0, 0, 0, 0x9C44}},
        {"grey_key_zero", 17, 5, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, true, noKey},
        {"grey_key_interlaced", 23, 11, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7, {}, {}, true, greyKey},
        {"grey_four_bits", 13, 7, 4, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {}, {}, false, noKey},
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
    // The high bytes 0x25, 0x4A and 0x6F, with red in the lowest byte, give 0x6F4A25. Keeping the
    // low bytes would give 0x332211 instead.
    const Case cases[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, {0, 0x2511, 0x4A22, 0x6F33, 0}, 0x6F4A25u},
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

// Returns the whole file as bytes, zeros included. A file that cannot be opened gives an empty
// string and no test failure.
std::string readBytes(const std::string& path)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    char buffer[4096];
    for (size_t n; file != nullptr && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    if (file != nullptr)
        std::fclose(file);
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The CRC-32 that PNG puts after each chunk, computed bit by bit. It covers the chunk's type and
// data but not its length.
unsigned long crcOf(const std::string& bytes)
{
    unsigned long crc = 0xFFFFFFFFul;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit. The value stays within 32 bits even where unsigned long
        // has 64.
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return crc ^ 0xFFFFFFFFul;
}

// Four bytes, highest first, as PNG stores its numbers: 4000 is 0x0FA0 and becomes 00 00 0F A0.
// The braces build the string from single characters, so zero bytes do not end it.
std::string bigEndian(unsigned long value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The file with its header saying another size (a file from a card need not
// hold the pixels its header promises), its checksum made right again.
std::string withSize(std::string bytes, unsigned long width, unsigned long height)
{
    // The width starts at byte 16, after the 8-byte signature and the header chunk's 4-byte length
    // and 4-byte type. The height follows it.
    bytes.replace(16, 8, bigEndian(width) + bigEndian(height));
    // The checksum covers 17 bytes from offset 12, the type and 13 bytes of data, and is stored
    // right after them at 29. It must be computed after the size is replaced.
    return bytes.replace(29, 4, bigEndian(crcOf(bytes.substr(12, 17))));
}

// A chunk of the given type and length, inserted before the pixel data.
std::string withChunk(std::string bytes, const char* type, size_t length)
{
    // The filler has no zero byte, so in a text or profile chunk the keyword is never ended.
    std::string chunk = std::string(type) + std::string(length, 'q');
    // The search finds the chunk's type, and its length field lies 4 bytes earlier, so the new
    // chunk goes in there. The length written counts only the data, not the 4 bytes of type.
    return bytes.insert(bytes.find("IDAT") - 4, bigEndian(length) + chunk + bigEndian(crcOf(chunk)));
}

TEST_F(PngPicture, PicturesPastTheSizeLimitAreRefusedWithTheirSize)
{
    const int most = PNG_PICTURE_MAX_SIDE;
    struct Case {
        unsigned long width;
        unsigned long height;
        int colourType;
        bool loads;
    };
    // The limit itself must load, and one pixel more in either direction must not, whatever the
    // other side is.
    const Case cases[] = {
        {static_cast<unsigned long>(most), static_cast<unsigned long>(most), PNG_COLOR_TYPE_RGB_ALPHA, true},
        {static_cast<unsigned long>(most) + 1, 1, PNG_COLOR_TYPE_GRAY, false},
        {1, static_cast<unsigned long>(most) + 1, PNG_COLOR_TYPE_PALETTE, false},
        {4000, 4000, PNG_COLOR_TYPE_PALETTE, false},
        // 1 GB as a surface, with a header alone.
        {16383, 16383, PNG_COLOR_TYPE_RGB_ALPHA, false},
        // PNG's own largest.
        {0x7FFFFFFFul, 0x7FFFFFFFul, PNG_COLOR_TYPE_RGB_ALPHA, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        // Only the picture that loads is written whole; the others need only their header.
        const bool written = c.loads;
        // A refused size is written as a 1 x 1 picture whose header is changed afterwards, so no
        // huge pixel buffer is needed. Each case uses the same file name and overwrites the one
        // before.
        Picture picture = {"size", written ? static_cast<int>(c.width) : 1, written ? static_cast<int>(c.height) : 1,
                           8, c.colourType, PNG_INTERLACE_NONE, {}, {}, false, {}};
        // libpng does not write a palette picture without a palette, so this has to come before
        // writePng.
        if (c.colourType == PNG_COLOR_TYPE_PALETTE)
            picture.palette = greys(40);
        const std::string path = writePng(picture, dir);
        if (!written)
            writeBytes(path, withSize(readBytes(path), c.width, c.height));
        SDL_Surface* surface = pngPictureLoad(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (c.loads) {
            ASSERT_NE(surface, nullptr) << name << ": " << SDL_GetError();
            EXPECT_EQ(surface->w, static_cast<int>(c.width)) << name;
            SDL_FreeSurface(surface);
            continue;
        }
        EXPECT_EQ(surface, nullptr) << name;
        const std::string expected = "the picture is " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                                     " pixels, more than the " + std::to_string(most) + " x " +
                                     std::to_string(most) + " this build loads";
        // The expected side is a std::string, so the text is compared and not the pointers.
        EXPECT_EQ(SDL_GetError(), expected) << name;
    }
}

// Chunks the surface does not need are passed over, however long, as
// SDL_image skips them; a text chunk even longer than libpng takes at once.
TEST_F(PngPicture, LongChunksTheSurfaceDoesNotNeedAreSkipped)
{
    // The picture has a transparent colour, so the comparison also shows that skipping the added
    // chunk does not lose the transparency chunk before it.
    const Picture picture = {"rgb_key", 19, 6, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, true,
                             {0, 37, 74, 111, 0}};
    const std::string plain = readBytes(writePng(picture, dir));
    const struct {
        const char* type;
        size_t length;
    } chunks[] = {{"tEXt", 9000000}, {"zTXt", 300000}, {"iCCP", 70000}, {"prIv", 3000000}};
    for (const auto& chunk : chunks) {
        const std::string path = dir + "/" + chunk.type + ".png";
        // Each round starts from the same unchanged bytes, so a file holds just one added chunk.
        writeBytes(path, withChunk(plain, chunk.type, chunk.length));
        expectSameAsSdlImage(path, chunk.type);
    }
}

TEST_F(PngPicture, WhatIsNoPictureFailsWithAMessage)
{
    const std::string missing = dir + "/missing.png";
    // SDL_RWFromFile returns null for a missing file, and that null goes straight to the loader.
    // The loader must accept it and leave a message that still names the file.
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
    // Sized for the read and then shrunk to the bytes obtained. The raw pixels are 64 * 64 * 3 =
    // 12288 bytes, well below the 65536 allowed here.
    std::vector<char> bytes(1 << 16);
    file = std::fopen(whole.c_str(), "rb");
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const std::string cut = dir + "/cut.png";
    file = std::fopen(cut.c_str(), "wb");
    // Half of the file keeps the signature and header valid, so the load has to fail later than it
    // does for the text file, and with a message that mentions PNG.
    std::fwrite(bytes.data(), 1, bytes.size() / 2, file);
    std::fclose(file);
    EXPECT_EQ(pngPictureLoad(SDL_RWFromFile(cut.c_str(), "rb"), 1), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("PNG"), std::string::npos) << SDL_GetError();
}

} // namespace
