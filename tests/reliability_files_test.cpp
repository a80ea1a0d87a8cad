// The real game with one data file broken per case: pictures and music missing, empty, cut short, of the wrong kind or of surprising sizes.
// Built a second time for the console's PNG loader (NOUGHTS_CONSOLE_LOADER), with every picture cut at and inside each chunk too.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <ostream>
#include <string>

#include "board.h"
#include "opponent.h"
#include "run_game.h"
#ifdef NOUGHTS_CONSOLE_LOADER
#include "png_picture.h"
#endif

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
[[maybe_unused]] void PrintTo(const BrokenFile& value, std::ostream* out)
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

#ifdef NOUGHTS_CONSOLE_LOADER
// The console's loader reads PNG files only, none larger than its limit.
const Expect FAR_LARGER = HANDS_OFF;
const Expect OTHER_KIND = HANDS_OFF;
#else
const Expect FAR_LARGER = PLAYS_ON;
const Expect OTHER_KIND = PLAYS_ON;
#endif

#ifdef NOUGHTS_CONSOLE_LOADER
// The picture cut inside its signature, then at the start of each chunk and
// inside it: in its data (in its length and type when it has none) and, with
// everyPlace, also in its length and type and in its checksum.
std::vector<BrokenFile> chunkCuts(const char* picture, bool everyPlace)
{
    const std::string stem = std::string(picture).substr(0, std::string(picture).find('.'));
    const std::string bytes = readFile(std::string(NOUGHTS_DATA_DIR) + "/" + picture);
    auto cutAt = [](std::size_t at) {
        return [at](const std::string& path) { writeFile(path, readFile(path).substr(0, at)); };
    };
    std::vector<BrokenFile> table = {{stem + "CutInSignature", picture, cutAt(4), HANDS_OFF}};
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const unsigned char* field = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t length = std::size_t{field[0]} << 24 | std::size_t{field[1]} << 16 |
                                   std::size_t{field[2]} << 8 | field[3];
        const std::string type = bytes.substr(at + 4, 4);
        table.push_back({stem + "CutAt" + type, picture, cutAt(at), HANDS_OFF});
        if (everyPlace || length == 0)
            table.push_back({stem + "CutIn" + type + "Header", picture, cutAt(at + 6), HANDS_OFF});
        if (length > 0)
            table.push_back({stem + "CutIn" + type + "Data", picture, cutAt(at + 8 + length / 2), HANDS_OFF});
        if (everyPlace)
            table.push_back({stem + "CutIn" + type + "Checksum", picture, cutAt(at + 8 + length + 2), HANDS_OFF});
        at += 12 + length;
    }
    return table;
}
#endif

// everyPlace: each picture cut in every place chunkCuts knows (console loader).
std::vector<BrokenFile> cases([[maybe_unused]] bool everyPlace = false)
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
        {"bgFarLargerThanTheScreen", "bg.png", pngOf(4000, 4000), FAR_LARGER},
        {"bgOnePixel", "bg.png", pngOf(1, 1), PLAYS_ON},
        {"penFarLargerThanTheScreen", "pen.png", pngOf(4000, 4000), FAR_LARGER},
        {"penOnePixel", "pen.png", pngOf(1, 1), PLAYS_ON},
        {"xLargerThanItsCell", "x.png", pngOf(90, 90), PLAYS_ON},
        {"xFarLargerThanTheScreen", "x.png", pngOf(4000, 4000), FAR_LARGER},
        {"oLargerThanItsCell", "o.png", pngOf(90, 90), PLAYS_ON},
        {"oOnePixel", "o.png", pngOf(1, 1), PLAYS_ON},
        {"winFarLargerThanTheScreen", "win.png", pngOf(4000, 4000), FAR_LARGER},
        // As large as the console's loader takes.
        {"bgAtTheSizeLimit", "bg.png", pngOf(1024, 1024), PLAYS_ON},
        {"looseOnePixel", "loose.png", pngOf(1, 1), PLAYS_ON},
        {"xIsABitmap", "x.png", bitmapInIt, OTHER_KIND},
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
#ifdef NOUGHTS_CONSOLE_LOADER
    for (const char* picture : pictures) {
        std::vector<BrokenFile> cuts = chunkCuts(picture, everyPlace);
        table.insert(table.end(), cuts.begin(), cuts.end());
    }
#endif
    return table;
}

#ifndef PNG_PICTURE_PLANT_IGNORED_SHORT_READS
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
#endif

#ifdef NOUGHTS_CONSOLE_LOADER
// The game walks a picture's chunks before it loads it, so the game above never
// hands the loader a file cut short: the loader meets the same files here alone,
// as any program using it would give them.

std::vector<BrokenFile> pictureCases()
{
    std::vector<BrokenFile> table;
    for (const BrokenFile& broken : cases(true)) {
        if (std::string(broken.file).find(".png") != std::string::npos)
            table.push_back(broken);
    }
    return table;
}

const char* const NO_PICTURE = "no picture, and a message saying why";
const char* const A_PICTURE = "a picture";

// What the loader made of the broken file, in a process of its own, so that a
// loader that loops for ever or crashes is seen as such within the time given.
std::string loaderOutcome(const BrokenFile& broken, int seconds)
{
    std::string dir = makeWorkDir("loader-" + broken.name, broken.file);
    std::string path = dir + "/data/" + broken.file;
    broken.breakIt(path);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        SDL_Surface* surface = pngPictureLoad(SDL_RWFromFile(path.c_str(), "rb"), 1);
        _exit(surface != nullptr ? 1 : SDL_GetError()[0] != '\0' ? 0 : 2);
    }
    int status = 0;
    // Polled every 10 ms: a load takes a few; a loop is killed.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) != pid; waited += 10) {
        if (waited > seconds * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return "still loading after " + std::to_string(seconds) + " s";
        }
        usleep(10000);
    }
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case 0: return NO_PICTURE;
    case 1: return A_PICTURE;
    default: return "no picture and no message";
    }
}

std::string expectedOfLoader(const BrokenFile& broken)
{
    return broken.expect == HANDS_OFF ? NO_PICTURE : A_PICTURE;
}

#ifndef PNG_PICTURE_PLANT_IGNORED_SHORT_READS
// One test for the whole table: each case is a few milliseconds.
TEST(BrokenPictures, TheLoaderEndsEachInAMessage)
{
    const std::vector<BrokenFile> table = pictureCases();
    for (const BrokenFile& broken : table)
        EXPECT_EQ(loaderOutcome(broken, 30), expectedOfLoader(broken)) << broken.name;
    std::printf("%zu broken pictures through the loader\n", table.size());
}
#else
// This build's loader ignores short reads: the table must find a picture it
// gets wrong. It stops at the first, as that one may loop until killed.
TEST(PlantedFault, TheTableFindsALoaderThatIgnoresShortReads)
{
    std::string found;
    for (const BrokenFile& broken : pictureCases()) {
        std::string outcome = loaderOutcome(broken, 3);
        if (outcome != expectedOfLoader(broken)) {
            found = broken.name + ": " + outcome;
            break;
        }
    }
    EXPECT_NE(found, "") << "every case passed with the fault planted";
    std::printf("found: %s\n", found.c_str());
}
#endif
#endif

} // namespace
