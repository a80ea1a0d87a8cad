#!/bin/bash
# noughts.exe under wine set up as a player's Windows may be: a display scaled to 150 % (144 DPI), where the window is three times the screen with sharp pixels, and an ANSI code page (1252) that cannot spell the folder the game is unpacked into.
#
# Usage: tests/e2e/windows_settings_test.sh dpi|folder GAME_FOLDER WINEPREFIX OUT
#   GAME_FOLDER is the zip's noughts/ unpacked (noughts.exe, data/); the game
#   is started from another folder.
#   dpi     WINEPREFIX's display has 144 DPI: noughts.exe's manifest declares
#           it per-monitor DPI aware (as wine's actctx channel shows it read),
#           its window is 960 x 720 and shows its first frame at 3 times;
#           with NOUGHTS_SCALE=2 the window is twice the screen
#   folder  the game is copied into a folder named "Игры Ω" and started with
#           the ANSI code page 1252 (wine takes it from the locale, here
#           C.UTF-8, and writes it into the prefix's registry, where this
#           checks it): its first frame at twice the size, no "Could not load"
# Each time Escape ends the game with status 1. Run by tools/stages/windows.sh,
# which makes each prefix as a copy of its own.
# Its settings (XVFB_SCREEN, FRAME_SCALE) are for tests/outside/lib.sh:
# shellcheck disable=SC2034
set -u
MODE=${1:-}
if [ $# -ne 4 ] || { [ "$MODE" != dpi ] && [ "$MODE" != folder ]; }; then
  echo "usage: windows_settings_test.sh dpi|folder GAME_FOLDER WINEPREFIX OUT" >&2
  exit 2
fi
GAME_FOLDER=$2 PREFIX=$3 OUT=$4
mkdir -p "$OUT"
# Absolute: the game is started from a folder of its own.
GAME_FOLDER=$(cd "$GAME_FOLDER" && pwd) PREFIX=$(cd "$PREFIX" && pwd) OUT=$(cd "$OUT" && pwd)
. "$(dirname "$0")/../outside/lib.sh"
trap stop_started EXIT
require_tools Xvfb xdotool xwininfo import convert compare wine

# Room for the window at 3 times.
XVFB_SCREEN=1024x768x24
# wine's ANSI code page follows the locale: C.UTF-8 gives 1252, and file
# names in UTF-8.
export LC_ALL=C.UTF-8

if [ "$MODE" = folder ]; then
  # A name the code page has no letters for; the game's own files keep theirs.
  FOLDER="$OUT/Игры Ω"
  rm -rf "$FOLDER"
  mkdir -p "$FOLDER"
  cp -R "$GAME_FOLDER" "$FOLDER/noughts" || { fail "could not copy $GAME_FOLDER into $FOLDER"; finish; }
  GAME_FOLDER=$FOLDER/noughts
fi
DATA=$GAME_FOLDER/data
PLAY=$OUT/elsewhere

# Starts noughts.exe in the background from the folder $PLAY, with the
# assignments given; its streams land there, its process id in GAME_PID.
launch() { # [NAME=value...]
  rm -rf "$PLAY"
  mkdir -p "$PLAY"
  (cd "$PLAY" && exec timeout -k 5 120 env WINEPREFIX="$PREFIX" WINEDEBUG=-all SDL_AUDIODRIVER=dummy "$@" \
    wine "$GAME_FOLDER/noughts.exe" >"$PLAY/stdout" 2>"$PLAY/stderr") &
  GAME_PID=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
}

# The game's first message of a failed start, if any.
load_failure() {
  grep -m 1 "Could not load" "$PLAY/stderr" 2>/dev/null | tr -d '\r'
}

# Waits for the game's window and gives it the focus; a failed start (its
# message box waiting) is said as soon as its message is seen.
game_window() { # what
  if ! wait_until 90 search_game_window; then
    fail "$1: no window titled Noughts appeared; its messages: $(head -c 300 "$PLAY/stderr")"
    finish
  fi
  timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "$1: the window did not take the focus"
}

# Escape, and the game's end with status 1 and no message of a failed start.
quit_by_escape() { # what
  timeout 10 xdotool key Escape
  if wait_for_exit "$GAME_PID" 30; then
    check_eq "$1: exit status after Escape" 1 "$WAITED_STATUS"
  else
    fail "$1: the game did not end after Escape"
  fi
  [ -z "$(load_failure)" ] || fail "$1: $(load_failure)"
}

# The game's first screen: the window factor times the game's screen, and in
# it the composed first frame at that factor; then Escape.
first_screen() { # what factor [NAME=value...]
  local what=$1
  FRAME_SCALE=$2
  shift 2
  launch "$@"
  game_window "$what"
  check_eq "$what: window size" "$((SCREEN_WIDTH * FRAME_SCALE))x$((SCREEN_HEIGHT * FRAME_SCALE))" "$(window_size)"
  if ! expect_frame "$MODE-$FRAME_SCALE" "pen 0 0" "bar 5"; then
    # Held up by its message box, the game would not answer Escape.
    [ -z "$(load_failure)" ] || fail "$what: $(load_failure)"
    finish
  fi
  quit_by_escape "$what"
}

start_xvfb
# wine's desktop process outlives a program for a while, on the display it
# was started with: this prefix's server is ended first.
WINEPREFIX="$PREFIX" timeout 30 wineserver -k 2>/dev/null
WINEPREFIX="$PREFIX" timeout 30 wineserver -w 2>/dev/null

if [ "$MODE" = dpi ]; then
  echo "== a display at 144 DPI: the window three times the screen"
  first_screen "144 DPI" 3 WINEDEBUG=-all,+actctx
  # wine itself treats every program as DPI aware; Windows does so only for
  # one whose manifest says it, which wine shows as it reads the manifest
  # (from the program's own resource on: wine's other programs say "true").
  read_settings=$(sed -n '/get_manifest_in_module.*noughts\.exe/,$ s/.*parse_settings_elem got //p' "$PLAY/stderr" | tr '\n' ' ')
  for setting in 'dpiAwareness:PerMonitorV2, PerMonitor' 'dpiAware:true/pm'; do
    [[ $read_settings == *"L\"${setting%%:*}\" L\"${setting#*:}\""* ]] ||
      fail "noughts.exe's manifest, as wine read it, does not declare ${setting%%:*} ${setting#*:} (it read: ${read_settings:-nothing})"
  done
  echo "== NOUGHTS_SCALE=2 wins over the display's DPI"
  FRAME_SCALE=2
  launch NOUGHTS_SCALE=2
  game_window "144 DPI, NOUGHTS_SCALE=2"
  check_eq "144 DPI, NOUGHTS_SCALE=2: window size" "$((SCREEN_WIDTH * 2))x$((SCREEN_HEIGHT * 2))" "$(window_size)"
  quit_by_escape "144 DPI, NOUGHTS_SCALE=2"
else
  echo "== the game in \"${FOLDER##*/}\", started from elsewhere, under the ANSI code page 1252"
  first_screen "folder ${FOLDER##*/}, code page 1252" 2
  # The code page the game ran with, as wine wrote it at its start.
  check_eq "the ANSI code page wine ran the game with" 1252 \
    "$(WINEPREFIX="$PREFIX" WINEDEBUG=-all timeout 60 wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
      tr -d '\r' | awk '$1 == "ACP" {print $3}')"
fi
finish
