/* The F-200's touchscreen /dev/touchscreen/wm97xx: its samples turned into screen points, and into one touch and one release per tap. */
#ifndef TOUCH_SCREEN_H
#define TOUCH_SCREEN_H

#ifdef __cplusplus
extern "C" {
#endif

#define TOUCH_DEVICE "/dev/touchscreen/wm97xx"
/* tslib's calibration file, unless TSLIB_CALIBFILE names another. */
#define TOUCH_CALIBRATION_FILE "/etc/pointercal"
#define TOUCH_CALIBRATION_VARIABLE "TSLIB_CALIBFILE"

#define TOUCH_SCREEN_WIDTH 320
#define TOUCH_SCREEN_HEIGHT 240

/* A read gives one sample: pressure, x, y, a pad word (16 bits each, little
   endian), and on most firmware a time stamp after them. */
#define TOUCH_RECORD_MIN 8
#define TOUCH_RECORD_MAX 16
/* Lower pressures jump about, and 0 is the release itself. */
#define TOUCH_PRESSURE_MIN 35000
/* The panel's converter gives 12 bits: a larger number is not a reading. */
#define TOUCH_RAW_MAX 4095
/* The most samples one update reads: the device floods while touched, and
   the game's loop must get back to drawing whatever it sends. */
#define TOUCH_READS_PER_UPDATE 16
/* Screen pixels (in x or in y) beyond which a sample is a jump rather than
   the finger's own jitter: readings are often 3 pixels off, sometimes 10. */
#define TOUCH_JUMP 6
/* The points averaged while touched. */
#define TOUCH_WINDOW 4

/* tslib's linear form: x = (a2 + a0 X + a1 Y) / a6, y = (a5 + a3 X + a4 Y) / a6. */
typedef struct TouchCalibration {
    long a[7];
} TouchCalibration;

/* What an update found: a touch at (x, y) when pressed is 1, its release there when 0. */
typedef struct TouchEvent {
    int pressed;
    int x;
    int y;
} TouchEvent;

enum {
    TOUCH_UNARMED,  /* nothing believed until the first release */
    TOUCH_UP,       /* nothing touches the screen */
    TOUCH_SETTLING, /* touched, no two samples in agreement yet */
    TOUCH_DOWN      /* touched, the touch reported */
};

typedef struct TouchScreen {
    TouchCalibration calibration;
    int state;
    /* The last points accepted while touched: count of them, next slot. */
    int windowX[TOUCH_WINDOW];
    int windowY[TOUCH_WINDOW];
    int count;
    int next;
    /* A jump waiting for the next sample to confirm it. */
    int jumped;
    int jumpX;
    int jumpY;
    /* The last update reported an event: the next one reads nothing, so the
       game draws a frame between any two events of the touchscreen. */
    int resting;
} TouchScreen;

/* The calibration most firmware lacks a file for: raw x 242..3612 and raw y
   3841..112 over the screen. */
void touchDefaultCalibration(TouchCalibration* calibration);

/* Reads seven integers from text (more may follow, as newer tslib writes the
   screen's size after them). Returns 1 and fills calibration when they are
   there, a6 is not 0, and no raw reading can overflow the arithmetic;
   else 0, calibration untouched. */
int touchParseCalibration(const char* text, int length, TouchCalibration* calibration);

/* The calibration of the file at path, or the defaults when it is missing or
   unusable. Returns 1 when the file was used. */
int touchLoadCalibration(const char* path, TouchCalibration* calibration);

/* The screen point of a raw reading, clamped to the screen. */
void touchMap(const TouchCalibration* calibration, int rawX, int rawY, int* x, int* y);

void touchStart(TouchScreen* touch, const TouchCalibration* calibration);

/* Takes one record of length bytes. Returns 1 with event filled when it
   completes a touch or a release, else 0. Records shorter than
   TOUCH_RECORD_MIN and readings beyond the converter's range are dropped. */
int touchSample(TouchScreen* touch, const unsigned char* record, int length, TouchEvent* event);

enum { TOUCH_GONE = -1, TOUCH_NOTHING = 0, TOUCH_EVENT = 1 };

/* One update: reads fd (opened non-blocking) up to TOUCH_READS_PER_UPDATE
   times, stopping at the first record that makes an event. Returns
   TOUCH_EVENT (event filled), TOUCH_NOTHING, or TOUCH_GONE when the device
   failed and should be closed. */
int touchUpdate(TouchScreen* touch, int fd, TouchEvent* event);

#ifdef __cplusplus
}
#endif

#endif
