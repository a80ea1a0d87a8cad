/* The console's pad device /dev/GPIO: reading its button word and turning changes into button events. */
#include "gpio_pad.h"

#include <unistd.h>

uint32_t gpioPadWord(const unsigned char bytes[4])
{
    uint32_t word = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) |
                    ((uint32_t)bytes[3] << 24);
    return word & GPIO_PAD_MASK;
}

int gpioPadRead(int fd, uint32_t* word)
{
    unsigned char bytes[4];
    /* The device ignores the file position; a regular file standing in for it
       (in tests) does not, so every read starts from the beginning. A FIFO
       cannot seek, and reads on from where it is. */
    (void)lseek(fd, 0, SEEK_SET);
    if (read(fd, bytes, sizeof bytes) != (ssize_t)sizeof bytes) {
        return 0;
    }
    *word = gpioPadWord(bytes);
    return 1;
}

int gpioPadReportChanges(uint32_t previous, uint32_t current, GpioPadReport report, void* context)
{
    uint32_t changed = (previous ^ current) & GPIO_PAD_MASK;
    int reported = 0;
    int button;
    for (button = 0; button < GPIO_PAD_BUTTONS; ++button) {
        uint32_t bit = (uint32_t)1 << button;
        if (changed & bit) {
            report(context, button, (current & bit) != 0);
            ++reported;
        }
    }
    return reported;
}
