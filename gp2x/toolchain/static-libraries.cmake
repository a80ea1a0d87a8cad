# Read after CMake's platform settings in the console build (gp2x.cmake): find only static libraries.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
