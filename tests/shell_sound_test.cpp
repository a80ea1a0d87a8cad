// Tests of the music and its volume, recorded through SDL's disk audio driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game_state.h"
#include "sound.h"

namespace {

// A slow square wave of this amplitude: its long flat halves survive whatever
// resampling lies between the mixer and the recording, so the typical
// magnitude of the recorded samples is the file's level times the volume.
constexpr int TEST_AMPLITUDE = 16000;

void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 22050 Hz, 16-bit, stereo: the mixer's own format, so nothing is converted.
void writeSquareWave(const std::string& path, int seconds)
{
    const int rate = 22050;
    const int frames = rate * seconds;
    std::string data;
    for (int i = 0; i < frames; i++) {
        std::int16_t sample = (i / 1000) % 2 ? TEST_AMPLITUDE : -TEST_AMPLITUDE;
        putLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
        putLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
    }
    std::string wav = "RIFF";
    putLittleEndian(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2); // PCM
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, rate, 4);
    putLittleEndian(wav, rate * 4, 4);
    putLittleEndian(wav, 4, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, static_cast<std::uint32_t>(data.size()), 4);
    wav += data;
    std::ofstream(path, std::ios::binary) << wav;
}

std::vector<std::int16_t> readSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++) {
        unsigned lo = static_cast<unsigned char>(bytes[2 * i]);
        unsigned hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(lo | (hi << 8));
    }
    return samples;
}

long fileSize(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

// Runs in a working directory of its own, as the game does in one holding data/.
class SoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/noughts-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        workDir = pattern;
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        ASSERT_EQ(chdir(workDir.c_str()), 0);
        ASSERT_EQ(mkdir("data", 0755), 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void TearDown() override
    {
        closeAudio();
        SDL_Quit();
        EXPECT_EQ(chdir(oldDir), 0);
        std::string command = "rm -rf '" + workDir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string workDir;
    char oldDir[4096];
};

TEST_F(SoundTest, RecordedLevelFollowsTheVolumeStep)
{
    writeSquareWave("data/zubMelody.wav", 3);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const struct {
        int levelSet;
        int mixerVolume;
    } cases[] = {{5, 60}, {10, 120}, {1, 12}, {0, 0}, {13, 120}, {-2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelSet);
        std::string recording = workDir + "/level" + std::to_string(c.levelSet) + ".raw";
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        testing::internal::CaptureStdout();
        startAudio();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the music loads and plays";
        GameState state = {};
        state.volumeLevel = c.levelSet;
        updateVolume(state);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerVolume);
        // The driver writes a buffer at a time, as fast as the machine lets it.
        // What was already mixed when the volume changed may still carry the
        // full volume that opening the mixer sets, so two buffers are skipped
        // and three more are measured. The wait is for those samples, however
        // long a loaded machine, a sanitizer or an emulator takes to record
        // them; ctest's timeout ends a recording that never comes.
        const long buffer = 2048 * 4;
        const long changedAt = fileSize(recording);
        while (fileSize(recording) < changedAt + 5 * buffer)
            SDL_Delay(20);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "silent but still playing";
        closeAudio();

        std::vector<std::int16_t> samples = readSamples(recording);
        const size_t first = static_cast<size_t>((changedAt + 2 * buffer) / 2);
        ASSERT_GE(samples.size(), first + 3 * buffer / 2) << "too little was recorded";
        std::vector<int> magnitudes;
        for (size_t i = first; i < samples.size(); i++)
            magnitudes.push_back(std::abs(static_cast<int>(samples[i])));
        std::nth_element(magnitudes.begin(), magnitudes.begin() + magnitudes.size() / 2, magnitudes.end());
        double expected = TEST_AMPLITUDE * c.mixerVolume / 128.0;
        EXPECT_NEAR(magnitudes[magnitudes.size() / 2], expected, 0.01 * expected + 2);
    }
}

TEST_F(SoundTest, MissingMusicPrintsTheLoadThenThePlayMessageAndGoesOn)
{
    testing::internal::CaptureStdout();
    startAudio();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(printed, std::regex("Mix_LoadMUS\\(\"music\\.mp3\"\\): [^\n]+\n"
                                                     "Mix_PlayMusic: [^\n]+\n")))
        << printed;
    EXPECT_NE(printed.find("zubMelody.wav"), std::string::npos) << "SDL's error names the file asked for";
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    GameState state = {};
    state.volumeLevel = 12;
    updateVolume(state);
    EXPECT_EQ(state.volumeLevel, 10);
    EXPECT_EQ(Mix_VolumeMusic(-1), 120);
}

} // namespace
