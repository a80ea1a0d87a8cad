// The real game with one data file broken per case: pictures and music missing, empty, cut short, of the wrong kind or of surprising sizes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <ostream>
#include <string>

#include "board.h"
#include "opponent.h"
#include "run_game.h"

namespace {

// What the game must do with the broken file.
enum Expect {
    HANDS_OFF,          // one line naming the file on stderr, then back to the menu
    PLAYS_ON,           // the file loads after all: a normal game
    PLAYS_WITHOUT_MUSIC // both music messages on stdout, then a normal silent game
};

struct BrokenFile {
    std::string name;
    const char* file;
    std::function<void(const std::string& path)> breakIt;
    Expect expect;
};

// Test names in ctest show the case, not its bytes.
void PrintTo(const BrokenFile& value, std::ostream* out)
{
    *out << value.name;
}

// After the second frame place an X with A, after the fourth ask to quit: the
// fifth frame, the last before the hand-off, shows the X and the reply.
const char* const PLAY_ONE_MOVE = "2:jd12,ju12;4:q";

void removeIt(const std::string& path) { std::remove(path.c_str()); }
void emptyIt(const std::string& path) { writeFile(path, ""); }
void halveIt(const std::string& path)
{
    std::string bytes = readFile(path);
    writeFile(path, bytes.substr(0, bytes.size() / 2));
}
void keepHeader(const std::string& path) { writeFile(path, readFile(path).substr(0, 20)); }
// Cut in the middle of the transparency chunk, or of the palette where there is none.
void cutInsideAChunk(const std::string& path)
{
    std::string bytes = readFile(path);
    std::size_t at = bytes.find("tRNS");
    if (at == std::string::npos)
        at = bytes.find("PLTE");
    ASSERT_NE(at, std::string::npos) << path << " has neither transparency nor palette";
    {
        std::size_t length = static_cast<unsigned char>(bytes[at - 2]) * 256u + static_cast<unsigned char>(bytes[at - 1]);
        writeFile(path, bytes.substr(0, at + 4 + length / 2));
    }
}
void textInIt(const std::string& path) { writeFile(path, "copied from a card that was pulled out too early\n"); }

std::function<void(const std::string&)> pngOf(int width, int height)
{
    return [=](const std::string& path) { writePng(path, width, height); };
}

std::function<void(const std::string&)> wavOf(int formatTag, int channels, int bits, int dataBytes)
{
    return [=](const std::string& path) { writeFile(path, wavFile(formatTag, channels, 22050, bits, dataBytes)); };
}

// A Windows bitmap saved under the PNG's name: the loader goes by content.
void bitmapInIt(const std::string& path)
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 50, 50, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 250, 120, 10));
    SDL_SaveBMP(image, path.c_str());
    SDL_FreeSurface(image);
}

std::vector<BrokenFile> cases()
{
    std::vector<BrokenFile> table;
    const char* const pictures[] = {"bg.png", "pen.png", "x.png", "o.png", "win.png", "loose.png"};
    for (const char* picture : pictures) {
        std::string stem = std::string(picture).substr(0, std::string(picture).find('.'));
        table.push_back({stem + "Empty", picture, emptyIt, HANDS_OFF});
        table.push_back({stem + "CutInHalf", picture, halveIt, HANDS_OFF});
        table.push_back({stem + "HeaderOnly", picture, keepHeader, HANDS_OFF});
        table.push_back({stem + "NotAPicture", picture, textInIt, HANDS_OFF});
        // Cut inside an ancillary chunk, which the PNG reader used to read again for ever.
        table.push_back({stem + "CutInsideAChunk", picture, cutInsideAChunk, HANDS_OFF});
    }
    std::vector<BrokenFile> sizes = {
        {"bgFarLargerThanTheScreen", "bg.png", pngOf(4000, 4000), PLAYS_ON},
        {"bgOnePixel", "bg.png", pngOf(1, 1), PLAYS_ON},
        {"penFarLargerThanTheScreen", "pen.png", pngOf(4000, 4000), PLAYS_ON},
        {"penOnePixel", "pen.png", pngOf(1, 1), PLAYS_ON},
        {"xLargerThanItsCell", "x.png", pngOf(90, 90), PLAYS_ON},
        {"xFarLargerThanTheScreen", "x.png", pngOf(4000, 4000), PLAYS_ON},
        {"oLargerThanItsCell", "o.png", pngOf(90, 90), PLAYS_ON},
        {"oOnePixel", "o.png", pngOf(1, 1), PLAYS_ON},
        {"winFarLargerThanTheScreen", "win.png", pngOf(4000, 4000), PLAYS_ON},
        {"looseOnePixel", "loose.png", pngOf(1, 1), PLAYS_ON},
        {"xIsABitmap", "x.png", bitmapInIt, PLAYS_ON},
        {"musicMissing", "zubMelody.wav", removeIt, PLAYS_WITHOUT_MUSIC},
        {"musicEmpty", "zubMelody.wav", emptyIt, PLAYS_WITHOUT_MUSIC},
        {"musicHeaderOnly", "zubMelody.wav", keepHeader, PLAYS_WITHOUT_MUSIC},
        {"musicNotASound", "zubMelody.wav", textInIt, PLAYS_WITHOUT_MUSIC},
        {"musicFloatSamples", "zubMelody.wav", wavOf(3, 2, 32, 8820), PLAYS_WITHOUT_MUSIC},
        {"musicCompressedSamples", "zubMelody.wav", wavOf(2, 2, 4, 8820), PLAYS_WITHOUT_MUSIC},
        // Cut in the middle of its samples, it still plays what is left.
        {"musicCutInHalf", "zubMelody.wav", halveIt, PLAYS_ON},
        {"musicWithoutSamples", "zubMelody.wav", wavOf(1, 2, 16, 0), PLAYS_ON},
    };
    table.insert(table.end(), sizes.begin(), sizes.end());
    return table;
}

class BrokenFiles : public testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFiles, NeitherCrashNorHideTheFault)
{
    const BrokenFile& broken = GetParam();
    std::string dir = makeWorkDir("files-" + broken.name, broken.file);
    broken.breakIt(dir + "/data/" + broken.file);
    GameOptions options;
    options.script = PLAY_ONE_MOVE;
    GameOutcome outcome = runGame(dir, options);

    ASSERT_FALSE(outcome.timedOut) << "the game hung; stderr: " << outcome.err;
    ASSERT_EQ(outcome.signal, 0) << "the game died of a signal; stderr: " << outcome.err;
    // No menu program here: the hand-off fails and main returns 1.
    EXPECT_EQ(outcome.status, 1);

    if (broken.expect == HANDS_OFF) {
        // The game's own line comes last; libpng may have printed its own before it.
        std::regex namesTheFile("(libpng [^\n]*\n)*[^\n]*data/" +
                                std::regex_replace(broken.file, std::regex("\\."), "\\.") +
                                "[^\n]*: [^\n]+\n");
        EXPECT_TRUE(std::regex_match(outcome.err, namesTheFile)) << "stderr: " << outcome.err.substr(0, 2000);
        EXPECT_EQ(outcome.spyLog, std::string(HAND_OFF) + "flips 0\n");
        EXPECT_EQ(outcome.out, "");
        return;
    }

    if (broken.expect == PLAYS_WITHOUT_MUSIC) {
        std::regex bothMessages("Mix_LoadMUS\\(\"music\\.mp3\"\\): [^\n]+\nMix_PlayMusic: [^\n]+\n");
        EXPECT_TRUE(std::regex_match(outcome.out, bothMessages)) << "stdout: " << outcome.out;
    } else {
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.spyLog, std::string("flip 1\n") + HAND_OFF + "flips 5\n");

    Board board = {};
    board[0] = MARK_PLAYER;
    int reply = chooseMove(MARK_COMPUTER, board);
    ASSERT_GE(reply, 0);
    board[reply] = MARK_COMPUTER;
    std::vector<SDL_Rect> covered;
    SDL_Surface* expected = composeFrame(dir, board, 0, 0, 5, covered);
    SDL_Surface* shown = lastFrame(dir);
    ASSERT_NE(shown, nullptr) << "no frame was saved at the hand-off";
    EXPECT_EQ(differingPixels(shown, expected, covered), 0) << "see " << dir << "/last-frame.bmp";
    SDL_SaveBMP(expected, (dir + "/expected-frame.bmp").c_str());
    SDL_FreeSurface(expected);
    SDL_FreeSurface(shown);
}

INSTANTIATE_TEST_SUITE_P(Data, BrokenFiles, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<BrokenFile>& file) { return file.param.name; });

} // namespace
