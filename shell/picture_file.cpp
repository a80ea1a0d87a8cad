// Loading a picture file, with a guard against PNG files cut short that the loader would read for ever.
#include "picture_file.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// Windows opens files in text mode unless told otherwise, and a PNG's
// signature holds CR LF and Ctrl-Z, which text mode turns into less.
#ifndef O_BINARY
#define O_BINARY 0
#endif

// Reads the 8 bytes at offset at into bytes; 1 when all 8 were there.
// Windows' C library has no pread; elsewhere it stays one system call, as the
// console's checks of the game's calls expect.
static int readEight(int file, unsigned long at, unsigned char bytes[8])
{
#ifdef _WIN32
    return lseek(file, static_cast<off_t>(at), SEEK_SET) == static_cast<off_t>(at) && read(file, bytes, 8) == 8;
#else
    return pread(file, bytes, 8, static_cast<off_t>(at)) == 8;
#endif
}

int pngCutShort(const char* path)
{
    int file = open(path, O_RDONLY | O_BINARY);
    if (file < 0)
        return 0;
    struct stat status;
    unsigned char bytes[8];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    int cutShort = 0;
    if (fstat(file, &status) == 0 && readEight(file, 0, bytes) &&
        memcmp(bytes, signature, 8) == 0) {
        // Each chunk: a 4-byte length, a 4-byte type, the data and a 4-byte CRC.
        // A length may be anything up to 2^32 - 1, so it is held against what
        // is left of the file before the position moves past it.
        unsigned long size = static_cast<unsigned long>(status.st_size);
        unsigned long at = 8;
        cutShort = 1;
        while (size - at >= 12 && readEight(file, at, bytes)) {
            if (memcmp(bytes + 4, "IEND", 4) == 0) {
                cutShort = 0;
                break;
            }
            unsigned long length = static_cast<unsigned long>(bytes[0]) << 24 | static_cast<unsigned long>(bytes[1]) << 16 |
                                   static_cast<unsigned long>(bytes[2]) << 8 | bytes[3];
            if (length > size - at - 12)
                break;
            at += 12 + length;
        }
    }
    close(file);
    return cutShort;
}

SDL_Surface* loadPicture(const char* path)
{
    if (pngCutShort(path)) {
        SDL_SetError("the file ends in the middle of the picture");
        return NULL;
    }
    return IMG_Load(path);
}
