#!/bin/sh
# Starts the installed game from the folder that holds its data/, with the desktop's window settings; installed as bin/noughts.
set -eu
# Resolve symbolic links so the launcher also works when linked from elsewhere on PATH.
here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")

# Twice the handheld's 320 x 240, sharp pixels, no tearing, and a gamepad in
# the standard layout of SDL 2's controller database, which the game turns
# into the handheld's buttons; a player's own choice in the environment wins.
: "${SDL12COMPAT_WINDOW_SCALING:=2}"
: "${SDL12COMPAT_SCALE_METHOD:=nearest}"
: "${SDL12COMPAT_SYNC_TO_VBLANK:=1}"
: "${SDL12COMPAT_USE_GAME_CONTROLLERS:=1}"
export SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK SDL12COMPAT_USE_GAME_CONTROLLERS

cd "$prefix/share/noughts"
exec "$prefix/libexec/noughts/noughts" "$@"
