// Loads the pictures and music the way the game does (SDL_image, SDL_mixer) and checks what the game gets: 8-bit pictures, colour keys where they are clear, no alpha channel, and music the mixer can stream.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "layout.h"

namespace {

// Headless: nothing is shown or heard, whatever machine runs the tests.
void useDummyDrivers()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

const std::string DATA = NOUGHTS_DATA_DIR;

struct Loaded {
    const char* name;
    bool keyed; // has clear pixels, so needs the loader's colour key
};

const Loaded PICTURES[] = {
    {"bg.png", false}, {"desktop/bg.png", false}, {"x.png", true}, {"o.png", true}, {"pen.png", true}, {"win.png", true}, {"loose.png", true},
};

class Loading : public testing::Test {
protected:
    void SetUp() override
    {
        useDummyDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

// Every pixel of these pictures is converted into the 16-bit screen each frame: 8-bit indices
// through a table are the cheapest, and an alpha channel would blend every pixel.
TEST_F(Loading, PicturesArriveAsEightBitIndicesWithColourKeysAndNoAlpha)
{
    for (const Loaded& picture : PICTURES) {
        SDL_Surface* image = IMG_Load((DATA + "/" + picture.name).c_str());
        ASSERT_NE(image, nullptr) << picture.name << ": " << IMG_GetError();
        EXPECT_EQ(image->format->BitsPerPixel, 8) << picture.name;
        EXPECT_EQ(image->format->Amask, 0u) << picture.name;
        EXPECT_EQ((image->flags & SDL_SRCALPHA) != 0, false) << picture.name;
        EXPECT_EQ((image->flags & SDL_SRCCOLORKEY) != 0, picture.keyed) << picture.name;
        SDL_FreeSurface(image);
    }
}

// Blitting the cross over a screen filled with an unlikely colour: the colour key must leave the
// corners alone and the mark must cover the middle.
TEST_F(Loading, ColourKeyLeavesTheCellShowingAroundTheMark)
{
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 50, 50, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(screen, nullptr);
    SDL_FillRect(screen, nullptr, 0x1234);
    for (const char* name : {"x.png", "o.png"}) {
        SDL_Surface* image = IMG_Load((DATA + "/" + name).c_str());
        ASSERT_NE(image, nullptr) << name;
        SDL_Rect at = {0, 0, 50, 50};
        SDL_FillRect(screen, nullptr, 0x1234);
        SDL_UpperBlit(image, nullptr, screen, &at);
        const Uint16* pixels = static_cast<const Uint16*>(screen->pixels);
        int pitch = screen->pitch / 2;
        EXPECT_EQ(pixels[0], 0x1234) << name;
        EXPECT_EQ(pixels[49 * pitch + 49], 0x1234) << name;
        int covered = 0;
        for (int y = 10; y < 40; ++y) {
            for (int x = 10; x < 40; ++x) {
                covered += pixels[y * pitch + x] != 0x1234;
            }
        }
        EXPECT_GT(covered, 200) << name;
        SDL_FreeSurface(image);
    }
    SDL_FreeSurface(screen);
}

// The frame as the game draws it: background, marks, then the banner at the overlay's corner.
class Frame {
public:
    explicit Frame(const std::string& background)
    {
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, 0xF800,
                                      0x07E0, 0x001F, 0);
        SDL_Surface* bg = IMG_Load((DATA + "/" + background).c_str());
        EXPECT_NE(bg, nullptr) << background;
        if (bg != nullptr) {
            SDL_UpperBlit(bg, nullptr, screen, nullptr);
            SDL_FreeSurface(bg);
        }
    }
    ~Frame() { SDL_FreeSurface(screen); }

    void put(const char* name, int x, int y)
    {
        SDL_Surface* image = IMG_Load((DATA + "/" + name).c_str());
        ASSERT_NE(image, nullptr) << name;
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_UpperBlit(image, nullptr, screen, &at);
        SDL_FreeSurface(image);
    }
    Uint16 at(int x, int y) const { return static_cast<const Uint16*>(screen->pixels)[y * screen->pitch / 2 + x]; }

    SDL_Surface* screen = nullptr;
};

const int LINES[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};

int cellLeft(int cell)
{
    return CELL_ORIGIN + CELL_PITCH * (cell / BOARD_SIZE);
}

int cellTop(int cell)
{
    return CELL_ORIGIN + CELL_PITCH * (cell % BOARD_SIZE);
}

// Every ending, as the player sees it: a line of either side with other marks around it, in both
// editions of the background. The banner may cover the paper, never a mark, and it keeps off the
// side panel (from SIDE_PANEL_X), whose help must stay whole.
TEST_F(Loading, BannersLeaveEveryMarkAndTheSidePanelInSight)
{
    for (const char* background : {"bg.png", "desktop/bg.png"}) {
        for (int side = 0; side < 2; ++side) {
            const char* mark = side == 0 ? "x.png" : "o.png";
            const char* other = side == 0 ? "o.png" : "x.png";
            const char* banner = side == 0 ? "win.png" : "loose.png";
            for (const auto& line : LINES) {
                SCOPED_TRACE(std::string(background) + ", " + banner + ", line " + std::to_string(line[0]) +
                             std::to_string(line[1]) + std::to_string(line[2]));
                Frame empty(background);
                Frame marked(background);
                int board[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
                for (int cell : line) {
                    board[cell] = 1;
                }
                // Up to four of the other side's marks around the line, in the free cells.
                int placed = 0;
                for (int cell = 0; cell < 9 && placed < 4; ++cell) {
                    if (board[cell] == 0) {
                        board[cell] = 2;
                        ++placed;
                    }
                }
                for (int cell = 0; cell < 9; ++cell) {
                    if (board[cell] != 0) {
                        marked.put(board[cell] == 1 ? mark : other, cellLeft(cell), cellTop(cell));
                    }
                }
                Frame shown(background);
                ASSERT_EQ(SDL_BlitSurface(marked.screen, nullptr, shown.screen, nullptr), 0);
                shown.put(banner, OVERLAY_X, OVERLAY_Y);

                int markPixels = 0, hiddenMarkPixels = 0, bannerPixels = 0, onPanel = 0;
                for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                    for (int x = 0; x < SCREEN_WIDTH; ++x) {
                        bool isMark = marked.at(x, y) != empty.at(x, y);
                        bool covered = shown.at(x, y) != marked.at(x, y);
                        markPixels += isMark;
                        hiddenMarkPixels += isMark && covered;
                        bannerPixels += covered;
                        onPanel += covered && x >= SIDE_PANEL_X;
                    }
                }
                EXPECT_GT(markPixels, 7 * 400);
                EXPECT_EQ(hiddenMarkPixels, 0);
                EXPECT_EQ(onPanel, 0);
                // The banner itself is there: its words and emblem cover a good part of its area.
                EXPECT_GT(bannerPixels, 4000);
            }
        }
    }
}

TEST(MusicLoading, TheMixerStreamsTheTuneInItsOwnFormat)
{
    useDummyDrivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 2);
    Mix_Music* music = Mix_LoadMUS((DATA + "/zubMelody.wav").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_Quit();
}

} // namespace
