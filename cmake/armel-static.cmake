# Read after CMake's platform settings when the toolchain file links statically (NOUGHTS_ARM_STATIC): find only static libraries.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
