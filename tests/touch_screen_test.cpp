// Tests of the console's touchscreen driver: calibration, raw samples to screen points and cells, the filter that makes taps of them, and reading the device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pointer.h"
#include "touch_screen.h"

namespace {

// Checks the touchscreen driver at four levels: mapping raw readings to pixels and cells, parsing
// and loading calibration, turning a sequence of samples into touch and release events, and
// reading those samples from a descriptor. Tables of cases drive the first, second and third; each
// sample is packed by record() into the device's byte layout before the driver sees it. The filter
// keeps state in a TouchScreen between samples, so order matters: touchStart comes first, then a
// release that arms the screen, and only then can two agreeing samples give a touch. The device
// tests replace the hardware with a pipe and count the bytes left in it to prove how much one
// update reads.
constexpr int UNTOUCHED = 0;
// Lies above 32767, so it counts as a touch only if the driver reads the pressure word as
// unsigned.
constexpr int FIRM = 40000;

// One record as the device gives it: pressure, x, y, pad, then the time stamp;
// its first length bytes are what a read gives.
std::vector<unsigned char> record(int pressure, int x, int y)
{
    // The bytes after the fourth word keep the 0xA5 filler, so a driver that took the time stamp
    // for data would get conspicuous values instead of harmless zeros.
    std::vector<unsigned char> bytes(TOUCH_RECORD_MAX, 0xA5);
    const int words[4] = {pressure, x, y, 0};
    for (int k = 0; k < 4; k++) {
        // Words go out low byte first: 40000 is 0x9C40 and becomes 0x40, 0x9C. A value must fit 16
        // bits, as 65535 in the filter's table still does.
        bytes[2 * k] = static_cast<unsigned char>(words[k] & 0xFF);
        bytes[2 * k + 1] = static_cast<unsigned char>(words[k] >> 8);
    }
    return bytes;
}

// Builds a calibration from text that must be accepted. The check does not stop the caller, and
// the defaults are filled in first so that a refused text still returns usable values. It also
// runs before main, to initialise IDENTITY.
TouchCalibration calibrationOf(const std::string& text)
{
    TouchCalibration calibration;
    touchDefaultCalibration(&calibration);
    EXPECT_EQ(touchParseCalibration(text.data(), static_cast<int>(text.size()), &calibration), 1) << text;
    return calibration;
}

struct Point {
    int x;
    int y;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

// Found by GoogleTest through the argument's namespace, so a failed comparison prints coordinates
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }

Point mapped(const TouchCalibration& calibration, int rawX, int rawY)
{
    // No point on the screen is negative, so a touchMap that wrote nothing would show up as (-1,
    // -1).
    Point p{-1, -1};
    touchMap(&calibration, rawX, rawY, &p.x, &p.y);
    return p;
}

// A pointercal file from a unit whose panel has its axes swapped: screen x
// follows raw y (falling), screen y follows raw x. The two numbers after the
// seven are the screen's size, as newer tslib writes them.
const char SWAPPED_POINTERCAL[] = "0 -5461 21845333 4096 0 -1228800 65536 320 240\n";

TEST(TouchMap, RawSamplesToScreenPointsAndCells)
{
    TouchCalibration defaults;
    touchDefaultCalibration(&defaults);
    // With these numbers raw (2046, 2000) gives x = (21845333 - 5461 * 2000) / 65536 = 166 and y =
    // (4096 * 2046 - 1228800) / 65536 = 109, fractions dropped. That is column 2, row 1, so cell 2
    // * 3 + 1 = 7.
    const TouchCalibration swapped = calibrationOf(SWAPPED_POINTERCAL);
    // Cells as column * 3 + row, by the shell's one decision of where a point falls.
    struct Case {
        const char* name;
        const TouchCalibration* calibration;
        int rawX, rawY;
        Point screen;
        int cell;
    };
    // The rows at 1087 and 1088 pin a column boundary: one raw step moves x from 79 to 80 and the
    // cell from 1 to 4. The clamped rows use the ends of the 12-bit range, 0 and 4095, to reach
    // past the screen's edges.
    const Case cases[] = {
        {"defaults: the panel's top-left reading", &defaults, 242, 3841, {0, 0}, NO_CELL},
        {"defaults: the panel's bottom-right reading", &defaults, 3612, 112, {318, 238}, NO_CELL},
        {"defaults: the top-left cell's mark", &defaults, 650, 3236, {38, 38}, 0},
        {"defaults: the top-left mark's middle", &defaults, 718, 3138, {45, 45}, 0},
        {"defaults: the middle cell's centre", &defaults, 1458, 2046, {115, 115}, 4},
        {"defaults: the last reading of the left column", &defaults, 1087, 2046, {79, 115}, 1},
        {"defaults: the first reading of the middle column", &defaults, 1088, 2046, {80, 115}, 4},
        {"defaults: the bottom-right mark's middle", &defaults, 2197, 954, {185, 185}, 8},
        {"defaults: the bottom-right cell's mark", &defaults, 2297, 858, {194, 191}, 8},
        {"defaults: the reading the pointercal tests tap", &defaults, 1020, 1780, {73, 132}, 1},
        {"defaults: the side panel", &defaults, 3000, 2000, {261, 117}, NO_CELL},
        {"defaults: left of and below the screen, clamped", &defaults, 0, 0, {0, 239}, NO_CELL},
        {"defaults: right of and above the screen, clamped", &defaults, 4095, 4095, {319, 0}, NO_CELL},
        {"swapped: raw y gives x, raw x gives y", &swapped, 2046, 2000, {166, 109}, 7},
        {"swapped: the reading the pointercal tests tap", &swapped, 1020, 1780, {185, 45}, 6},
        {"swapped: the top-left corner", &swapped, 300, 4000, {0, 0}, NO_CELL},
        {"swapped: x clamped at the right edge", &swapped, 4095, 100, {319, 237}, NO_CELL},
    };
    for (const Case& c : cases) {
        const Point screen = mapped(*c.calibration, c.rawX, c.rawY);
        EXPECT_EQ(screen, c.screen) << c.name;
        // Uses the point just computed, not the expected one, so a wrong mapping can fail both
        // checks of its row.
        EXPECT_EQ(cellAtPoint(screen.x, screen.y), c.cell) << c.name;
    }
}

TEST(TouchCalibrationText, AcceptsTslibsFilesAndRefusesTheRest)
{
    struct Case {
        const char* name;
        std::string text;
        int accepted;
    };
    // The overflow rows follow from readings of up to 4095. 600000 * 4095 is 2457000000, past the
    // 32-bit limit of 2147483647, and the opposite a1 does not help when raw y is 0. 524288 * 4095
    // fits alone, but not with an offset of 2000000000 added. 524415 * 4095 is 2147479425, which
    // fits.
    const Case cases[] = {
        {"seven numbers", "6203 0 -1501397 0 -4200 16132680 65536", 1},
        {"the screen's size after them, tabs and a line end", "1 0 0\t0 1 0 1\n320 240\n", 1},
        {"a plus sign", "+2 0 0 0 2 0 1", 1},
        {"six numbers", "6203 0 -1501397 0 -4200 16132680", 0},
        {"empty", "", 0},
        {"a word among them", "6203 0 -1501397 zero -4200 16132680 65536", 0},
        {"a number run into a word", "6203 0 -1501397 0 -4200 16132680 65536x", 0},
        {"a6 of zero, which would divide by zero", "6203 0 -1501397 0 -4200 16132680 0", 0},
        {"a number beyond 32 bits", "62030000000 0 0 0 1 0 1", 0},
        {"x's sum could overflow 32 bits", "600000 -600000 0 0 1 0 1", 0},
        {"y's offset could overflow with its factors", "1 0 0 0 524288 2000000000 1", 0},
        {"the largest factor that cannot overflow", "524415 0 0 0 1 0 1", 1},
    };
    for (const Case& c : cases) {
        TouchCalibration calibration;
        touchDefaultCalibration(&calibration);
        // A marker that none of the texts contains, so the check below can tell an untouched
        // calibration from one partly overwritten before the refusal.
        calibration.a[0] = 12345;
        EXPECT_EQ(touchParseCalibration(c.text.data(), static_cast<int>(c.text.size()), &calibration), c.accepted)
            << c.name;
        if (!c.accepted) {
            EXPECT_EQ(calibration.a[0], 12345) << c.name << ": a refused text changed the calibration";
        }
    }
    // The parsed values are the ones used.
    EXPECT_EQ(mapped(calibrationOf("2 0 6 0 3 -9 2"), 10, 10), (Point{13, 10}));
}

TEST(TouchCalibrationFile, AFileOrElseTheDefaults)
{
    // Must be a writable array: mkstemp replaces the X's in place, and the later calls use the
    // resulting name.
    char name[] = "/tmp/touch_pointercal.XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // One less than sizeof leaves out the string's terminating zero, which a text file would not
    // hold.
    ASSERT_EQ(write(fd, SWAPPED_POINTERCAL, sizeof SWAPPED_POINTERCAL - 1),
              static_cast<ssize_t>(sizeof SWAPPED_POINTERCAL - 1));
    close(fd);
    TouchCalibration calibration;
    EXPECT_EQ(touchLoadCalibration(name, &calibration), 1);
    EXPECT_EQ(mapped(calibration, 300, 4000), (Point{0, 0}));

    // Mode "w" empties the file first, so nothing of the valid calibration remains behind the
    // three numbers.
    std::FILE* broken = std::fopen(name, "w");
    ASSERT_NE(broken, nullptr);
    std::fputs("6203 0 -1501397\n", broken);
    std::fclose(broken);
    // The same object still holds the swapped values, so the defaults must be written by this
    // failing load. Left as it was, it would map (3612, 112) to (319, 207), not (318, 238).
    EXPECT_EQ(touchLoadCalibration(name, &calibration), 0);
    EXPECT_EQ(mapped(calibration, 3612, 112), (Point{318, 238})) << "a broken file leaves the defaults";
    std::remove(name);

    EXPECT_EQ(touchLoadCalibration(name, &calibration), 0);
    EXPECT_EQ(mapped(calibration, 3612, 112), (Point{318, 238})) << "no file leaves the defaults";
}

// The filter, on a calibration that maps raw readings to the same screen
// point, so the tables speak in pixels.
const TouchCalibration IDENTITY = calibrationOf("65536 0 0 0 65536 0 65536");

struct Event {
    int pressed;
    Point at;
    bool operator==(const Event& other) const { return pressed == other.pressed && at == other.at; }
};

std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << (e.pressed ? "touch at " : "release at ") << e.at;
}

struct Sample {
    int pressure;
    int x, y;
    int length;
};

// Passes samples through the filter in order and collects an event only when touchSample reports
// one. The state stays in touch, so a second call continues where the first ended.
std::vector<Event> feed(TouchScreen& touch, const std::vector<Sample>& samples)
{
    std::vector<Event> events;
    for (const Sample& s : samples) {
        const std::vector<unsigned char> bytes = record(s.pressure, s.x, s.y);
        TouchEvent event;
        // The buffer is always a full record; only the length passed in makes it short. A 7-byte
        // case therefore tests the length check, not a read past the data.
        if (touchSample(&touch, bytes.data(), s.length, &event))
            events.push_back({event.pressed, {event.x, event.y}});
    }
    return events;
}

constexpr int L = TOUCH_RECORD_MAX;
// Its coordinates are 0, 0 while the expected releases lie elsewhere, which proves that a release
// reports the touch's own position and not that of the sample ending it.
const Sample RELEASE{UNTOUCHED, 0, 0, L};

TEST(TouchSample, TapsFromSamples)
{
    struct Case {
        const char* name;
        std::vector<Sample> samples; // after one release, which arms the screen
        std::vector<Event> events;
    };
    // Averages drop the fraction. In the jitter row the touch is the mean of the first two
    // samples, (103, 97), and the release the mean of all four: 404 / 4 = 101 and 398 / 4 = 99.
    // After an agreed jump the mean starts afresh from the two new samples, so 180 and 181 give
    // 180. An out-of-range reading between two good ones does not break their pair.
    const Case cases[] = {
        {"a tap: the touch once two samples agree, the release at their average",
         {{FIRM, 100, 100, L}, {FIRM, 102, 98, L}, {FIRM, 101, 100, L}, RELEASE},
         {{1, {101, 99}}, {0, {101, 99}}}},
        {"8-byte records, without the time stamp",
         {{FIRM, 50, 60, 8}, {FIRM, 50, 60, 8}, {UNTOUCHED, 0, 0, 8}},
         {{1, {50, 60}}, {0, {50, 60}}}},
        {"a light pressure is a release",
         {{FIRM, 50, 60, L}, {FIRM, 50, 60, L}, {TOUCH_PRESSURE_MIN - 1, 50, 60, L}, {FIRM, 200, 200, L}},
         {{1, {50, 60}}, {0, {50, 60}}}},
        {"the threshold's own pressure is a touch",
         {{TOUCH_PRESSURE_MIN, 50, 60, L}, {TOUCH_PRESSURE_MIN, 50, 60, L}},
         {{1, {50, 60}}}},
        {"a single sample is too short to be a touch", {{FIRM, 50, 60, L}, RELEASE}, {}},
        {"short records are dropped, never read as a release",
         {{FIRM, 50, 60, L}, {FIRM, 50, 60, L}, {UNTOUCHED, 0, 0, 7}, {FIRM, 50, 60, L}, {FIRM, 50, 60, L},
          {UNTOUCHED, 0, 0, 1}, {FIRM, 50, 60, L}, {FIRM, 50, 60, L}, RELEASE},
         {{1, {50, 60}}, {0, {50, 60}}}},
        {"readings beyond 12 bits are dropped",
         {{FIRM, 4096, 60, L}, {FIRM, 50, 65535, L}, {FIRM, 50, 60, L}, {FIRM, 4096, 4096, L}, {FIRM, 51, 60, L}, RELEASE},
         {{1, {50, 60}}, {0, {50, 60}}}},
        {"a first sample that disagrees with the next is dropped",
         {{FIRM, 10, 10, L}, {FIRM, 100, 100, L}, {FIRM, 100, 100, L}, RELEASE},
         {{1, {100, 100}}, {0, {100, 100}}}},
        {"a lone jump while touched is dropped",
         {{FIRM, 100, 100, L}, {FIRM, 100, 100, L}, {FIRM, 100, 130, L}, {FIRM, 100, 100, L}, RELEASE},
         {{1, {100, 100}}, {0, {100, 100}}}},
        {"a jump just before the release is dropped",
         {{FIRM, 100, 100, L}, {FIRM, 100, 100, L}, {FIRM, 160, 100, L}, RELEASE},
         {{1, {100, 100}}, {0, {100, 100}}}},
        {"jitter within the bound is averaged",
         {{FIRM, 100, 100, L}, {FIRM, 106, 94, L}, {FIRM, 100, 100, L}, {FIRM, 98, 104, L}, RELEASE},
         {{1, {103, 97}}, {0, {101, 99}}}},
        {"two samples agreeing on a jump: the finger moved",
         {{FIRM, 100, 100, L}, {FIRM, 100, 100, L}, {FIRM, 180, 100, L}, {FIRM, 181, 101, L}, RELEASE},
         {{1, {100, 100}}, {0, {180, 100}}}},
        {"two taps", {{FIRM, 30, 30, L}, {FIRM, 30, 30, L}, RELEASE, {FIRM, 190, 190, L}, {FIRM, 190, 190, L}, RELEASE},
         {{1, {30, 30}}, {0, {30, 30}}, {1, {190, 190}}, {0, {190, 190}}}},
        {"a release with nothing touched says nothing", {RELEASE, RELEASE}, {}},
    };
    for (const Case& c : cases) {
        TouchScreen touch;
        touchStart(&touch, &IDENTITY);
        // Arming must itself be silent; otherwise its event would be missing from the lists
        // compared next.
        ASSERT_EQ(feed(touch, {RELEASE}), std::vector<Event>{});
        EXPECT_EQ(feed(touch, c.samples), c.events) << c.name;
    }
}

TEST(TouchSample, NothingBeforeTheFirstRelease)
{
    TouchScreen touch;
    touchStart(&touch, &IDENTITY);
    // Covers a finger already resting on the panel at the start: even three agreeing samples give
    // no touch until a release has been seen.
    EXPECT_EQ(feed(touch, {{FIRM, 50, 60, L}, {FIRM, 50, 60, L}, {FIRM, 50, 60, L}}), std::vector<Event>{});
    // Its release arms the screen and ends nothing, since nothing began.
    EXPECT_EQ(feed(touch, {RELEASE}), std::vector<Event>{});
    EXPECT_EQ(feed(touch, {{FIRM, 50, 60, L}, {FIRM, 50, 60, L}, RELEASE}),
              (std::vector<Event>{{1, {50, 60}}, {0, {50, 60}}}));
}

TEST(TouchSample, UsesTheCalibration)
{
    TouchScreen touch;
    TouchCalibration defaults;
    touchDefaultCalibration(&defaults);
    touchStart(&touch, &defaults);
    EXPECT_EQ(feed(touch, {RELEASE, {FIRM, 1458, 2046, L}, {FIRM, 1458, 2046, L}, RELEASE}),
              (std::vector<Event>{{1, {115, 115}}, {0, {115, 115}}}));
}

// A pipe standing in for the device: the test writes, the driver reads.
class TouchDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pipe(ends), 0);
        // Without this, a read from the empty pipe would wait forever instead of returning at
        // once. Only the read end is changed.
        ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
        touchStart(&touch, &IDENTITY);
    }
    void TearDown() override
    {
        close(ends[0]);
        // A test that closes the write end itself sets it to -1, which keeps the descriptor from
        // being closed twice.
        if (ends[1] >= 0)
            close(ends[1]);
    }
    void send(const std::vector<Sample>& samples)
    {
        for (const Sample& s : samples) {
            const std::vector<unsigned char> bytes = record(s.pressure, s.x, s.y);
            // A pipe keeps no boundaries between writes, so records stay aligned only while the
            // tests send full-length ones. The write end still blocks, so samples beyond the
            // pipe's capacity would hang here, as nothing reads meanwhile.
            ASSERT_EQ(write(ends[1], bytes.data(), s.length), static_cast<ssize_t>(s.length));
        }
    }
    // Asks how many bytes are unread without consuming them, which shows how far an update read.
    int waiting() const
    {
        int bytes = -1;
        EXPECT_EQ(ioctl(ends[0], FIONREAD, &bytes), 0);
        return bytes;
    }
    int update()
    {
        // Clears the last event, so a test cannot pass on values left from an earlier update.
        event = TouchEvent{-1, -1, -1};
        return touchUpdate(&touch, ends[0], &event);
    }

    int ends[2] = {-1, -1};
    TouchScreen touch;
    TouchEvent event;
};

TEST_F(TouchDevice, OneEventAnUpdateThenAnUpdateOfRest)
{
    send({RELEASE, {FIRM, 40, 40, L}, {FIRM, 40, 40, L}, {FIRM, 40, 40, L}, RELEASE});
    // Takes three of the five records: the arming release and the two samples that agree.
    ASSERT_EQ(update(), TOUCH_EVENT);
    EXPECT_EQ(event.pressed, 1);
    EXPECT_EQ(waiting(), 2 * TOUCH_RECORD_MAX) << "the samples after the touch are left for later updates";
    EXPECT_EQ(update(), TOUCH_NOTHING) << "the update after an event reads nothing";
    EXPECT_EQ(waiting(), 2 * TOUCH_RECORD_MAX);
    // Reads the remaining two records, the third touch sample and the release that ends the tap.
    ASSERT_EQ(update(), TOUCH_EVENT);
    EXPECT_EQ(event.pressed, 0);
    EXPECT_EQ(update(), TOUCH_NOTHING);
    EXPECT_EQ(update(), TOUCH_NOTHING) << "an empty device";
}

TEST_F(TouchDevice, AFloodIsReadABoundedNumberOfSamplesAtATime)
{
    // The finger holds still, so after the touch no event can end an update early and only the
    // read limit stops it.
    std::vector<Sample> flood(3 * TOUCH_READS_PER_UPDATE, Sample{FIRM, 40, 40, L});
    send({RELEASE});
    send(flood);
    ASSERT_EQ(update(), TOUCH_EVENT) << "the touch, at the third sample";
    ASSERT_EQ(update(), TOUCH_NOTHING);
    const int before = waiting();
    EXPECT_EQ(update(), TOUCH_NOTHING);
    EXPECT_EQ(before - waiting(), TOUCH_READS_PER_UPDATE * TOUCH_RECORD_MAX);
}

TEST_F(TouchDevice, AWriterGoneIsNothingToRead)
{
    send({RELEASE, {FIRM, 40, 40, L}, {FIRM, 40, 40, L}});
    // Bytes already in the pipe stay readable after this; end of file is met only once they are
    // used up.
    close(ends[1]);
    ends[1] = -1;
    EXPECT_EQ(update(), TOUCH_EVENT);
    // This is the rest that follows an event, so the end of file is first reached by the next
    // update.
    EXPECT_EQ(update(), TOUCH_NOTHING);
    EXPECT_EQ(update(), TOUCH_NOTHING) << "end of file";
}

TEST(TouchDeviceErrors, AFailingReadGivesTheDeviceUp)
{
    TouchScreen touch;
    touchStart(&touch, &IDENTITY);
    TouchEvent event;
    // A directory opens for reading, but read on it fails with an error other than "no data yet",
    // unlike an empty pipe or an end of file, which count as nothing to read.
    const int directory = open("/", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(touchUpdate(&touch, directory, &event), TOUCH_GONE);
    close(directory);
}

} // namespace
