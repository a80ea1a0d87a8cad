# Read after CMake's platform settings when a toolchain file links statically (gp2x.cmake; cmake/armel.cmake with NOUGHTS_ARM_STATIC): find only static libraries.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
