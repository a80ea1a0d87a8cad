// Tests of the console pad driver: the button word, the events for changed buttons, and reading the device or a file standing in for it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gpio_pad.h"

namespace {

using Events = std::vector<std::pair<int, int>>; // (button, pressed)

// Receives each event from gpioPadReportChanges. The context is the Events vector whose address
// changes() passes as the last argument, so the cast here and that argument must keep the same
// type.
void collect(void* context, int button, int pressed)
{
    static_cast<Events*>(context)->push_back({button, pressed});
}

// Runs the driver's comparison of two button words and returns its events in the order they were
// reported, so a comparison with an expected list checks the order too.
Events changes(uint32_t previous, uint32_t current)
{
    Events events;
    const int reported = gpioPadReportChanges(previous, current, collect, &events);
    // The driver's return value must equal the number of callbacks it made.
    EXPECT_EQ(reported, static_cast<int>(events.size()));
    return events;
}

constexpr uint32_t bit(int button) { return uint32_t{1} << button; }

// Nineteen buttons take bits 0 to 18, so the mask is 0x7FFFF. The last case reads as 0xFFF80010 in
// little-endian order, and masking leaves 0x10, which is bit 4.
TEST(GpioPadWord, IsLittleEndianAndMaskedToTheNineteenButtons)
{
    struct Case {
        const char* name;
        unsigned char bytes[4];
        uint32_t word;
    };
    const Case cases[] = {
        {"nothing pressed", {0x00, 0x00, 0x00, 0x00}, 0},
        {"Start is bit 8, in the second byte", {0x00, 0x01, 0x00, 0x00}, bit(8)},
        {"bytes in little-endian order", {0x01, 0x02, 0x03, 0x00}, 0x030201u},
        {"stick press is the highest button", {0x00, 0x00, 0x04, 0x00}, bit(18)},
        {"upper bits that read as 1 are dropped", {0xFF, 0xFF, 0xFF, 0xFF}, 0x7FFFFu},
        {"the USB-detect bit 19 is no button", {0x00, 0x00, 0x08, 0x00}, 0},
        {"upper bits around a held button", {0x10, 0x00, 0xF8, 0xFF}, bit(4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpioPadWord(c.bytes), c.word) << c.name;
    }
}

TEST(GpioPadReportChanges, OneEventPerChangedButtonInAscendingOrder)
{
    struct Case {
        const char* name;
        uint32_t previous;
        uint32_t current;
        Events events;
    };
    // In the mixed case button 0 is released and 4 and 18 are pressed, while 9 is set in both
    // words and so gives no event.
    const Case cases[] = {
        {"no change, nothing held", 0, 0, {}},
        {"no change while held", bit(2) | bit(12), bit(2) | bit(12), {}},
        {"a press", 0, bit(8), {{8, 1}}},
        {"a release", bit(13), 0, {{13, 0}}},
        {"presses and releases mixed, by button number", bit(0) | bit(9), bit(4) | bit(9) | bit(18),
         {{0, 0}, {4, 1}, {18, 1}}},
        {"every button at once", 0, 0x7FFFFu,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
          {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}}},
        {"bits above the buttons never make events", bit(3), bit(3) | 0xFFF80000u, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changes(c.previous, c.current), c.events) << c.name;
    }
}

// A regular file standing in for the device, as the tests under emulation use.
class GpioPadFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkstemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal. Its descriptor is closed because the tests reach the file by path.
        char name[] = "/tmp/gpio_pad_test.XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Replaces the file's contents, as a test writing a new pad state does.
    void write(const std::vector<unsigned char>& bytes)
    {
        // Mode "wb" truncates the existing file and does not replace it with another, so a
        // descriptor that a test opened earlier sees the new bytes.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::fclose(file);
    }

    std::string path;
};

TEST_F(GpioPadFile, EveryReadStartsAtTheBeginning)
{
    write({0x00, 0x01, 0x00, 0x00});
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    uint32_t word = 0;
    ASSERT_EQ(gpioPadRead(fd, &word), 1);
    EXPECT_EQ(word, bit(8));
    // The same descriptor, read again: a plain read would now be at the end.
    word = 0;
    // The word was cleared first, so bit 8 can only come from this second read.
    ASSERT_EQ(gpioPadRead(fd, &word), 1);
    EXPECT_EQ(word, bit(8));
    // A new state written while the descriptor stays open.
    write({0x40, 0x02, 0x00, 0xFF});
    // These bytes make 0xFF000240. The top byte is masked off, which leaves 0x240, bits 6 and 9.
    ASSERT_EQ(gpioPadRead(fd, &word), 1);
    EXPECT_EQ(word, bit(6) | bit(9));
    close(fd);
}

TEST_F(GpioPadFile, ShortOrFailedReadLeavesTheWordAlone)
{
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Bit 5 is set in none of the contents written below, so a word that was overwritten, even
    // partly, would show.
    uint32_t word = bit(5);
    write({});
    EXPECT_EQ(gpioPadRead(fd, &word), 0);
    EXPECT_EQ(word, bit(5));
    write({0x00, 0x01, 0x00});
    EXPECT_EQ(gpioPadRead(fd, &word), 0);
    EXPECT_EQ(word, bit(5));
    close(fd);
    // The descriptor is closed by now, so the read itself fails. The result is the same 0 as for
    // an empty or three-byte file.
    EXPECT_EQ(gpioPadRead(fd, &word), 0);
    EXPECT_EQ(word, bit(5));
}

} // namespace
