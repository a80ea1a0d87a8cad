# Toolchain file of the Windows edition: Debian's mingw-w64 cross compiler for 64-bit Windows and the libraries tools/libs/build.sh windows made.
#
#   NOUGHTS_WINDOWS_BUILD    the folder holding prefix/ (default <source>/build-windows)
#   NOUGHTS_WINDOWS_THREADS  win32 (default: the game, which needs no C++
#                            library) or posix (the tests: GoogleTest needs
#                            std::mutex, which only Debian's posix-thread
#                            compiler's C++ library has)
# Everything is linked statically, so noughts.exe needs only Windows' own DLLs.
# ctest runs the test programs under wine (CMAKE_CROSSCOMPILING_EMULATOR)
# when it is installed.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NOUGHTS_WINDOWS_BUILD NOUGHTS_WINDOWS_THREADS)
if(NOT NOUGHTS_WINDOWS_THREADS)
  set(NOUGHTS_WINDOWS_THREADS win32)
endif()
if(NOT DEFINED NOUGHTS_WINDOWS_BUILD)
  get_filename_component(NOUGHTS_WINDOWS_BUILD "${CMAKE_CURRENT_LIST_DIR}/../build-windows" ABSOLUTE)
endif()
set(NOUGHTS_WINDOWS_BUILD "${NOUGHTS_WINDOWS_BUILD}" CACHE PATH "Windows build folder (prefix/)")
set(NOUGHTS_WINDOWS_PREFIX ${NOUGHTS_WINDOWS_BUILD}/prefix)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-${NOUGHTS_WINDOWS_THREADS})
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-${NOUGHTS_WINDOWS_THREADS})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# tests-prefix/: GoogleTest, built for the tests by tools/stages/windows.sh.
set(CMAKE_FIND_ROOT_PATH ${NOUGHTS_WINDOWS_PREFIX} ${NOUGHTS_WINDOWS_BUILD}/tests-prefix /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${NOUGHTS_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

set(NOUGHTS_DESKTOP_INPUT ON CACHE BOOL "Read the desktop's keys and gamepad as the handheld's pad buttons")

# No C++ runtime or GCC library DLLs beside the program; no time stamp in it,
# so that two builds give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

find_program(NOUGHTS_WINE wine)
if(NOUGHTS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NOUGHTS_WINE})
endif()
