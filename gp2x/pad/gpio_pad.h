/* The console's pad device /dev/GPIO: reading its button word and turning changes into button events. */
#ifndef GPIO_PAD_H
#define GPIO_PAD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GPIO_PAD_DEVICE "/dev/GPIO"
/* Bits 0..18 are the pad's buttons; the bits above read as 1 on one model and
   carry a USB-detect pin on another, so they never count as buttons. */
#define GPIO_PAD_BUTTONS 19
#define GPIO_PAD_MASK 0x7FFFFu

/* Called once per button whose state changed: pressed is 1 for a press, 0 for a release. */
typedef void (*GpioPadReport)(void* context, int button, int pressed);

/* The button word held in the device's four little-endian bytes, masked to the buttons. */
uint32_t gpioPadWord(const unsigned char bytes[4]);

/* Reads the current button word from fd into *word. Returns 1 on success, 0
   when four bytes could not be read (then *word is left as it was). */
int gpioPadRead(int fd, uint32_t* word);

/* Reports every button whose bit differs between previous and current, in
   ascending button order. Returns the number of buttons reported. */
int gpioPadReportChanges(uint32_t previous, uint32_t current, GpioPadReport report, void* context);

#ifdef __cplusplus
}
#endif

#endif
