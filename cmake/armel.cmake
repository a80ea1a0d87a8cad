# Toolchain file of the second ARM check: Debian's armel cross compiler for -mcpu=arm920t and a sysroot of Debian's armel packages.
#
# Defaults suit this Debian machine (tools/stages/armel-sysroot.sh makes the sysroot).
# Every setting can be given on the cmake command line to point the same file
# at another toolchain, for instance the console's own:
#   NOUGHTS_ARM_PREFIX   compiler prefix, e.g. arm-open2x-linux- (default arm-linux-gnueabi-)
#   NOUGHTS_ARM_BIN      directory holding the compilers (default: found on PATH)
#   NOUGHTS_ARM_SYSROOT  the target's root with SDL installed (default <build>/sysroot)
#   NOUGHTS_ARM_CPU      -mcpu value (default arm920t)
#   NOUGHTS_ARM_STATIC   ON to link everything statically, as console games are
#   NOUGHTS_ARM_EMULATOR command that runs target programs (default qemu-arm -L <sysroot>,
#                        empty to run nothing, which also turns off test discovery)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# try_compile projects get a fresh cache: hand them these settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  NOUGHTS_ARM_PREFIX NOUGHTS_ARM_BIN NOUGHTS_ARM_SYSROOT NOUGHTS_ARM_CPU NOUGHTS_ARM_STATIC)

if(NOT DEFINED NOUGHTS_ARM_PREFIX)
  set(NOUGHTS_ARM_PREFIX arm-linux-gnueabi-)
endif()
if(NOT DEFINED NOUGHTS_ARM_SYSROOT)
  set(NOUGHTS_ARM_SYSROOT ${CMAKE_BINARY_DIR}/sysroot)
endif()
if(NOT DEFINED NOUGHTS_ARM_CPU)
  set(NOUGHTS_ARM_CPU arm920t)
endif()
if(NOT DEFINED NOUGHTS_ARM_STATIC)
  set(NOUGHTS_ARM_STATIC OFF)
endif()
set(NOUGHTS_ARM_PREFIX "${NOUGHTS_ARM_PREFIX}" CACHE STRING "Cross compiler prefix")
set(NOUGHTS_ARM_SYSROOT "${NOUGHTS_ARM_SYSROOT}" CACHE PATH "Target root with SDL 1.2, SDL_image and SDL_mixer")
set(NOUGHTS_ARM_CPU "${NOUGHTS_ARM_CPU}" CACHE STRING "Target CPU for -mcpu")
set(NOUGHTS_ARM_STATIC "${NOUGHTS_ARM_STATIC}" CACHE BOOL "Link the programs statically")
# The handheld's game: joystick 0 is the console's own pad with its own
# numbers, and there are no keys, so the desktop's input layer is left out.
set(NOUGHTS_DESKTOP_INPUT OFF CACHE BOOL "Read the desktop's keys and gamepad as the handheld's pad buttons")

if(DEFINED NOUGHTS_ARM_BIN AND NOT NOUGHTS_ARM_BIN STREQUAL "")
  set(_noughts_arm_tool "${NOUGHTS_ARM_BIN}/${NOUGHTS_ARM_PREFIX}")
else()
  set(_noughts_arm_tool "${NOUGHTS_ARM_PREFIX}")
endif()
set(CMAKE_C_COMPILER ${_noughts_arm_tool}gcc)
set(CMAKE_CXX_COMPILER ${_noughts_arm_tool}g++)

set(CMAKE_SYSROOT ${NOUGHTS_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${NOUGHTS_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (FindPkgConfig) must read the target's .pc files, never the host's:
# Debian's multiarch folder, and the plain ones a console toolchain installs into.
set(ENV{PKG_CONFIG_DIR} "")
set(_noughts_pc_dirs)
foreach(_dir usr/lib/arm-linux-gnueabi/pkgconfig usr/lib/pkgconfig usr/local/lib/pkgconfig lib/pkgconfig usr/share/pkgconfig)
  list(APPEND _noughts_pc_dirs ${NOUGHTS_ARM_SYSROOT}/${_dir})
endforeach()
string(REPLACE ";" ":" _noughts_pc_dirs "${_noughts_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_noughts_pc_dirs}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${NOUGHTS_ARM_SYSROOT})
# sdl-config is a host script; keep FindSDL from asking it about the host.
set(ENV{SDLDIR} ${NOUGHTS_ARM_SYSROOT}/usr)

set(CMAKE_C_FLAGS_INIT "-mcpu=${NOUGHTS_ARM_CPU}")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=${NOUGHTS_ARM_CPU}")
if(NOUGHTS_ARM_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  # The platform settings, read after this file, would put .so first again:
  # the console build's override keeps them static.
  set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/../gp2x/toolchain/static-libraries.cmake)
  # A static link needs the libraries' own dependencies too (Libs.private).
  set(PKG_CONFIG_ARGN --static)
endif()

if(NOT DEFINED NOUGHTS_ARM_EMULATOR)
  find_program(_noughts_qemu_arm qemu-arm)
  if(_noughts_qemu_arm)
    set(NOUGHTS_ARM_EMULATOR ${_noughts_qemu_arm} -L ${NOUGHTS_ARM_SYSROOT})
  else()
    set(NOUGHTS_ARM_EMULATOR "")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${NOUGHTS_ARM_EMULATOR})
