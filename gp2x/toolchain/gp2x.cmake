# CMake toolchain file for the console build: the gp2x-* wrappers of tools/gp2x/toolchain.sh, its sysroot, and the libraries in prefix/.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=gp2x/toolchain/gp2x.cmake [-DGP2X_BUILD_DIR=...] SOURCE
#
# GP2X_BUILD_DIR (default: build-gp2x beside gp2x/) holds bin/ (the wrappers),
# sysroot/ (uClibc-ng, kernel headers, ARMv4T libgcc) and prefix/ (zlib,
# libpng, SDL and friends, static). Programs link statically against those
# alone; C++ is compiled without exceptions or RTTI and linked without
# libstdc++. Target programs run under qemu-arm on an ARMv4T core.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# try_compile projects get a fresh cache: hand them the build folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GP2X_BUILD_DIR)
if(NOT DEFINED GP2X_BUILD_DIR)
  get_filename_component(GP2X_BUILD_DIR "${CMAKE_CURRENT_LIST_DIR}/../../build-gp2x" ABSOLUTE)
endif()
set(GP2X_BUILD_DIR "${GP2X_BUILD_DIR}" CACHE PATH "Console build folder (bin/, sysroot/, prefix/)")
set(GP2X_SYSROOT ${GP2X_BUILD_DIR}/sysroot)
set(GP2X_PREFIX ${GP2X_BUILD_DIR}/prefix)

if(NOT EXISTS ${GP2X_BUILD_DIR}/bin/gp2x-gcc)
  message(FATAL_ERROR "No console toolchain in ${GP2X_BUILD_DIR}: run tools/gp2x/toolchain.sh first")
endif()

set(CMAKE_C_COMPILER ${GP2X_BUILD_DIR}/bin/gp2x-gcc)
set(CMAKE_CXX_COMPILER ${GP2X_BUILD_DIR}/bin/gp2x-g++)
set(CMAKE_AR ${GP2X_BUILD_DIR}/bin/gp2x-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${GP2X_BUILD_DIR}/bin/gp2x-ranlib CACHE FILEPATH "Ranlib")
set(CMAKE_STRIP ${GP2X_BUILD_DIR}/bin/gp2x-strip CACHE FILEPATH "Strip")
set(CMAKE_OBJDUMP ${GP2X_BUILD_DIR}/bin/gp2x-objdump CACHE FILEPATH "Objdump")
set(CMAKE_OBJCOPY ${GP2X_BUILD_DIR}/bin/gp2x-objcopy CACHE FILEPATH "Objcopy")
set(CMAKE_NM ${GP2X_BUILD_DIR}/bin/gp2x-nm CACHE FILEPATH "Nm")

# The wrappers already choose the headers, crt files and libraries; the
# folders below are for find_* and pkg-config only.
set(CMAKE_FIND_ROOT_PATH ${GP2X_PREFIX} ${GP2X_SYSROOT}/usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only (the platform settings, read after this file, would
# put .so first again).
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/static-libraries.cmake)

# pkg-config reads the prefix's .pc files and nothing of the host's; --static
# brings each library's own dependencies (Libs.private) into the link.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${GP2X_PREFIX}/lib/pkgconfig:${GP2X_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)
# FindSDL asks sdl-config on the PATH; point it at the console's SDL.
set(ENV{SDLDIR} ${GP2X_PREFIX})

# Joystick 0 is the console's own pad with its own numbers, and there are no
# keys: the desktop's input layer is left out.
set(NOUGHTS_DESKTOP_INPUT OFF CACHE BOOL "Read the desktop's keys and gamepad as the handheld's pad buttons")
# The console's menu keeps running after the hand-off: neither LinuxThreads'
# manager thread (a process of its own, which an exec leaves behind) nor the
# menu itself may keep the game's files open, the music on the card among them.
set(NOUGHTS_CONSOLE_HANDOFF ON CACHE BOOL "At the hand-off, end the other threads (LinuxThreads' processes) and let the menu inherit none of the game's files")

set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -L${GP2X_PREFIX}/lib")

find_program(GP2X_QEMU_ARM qemu-arm)
if(GP2X_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GP2X_QEMU_ARM} -cpu ti925t)
endif()
