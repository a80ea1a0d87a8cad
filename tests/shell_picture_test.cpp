// Tests of the guard that keeps PNG files cut short away from the image loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Adds one PNG chunk: length, type, data and checksum, which takes 12 bytes more than its data.
void appendChunk(Bytes& file, const char* type, unsigned length, unsigned char fill)
{
    // PNG stores the length with its highest byte first, so 30 becomes 0, 0, 0, 30.
    const unsigned char header[8] = {
        static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
        static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
        static_cast<unsigned char>(type[0]), static_cast<unsigned char>(type[1]),
        static_cast<unsigned char>(type[2]), static_cast<unsigned char>(type[3]),
    };
    file.insert(file.end(), header, header + 8);
    // A length of 64 or more is only claimed, with no data behind it. This lets a test declare
    // 0xFFFFFFFF without writing 4 GB.
    file.insert(file.end(), length < 64 ? length : 0, fill);
    file.insert(file.end(), 4, 0); // the checksum is not looked at
}

// Signature, IHDR, a text chunk, IDAT and IEND: the layout only, no real picture.
Bytes wholePng()
{
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", 13, 1);
    appendChunk(file, "tEXt", 20, 'a');
    appendChunk(file, "IDAT", 30, 7);
    appendChunk(file, "IEND", 0, 0);
    return file;
}

// keep must not exceed the file's size, or resize would add zero bytes instead of cutting.
Bytes cut(Bytes file, size_t keep)
{
    file.resize(keep);
    return file;
}

// Returns the path even if the file could not be opened; removing the file is left to the caller.
std::string writeFile(const std::string& name, const Bytes& bytes)
{
    std::string path = testing::TempDir() + "noughts_picture_" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out != nullptr) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return path;
}

struct CutCase {
    // Also part of the file's name, hence the underscores.
    const char* name;
    Bytes bytes;
    int cutShort;
};

TEST(PictureFile, CutShortOnlyWhenTheChunksRunPastTheEnd)
{
    const Bytes whole = wholePng();
    Bytes hugeLength = cut(whole, 8);
    // In 32 bits this length plus the 4 checksum bytes would wrap round to 3 and seem to fit.
    appendChunk(hugeLength, "zTXt", 0xFFFFFFFFu, 0);
    // The whole file has 119 bytes. The text chunk starts at 33, so a cut at 53 keeps 12 of its 20
    // data bytes. A cut at 107 leaves only whole chunks but no IEND, which still counts as cut
    // short. Files without the signature give 0.
    const std::vector<CutCase> cases = {
        {"whole", whole, 0},
        {"cut_in_text_chunk", cut(whole, 8 + 25 + 20), 1},
        {"cut_in_image_data", cut(whole, whole.size() - 20), 1},
        {"cut_before_end_chunk", cut(whole, whole.size() - 12), 1},
        {"signature_only", cut(whole, 8), 1},
        {"chunk_longer_than_any_file", hugeLength, 1},
        {"empty", {}, 0},
        {"not_a_png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, 0},
    };
    for (const CutCase& c : cases) {
        std::string path = writeFile(c.name, c.bytes);
        EXPECT_EQ(pngCutShort(path.c_str()), c.cutShort) << c.name;
        std::remove(path.c_str());
    }
    // A missing file is not reported as cut short.
    EXPECT_EQ(pngCutShort((testing::TempDir() + "noughts_picture_missing").c_str()), 0);
}

TEST(PictureFile, ACutPictureIsNotLoadedAndSaysWhy)
{
    std::string path = writeFile("cut", cut(wholePng(), 40));
    // Replaces any older message, so the text checked below must come from this loadPicture call.
    SDL_SetError("no error yet");
    EXPECT_EQ(loadPicture(path.c_str()), nullptr);
    EXPECT_STREQ(SDL_GetError(), "the file ends in the middle of the picture");
    std::remove(path.c_str());
}

} // namespace
