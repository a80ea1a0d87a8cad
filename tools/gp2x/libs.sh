#!/bin/sh
# Builds the console's libraries (zlib, libpng, SDL 1.2, SDL_mixer, the PNG loader with SDL_image's interface) static into BUILD_DIR/prefix with the console toolchain.
#
# Usage: tools/gp2x/libs.sh [BUILD_DIR]   (default: build-gp2x)
#
# Needs the console toolchain of tools/gp2x/toolchain.sh in BUILD_DIR/bin and
# BUILD_DIR/sysroot. The work is tools/libs/build.sh's, for target gp2x: the
# recipes of tools/libs/recipes/ (shared with the other targets) with the
# console's branch of each, the settings of tools/libs/targets/gp2x.sh.
#   zlib        static
#   libpng      static, no NEON, no programs
#   SDL 1.2     static; video fbcon + dummy; audio OSS dsp + disk + dummy;
#               threads (LinuxThreads) without pthread semaphores; no loadso,
#               no CD-ROM, no X11/DGA/OpenGL, no other audio systems; patched by
#               gp2x/patches/sdl/ (itimer timer, fbcon without a console
#               terminal or a mouse) and with the project's /dev/GPIO pad
#               driver (gp2x/pad/) in place of the Linux joystick driver
#   SDL_mixer   static, WAV music only (no MOD, MIDI, Ogg, FLAC, MP3, no
#               external player, nothing loaded at run time)
#   SDL_image   the project's PNG loader with SDL_image's interface
#               (gp2x/image/, held against the real SDL_image on the host), on
#               libpng: the console's one image path, whatever the archive
#               serves (Debian's sdl-image1.2 source is not used)
# Written: BUILD_DIR/src-apt, BUILD_DIR/src/<library>, BUILD_DIR/prefix,
# BUILD_DIR/versions.d/libs.txt (what was built, for versions.txt) and
# BUILD_DIR/LIBS-READY.
set -eu
exec sh "$(dirname "$0")/../libs/build.sh" gp2x "$@"
