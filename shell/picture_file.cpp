// Loading a picture file, with a guard against PNG files cut short that the loader would read for ever.
#include "picture_file.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

int pngCutShort(const char* path)
{
    int file = open(path, O_RDONLY);
    if (file < 0)
        return 0;
    struct stat status;
    unsigned char bytes[8];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    int cutShort = 0;
    if (fstat(file, &status) == 0 && pread(file, bytes, 8, 0) == 8 &&
        std::memcmp(bytes, signature, 8) == 0) {
        // Each chunk: a 4-byte length, a 4-byte type, the data and a 4-byte CRC.
        long long size = status.st_size;
        long long at = 8;
        cutShort = 1;
        while (at + 12 <= size && pread(file, bytes, 8, at) == 8) {
            if (std::memcmp(bytes + 4, "IEND", 4) == 0) {
                cutShort = 0;
                break;
            }
            long long length = static_cast<long long>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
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
        return nullptr;
    }
    return IMG_Load(path);
}
