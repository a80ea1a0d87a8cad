// The POSIX calls the shell's tests make, for their Windows build: setenv and unsetenv in the C runtime's terms.
#ifndef NOUGHTS_TESTS_WINDOWS_POSIX_H
#define NOUGHTS_TESTS_WINDOWS_POSIX_H

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name)
{
    return _putenv_s(name, "");
}

#endif
