/* The F-200's touchscreen /dev/touchscreen/wm97xx: its samples turned into screen points, and into one touch and one release per tap. */
#include "touch_screen.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

/* The largest value the mapping's arithmetic may reach: it runs in 32 bits on
   the console, where long is 32 bits wide. */
#define TOUCH_ARITHMETIC_MAX 0x7FFFFFFFL
/* More than tslib has ever written, fewer than would make reading it slow. */
#define TOUCH_CALIBRATION_BYTES 512

void touchDefaultCalibration(TouchCalibration* calibration)
{
    static const long defaults[7] = {6203, 0, -1501397, 0, -4200, 16132680, 65536};
    int k;
    for (k = 0; k < 7; ++k) {
        calibration->a[k] = defaults[k];
    }
}

/* Whether |a| X + |b| Y + |c| stays within the arithmetic for every reading. */
static int fits(long a, long b, long c)
{
    long room = TOUCH_ARITHMETIC_MAX;
    long magnitudes[2];
    int k;
    magnitudes[0] = a < 0 ? -a : a;
    magnitudes[1] = b < 0 ? -b : b;
    for (k = 0; k < 2; ++k) {
        if (magnitudes[k] > room / TOUCH_RAW_MAX) {
            return 0;
        }
        room -= magnitudes[k] * TOUCH_RAW_MAX;
    }
    return (c < 0 ? -c : c) <= room;
}

int touchParseCalibration(const char* text, int length, TouchCalibration* calibration)
{
    long values[7];
    int found = 0;
    int at = 0;
    while (found < 7) {
        long value = 0;
        int negative = 0;
        int digits = 0;
        while (at < length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
            ++at;
        }
        if (at < length && (text[at] == '-' || text[at] == '+')) {
            negative = text[at] == '-';
            ++at;
        }
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            /* Bounded before it grows: a longer number is refused, not wrapped. */
            if (value > (TOUCH_ARITHMETIC_MAX - (text[at] - '0')) / 10) {
                return 0;
            }
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        /* A number must end at a space or at the end of the text. */
        if (digits == 0 || (at < length && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' && text[at] != '\r')) {
            return 0;
        }
        values[found++] = negative ? -value : value;
    }
    if (values[6] == 0 || !fits(values[0], values[1], values[2]) || !fits(values[3], values[4], values[5])) {
        return 0;
    }
    for (found = 0; found < 7; ++found) {
        calibration->a[found] = values[found];
    }
    return 1;
}

int touchLoadCalibration(const char* path, TouchCalibration* calibration)
{
    char text[TOUCH_CALIBRATION_BYTES];
    int length = 0;
    /* Non-blocking: a path that names a FIFO or a device must not hold the game up. */
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    touchDefaultCalibration(calibration);
    if (fd < 0) {
        return 0;
    }
    while (length < (int)sizeof text) {
        ssize_t got = read(fd, text + length, sizeof text - (size_t)length);
        if (got <= 0) {
            break;
        }
        length += (int)got;
    }
    close(fd);
    return touchParseCalibration(text, length, calibration);
}

static int clamp(long value, int size)
{
    return value < 0 ? 0 : value >= size ? size - 1 : (int)value;
}

void touchMap(const TouchCalibration* calibration, int rawX, int rawY, int* x, int* y)
{
    const long* a = calibration->a;
    *x = clamp((a[2] + a[0] * rawX + a[1] * rawY) / a[6], TOUCH_SCREEN_WIDTH);
    *y = clamp((a[5] + a[3] * rawX + a[4] * rawY) / a[6], TOUCH_SCREEN_HEIGHT);
}

void touchStart(TouchScreen* touch, const TouchCalibration* calibration)
{
    touch->calibration = *calibration;
    touch->state = TOUCH_UNARMED;
    touch->count = 0;
    touch->next = 0;
    touch->jumped = 0;
    touch->resting = 0;
}

static void restartWindow(TouchScreen* touch, int x, int y)
{
    touch->windowX[0] = x;
    touch->windowY[0] = y;
    touch->count = 1;
    touch->next = 1 % TOUCH_WINDOW;
    touch->jumped = 0;
}

static void addToWindow(TouchScreen* touch, int x, int y)
{
    touch->windowX[touch->next] = x;
    touch->windowY[touch->next] = y;
    touch->next = (touch->next + 1) % TOUCH_WINDOW;
    if (touch->count < TOUCH_WINDOW) {
        ++touch->count;
    }
}

static void average(const TouchScreen* touch, int* x, int* y)
{
    int sumX = 0;
    int sumY = 0;
    int k;
    for (k = 0; k < touch->count; ++k) {
        sumX += touch->windowX[k];
        sumY += touch->windowY[k];
    }
    *x = sumX / touch->count;
    *y = sumY / touch->count;
}

static int near(int x, int y, int toX, int toY)
{
    return x - toX <= TOUCH_JUMP && toX - x <= TOUCH_JUMP && y - toY <= TOUCH_JUMP && toY - y <= TOUCH_JUMP;
}

static int report(TouchEvent* event, int pressed, const TouchScreen* touch)
{
    event->pressed = pressed;
    average(touch, &event->x, &event->y);
    return 1;
}

int touchSample(TouchScreen* touch, const unsigned char* record, int length, TouchEvent* event)
{
    unsigned pressure;
    unsigned rawX;
    unsigned rawY;
    int x;
    int y;
    int centreX;
    int centreY;
    if (length < TOUCH_RECORD_MIN) {
        return 0;
    }
    pressure = record[0] | (unsigned)record[1] << 8;
    rawX = record[2] | (unsigned)record[3] << 8;
    rawY = record[4] | (unsigned)record[5] << 8;
    if (pressure < TOUCH_PRESSURE_MIN) {
        /* A release whatever its coordinates, which the release itself jumps
           most: the touch ends where the averaged samples put it. It also
           arms the screen: on some units everything before the first release
           is wrong. */
        int wasDown = touch->state == TOUCH_DOWN;
        touch->state = TOUCH_UP;
        touch->jumped = 0;
        return wasDown ? report(event, 0, touch) : 0;
    }
    if (rawX > TOUCH_RAW_MAX || rawY > TOUCH_RAW_MAX || touch->state == TOUCH_UNARMED) {
        return 0;
    }
    touchMap(&touch->calibration, (int)rawX, (int)rawY, &x, &y);
    if (touch->state == TOUCH_UP) {
        restartWindow(touch, x, y);
        touch->state = TOUCH_SETTLING;
        return 0;
    }
    average(touch, &centreX, &centreY);
    if (near(x, y, centreX, centreY)) {
        addToWindow(touch, x, y);
        touch->jumped = 0;
        if (touch->state == TOUCH_SETTLING) {
            touch->state = TOUCH_DOWN;
            return report(event, 1, touch);
        }
        return 0;
    }
    if (touch->state == TOUCH_SETTLING) {
        /* Two samples that disagree: the first was noise, or the finger slid. */
        restartWindow(touch, x, y);
    } else if (touch->jumped && near(x, y, touch->jumpX, touch->jumpY)) {
        /* Two samples agree on the jump: the finger moved there. */
        restartWindow(touch, touch->jumpX, touch->jumpY);
        addToWindow(touch, x, y);
    } else {
        touch->jumped = 1;
        touch->jumpX = x;
        touch->jumpY = y;
    }
    return 0;
}

int touchUpdate(TouchScreen* touch, int fd, TouchEvent* event)
{
    unsigned char record[TOUCH_RECORD_MAX];
    int reads;
    if (touch->resting) {
        touch->resting = 0;
        return TOUCH_NOTHING;
    }
    for (reads = 0; reads < TOUCH_READS_PER_UPDATE; ++reads) {
        ssize_t got = read(fd, record, sizeof record);
        if (got < 0) {
            return errno == EAGAIN || errno == EINTR ? TOUCH_NOTHING : TOUCH_GONE;
        }
        if (got == 0) {
            /* Nothing to give (a FIFO without a writer ends so too). */
            return TOUCH_NOTHING;
        }
        /* One event an update, and the rest of the samples left for later:
           the game draws a frame after each, so a tap that moves the pen is
           seen before another can place a mark there. */
        if (touchSample(touch, record, (int)got, event)) {
            touch->resting = 1;
            return TOUCH_EVENT;
        }
    }
    return TOUCH_NOTHING;
}
