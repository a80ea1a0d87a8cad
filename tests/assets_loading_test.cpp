// Loads the pictures and music the way the game does (SDL_image, SDL_mixer) and checks what the game gets: 8-bit pictures, colour keys where they are clear, no alpha channel, and music the mixer can stream.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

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
    {"bg.png", false}, {"x.png", true}, {"o.png", true}, {"pen.png", true}, {"win.png", true}, {"loose.png", true},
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
