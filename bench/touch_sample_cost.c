/* Feeds the console touchscreen driver's per-sample step one sample of every kind, for counting its ARM instructions per sample under qemu-arm (tools/gp2x-count.sh). */
#include "touch_screen.h"

/* Pressure, raw x, raw y: the paths through touchSample in the order a
   jittery tap takes them, under the default calibration. */
static const unsigned SAMPLES[][3] = {
    {0, 0, 0},             /* the first release, which arms the screen */
    {40000, 1458, 2046},   /* a touch begins */
    {40000, 1490, 2030},   /* a second sample agrees: the touch is reported */
    {40000, 1426, 2060},   /* jitter, averaged */
    {40000, 1458, 2046},   /* the window fills */
    {40000, 1470, 2040},   /* the window rolls on */
    {40000, 1458, 1578},   /* a jump, held */
    {40000, 1460, 1580},   /* the next agrees: the finger moved */
    {40000, 1462, 1576},   /* averaged at the new place */
    {40000, 1458, 954},    /* a jump */
    {40000, 1458, 2046},   /* another that does not agree with it */
    {0, 1458, 2046},       /* the release is reported */
    {40000, 65535, 65535}, /* garbage beyond the converter's range */
};

int main(void)
{
    TouchCalibration calibration;
    TouchScreen touch;
    TouchEvent event;
    unsigned char record[TOUCH_RECORD_MAX] = {0};
    int events = 0;
    unsigned k;
    int b;
    touchDefaultCalibration(&calibration);
    touchStart(&touch, &calibration);
    for (k = 0; k < sizeof SAMPLES / sizeof SAMPLES[0]; ++k) {
        for (b = 0; b < 3; ++b) {
            record[2 * b] = (unsigned char)(SAMPLES[k][b] & 0xFF);
            record[2 * b + 1] = (unsigned char)(SAMPLES[k][b] >> 8);
        }
        events += touchSample(&touch, record, TOUCH_RECORD_MAX, &event);
    }
    /* The tap's touch and release, or the samples did not take the paths named. */
    return events == 2 ? 0 : 1;
}
