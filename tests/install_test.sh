#!/bin/bash
# The desktop install seen from outside: install into a temporary prefix (or take an unpacked package's tree), check its files, then start the installed game as a menu would, under SDL's dummy drivers.
#
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DATA_DIR EDITION [EMULATOR...]
#   EDITION  the background the build installs: desktop (data/desktop/bg.png,
#            the keys named) or handheld (data/bg.png), when built without the
#            desktop's input
# Environment: NOUGHTS_INSTALLED_ROOT, a folder where this build is already
#   installed under its configured prefix (the Debian package unpacked:
#   tools/stages/deb.sh); then nothing is installed and that tree is checked.
#
# The folders are the build's own (BUILD_DIR/packaging/layout.txt): the
# default ones, or a distribution's such as the Debian package's.
# Natively the game is started through the installed launcher, from an
# unrelated working directory. With an emulator (the ARM build under
# qemu-arm) the host cannot start the ARM program itself, so the test starts
# the installed program through the emulator from the installed data's parent
# folder, which is what the launcher does.
set -u
CMAKE=$1 BUILD=$2 SOURCE_DATA=$3 EDITION=$4
shift 4
EMULATOR=("$@")

# fail, check_eq, wait_for_exit and the processes started, shared with the other tests that run the game from outside.
. "$(dirname "$0")/outside/lib.sh"

# A space in the prefix checks the quoting of the launcher and the menu entry.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/noughts-install.XXXXXX")
PREFIX="$WORK/the prefix"
GAME_PID=""
cleanup() {
  stop_started
  rm -rf "$WORK"
}
trap cleanup EXIT

# Waits up to $3 seconds for a non-empty file in folder $1 matching the glob $2; its path in FOUND.
wait_for_file() { # folder glob seconds
  local tries=$(($3 * 50)) file
  while [ "$tries" -gt 0 ]; do
    for file in "$1"/$2; do
      if [ -s "$file" ]; then
        FOUND=$file
        return 0
      fi
    done
    if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
      return 1
    fi
    sleep 0.02
    tries=$((tries - 1))
  done
  return 1
}

# Little-endian 32-bit number at byte offset $2 of file $1.
u32_at() {
  od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '
}

# The build's layout: its prefix and folders under it.
layout() { # name
  sed -n "s/^$1=//p" "$BUILD/packaging/layout.txt"
}
BINDIR=$(layout bindir) GAMEDIR=$(layout gamedir) DATADIR=$(layout datadir) SHAREDIR=$(layout sharedir)
MANDIR=$(layout mandir) APPSTREAM_ID=$(layout appstream_id)
if [ -z "$BINDIR" ] || [ -z "$GAMEDIR" ] || [ -z "$DATADIR" ]; then
  fail "no layout in $BUILD/packaging/layout.txt"
  finish
fi

# PREFIX is where the files are on this machine, NAMED_PREFIX the one the
# installed files name (the package's /usr, unpacked elsewhere here).
if [ -n "${NOUGHTS_INSTALLED_ROOT:-}" ]; then
  NAMED_PREFIX=$(layout prefix)
  PREFIX=$NOUGHTS_INSTALLED_ROOT$NAMED_PREFIX
  echo "== the tree installed in $NOUGHTS_INSTALLED_ROOT"
else
  NAMED_PREFIX=$PREFIX
  echo "== install into a temporary prefix"
  if ! "$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1; then
    cat "$WORK/install.log" >&2
    fail "cmake --install failed"
    exit 1
  fi
fi

LAUNCHER="$PREFIX/$BINDIR/noughts"
GAME="$PREFIX/$GAMEDIR/noughts"
SHARE="$PREFIX/$DATADIR"
[ -x "$LAUNCHER" ] || fail "no launcher at $BINDIR/noughts"
[ -x "$GAME" ] || fail "no game at $GAMEDIR/noughts"
for file in pen.png x.png o.png win.png loose.png zubMelody.wav icon.png; do
  if ! cmp -s "$SOURCE_DATA/$file" "$SHARE/data/$file"; then
    fail "$DATADIR/data/$file is missing or differs from data/$file"
  fi
done
if [ "$EDITION" = desktop ]; then
  background=desktop/bg.png
else
  background=bg.png
fi
cmp -s "$SOURCE_DATA/$background" "$SHARE/data/bg.png" ||
  fail "$DATADIR/data/bg.png is missing or is not the $EDITION edition, data/$background"
check_eq "the installed data folder holds the game's files alone" \
  "bg.png icon.png loose.png o.png pen.png win.png x.png zubMelody.wav" "$(cd "$SHARE/data" && echo *)"
check_eq "the icon is a PNG picture" "89 50 4e 47 0d 0a 1a 0a" \
  "$(od -An -t x1 -N 8 "$SHARE/data/icon.png" 2>/dev/null | sed 's/^ *//')"
# Menus find the icon by name in the hicolor theme, in the folder of its size;
# the window's icon is the 64-pixel one.
for size in 32 48 64 128 256; do
  icon="$PREFIX/$SHAREDIR/icons/hicolor/${size}x$size/apps/noughts.png"
  cmp -s "$SOURCE_DATA/desktop/icons/${size}x$size.png" "$icon" ||
    fail "$SHAREDIR/icons/hicolor/${size}x$size/apps/noughts.png is missing or is not data/desktop/icons/${size}x$size.png"
  check_eq "the hicolor icon of $size pixels is that wide and high" "$size $size" \
    "$(od -An -t u1 -j 16 -N 8 "$icon" 2>/dev/null | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')"
done
cmp -s "$SOURCE_DATA/icon.png" "$SOURCE_DATA/desktop/icons/64x64.png" ||
  fail "the window's icon, data/icon.png, is not the menus' 64-pixel one"
METAINFO="$PREFIX/$SHAREDIR/metainfo/$APPSTREAM_ID.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">noughts.desktop</launchable>" "$METAINFO" 2>/dev/null ||
  fail "no AppStream metadata launching noughts.desktop at $SHAREDIR/metainfo/$APPSTREAM_ID.metainfo.xml"
MANPAGE=$(ls "$PREFIX/$MANDIR/man6/noughts.6" "$PREFIX/$MANDIR/man6/noughts.6.gz" 2>/dev/null)
check_match "the manual page's heading" '\.TH NOUGHTS 6 .*' "$(zcat -f "$MANPAGE" 2>/dev/null | grep '^\.TH')"
# The page names the folders of this install.
zcat -f "$MANPAGE" 2>/dev/null | grep -q -x "\.I $NAMED_PREFIX/$DATADIR/data/" ||
  fail "the manual page does not name the data folder, $NAMED_PREFIX/$DATADIR/data/"

DESKTOP="$PREFIX/$SHAREDIR/applications/noughts.desktop"
if [ -f "$DESKTOP" ]; then
  check_eq "the menu entry's group" "[Desktop Entry]" "$(grep -m1 '^\[' "$DESKTOP")"
  check_eq "the menu entry is an application" "Type=Application" "$(grep '^Type=' "$DESKTOP")"
  check_eq "the menu entry's name" "Name=Noughts" "$(grep '^Name=' "$DESKTOP")"
  check_eq "the menu entry starts the installed launcher" "Exec=\"$NAMED_PREFIX/$BINDIR/noughts\"" "$(grep '^Exec=' "$DESKTOP")"
  check_eq "the menu entry names the theme's icon" "Icon=noughts" "$(grep '^Icon=' "$DESKTOP")"
else
  fail "no menu entry at $SHAREDIR/applications/noughts.desktop"
fi

# A check that cannot run here, said at the end (see there).
NOT_RUN=""
not_run() { # why
  case $NOT_RUN in *"$1"*) ;; *) NOT_RUN="$NOT_RUN
not run: $1" ;; esac
}

# Quit through SDL_QUIT (SDL turns SIGTERM into it): one more frame, then the
# hand-off to the handheld's menu, which fails here, so the game returns 1.
quit_and_check() { # what
  kill -TERM "$GAME_PID"
  if ! wait_for_exit "$GAME_PID" 60; then
    fail "$1: the game did not end after SIGTERM"
    return
  fi
  if [ -e "$MENU_PROGRAM" ]; then
    not_run "the exit status after quitting: this machine has the handheld's menu program $MENU_PROGRAM"
  else
    check_eq "$1: status after quitting with no menu program to hand over to" 1 "$WAITED_STATUS"
  fi
  check_eq "$1: nothing on stdout (the music loaded and plays)" "" "$(cat "$WORK/stdout")"
  # The disk audio driver announces itself on stderr; nothing else may appear.
  check_eq "$1: nothing on stderr (every picture loaded)" "" \
    "$(grep -v -e 'You are using the SDL disk' -e 'Writing to file \[' "$WORK/stderr")"
}

# The game runs flat out until told to quit, and with frame saving on it
# writes a picture per frame: every start is bounded by a CPU-time limit, in
# case this script is itself stopped before it can end the game.
GAME_CPU_SECONDS=60

if [ ${#EMULATOR[@]} -eq 0 ]; then
  # $1: what, $2, $3 and $4: expected window scaling, scale method and
  # gamepad layout, $5: 1 to save and check the first frame, then NAME=value
  # settings of the player's own.
  run_launcher() {
    local what=$1 scaling=$2 method=$3 controllers=$4 frames=$5
    shift 5
    rm -f "$SHARE"/SDL_window*.bmp "$WORK/music.raw"
    echo "== the installed launcher: $what"
    # exec keeps one process id from env through the launcher to the game.
    (cd "$WORK" && ulimit -t "$GAME_CPU_SECONDS" &&
      exec env -u SDL12COMPAT_WINDOW_SCALING -u SDL12COMPAT_SCALE_METHOD -u SDL12COMPAT_SYNC_TO_VBLANK \
      -u SDL12COMPAT_USE_GAME_CONTROLLERS \
      SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/music.raw" SDL_VIDEO_DUMMY_SAVE_FRAMES="$frames" \
      ASAN_OPTIONS=detect_leaks=0 "$@" "$LAUNCHER" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
    # Music recorded shows the game came up; with frame saving, the dummy
    # driver puts each shown frame into the working directory, so the first
    # one also shows the game started in the installed data's parent.
    local frame=""
    if [ "$frames" = 1 ]; then
      if ! wait_for_file "$SHARE" "SDL_window*.bmp" 60; then
        fail "$what: no frame was shown from the installed data folder"
        stop_started
        cat "$WORK/stderr" >&2
        return
      fi
      frame=$FOUND
    fi
    if ! wait_for_file "$WORK" music.raw 60; then
      fail "$what: no music was played"
      stop_started
      cat "$WORK/stderr" >&2
      return
    fi
    check_eq "$what: the game is the installed one" "$GAME" "$(readlink "/proc/$GAME_PID/exe")"
    check_eq "$what: working directory" "$SHARE" "$(readlink "/proc/$GAME_PID/cwd")"
    local environment
    environment=$(tr '\0' '\n' <"/proc/$GAME_PID/environ" | grep '^SDL12COMPAT_' | sort)
    # sdl12-compat's folder first, whatever the machine's libSDL-1.2.so.0.
    local compat
    compat=$(layout sdl12compat_dir)
    if [ -n "$compat" ] && [ -e "$compat/libSDL-1.2.so.0" ]; then
      check_eq "$what: sdl12-compat's folder first in the library path" "$compat" \
        "$(tr '\0' '\n' <"/proc/$GAME_PID/environ" | sed -n 's/^LD_LIBRARY_PATH=//p' | cut -d: -f1)"
      grep -q -F "$compat/libSDL-1.2.so" "/proc/$GAME_PID/maps" ||
        fail "$what: the game did not load libSDL-1.2 from $compat"
    elif [ -n "$compat" ]; then
      not_run "sdl12-compat's folder first in the library path: this machine has no $compat/libSDL-1.2.so.0"
    else
      not_run "sdl12-compat's folder first in the library path: the build names no sdl12-compat folder (NOUGHTS_SDL12COMPAT_DIR)"
    fi
    check_eq "$what: desktop settings" "SDL12COMPAT_SCALE_METHOD=$method
SDL12COMPAT_SYNC_TO_VBLANK=1
SDL12COMPAT_USE_GAME_CONTROLLERS=$controllers
SDL12COMPAT_WINDOW_SCALING=$scaling" "$environment"
    quit_and_check "$what"
    if [ -n "$frame" ]; then
      # The last frame shown, drawn after the quit request; the first may
      # be the blank screen of the video mode.
      local saved
      for saved in "$SHARE"/SDL_window*.bmp; do
        frame=$saved
      done
      check_eq "$what: frame width" $((SCREEN_WIDTH * scaling)) "$(u32_at "$frame" 18)"
      check_eq "$what: frame height" $((SCREEN_HEIGHT * scaling)) "$(u32_at "$frame" 22)"
      # A drawn board has many colours; an undrawn screen has one.
      local colours
      colours=$(od -An -v -t x4 -j 54 "$frame" | tr -s ' ' '\n' | sort -u | wc -l)
      [ "$colours" -gt 8 ] || fail "$what: the first frame is blank ($colours distinct words)"
    fi
    rm -f "$SHARE"/SDL_window*.bmp
  }
  run_launcher "the desktop settings by default" 2 nearest 1 1
  run_launcher "the player's own settings kept" 1 linear 0 0 SDL12COMPAT_WINDOW_SCALING=1 SDL12COMPAT_SCALE_METHOD=linear \
    SDL12COMPAT_USE_GAME_CONTROLLERS=0
else
  echo "== the installed game through ${EMULATOR[*]}, from the installed data's parent"
  (cd "$SHARE" && ulimit -t "$GAME_CPU_SECONDS" &&
    exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/music.raw" \
    "${EMULATOR[@]}" "$GAME" >"$WORK/stdout" 2>"$WORK/stderr") &
  GAME_PID=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
  # The classic SDL saves no frames; recorded music shows the game came up.
  if wait_for_file "$WORK" music.raw 120; then
    quit_and_check "the installed ARM game"
  else
    fail "the installed ARM game never played its music"
    stop_started
    cat "$WORK/stderr" >&2
  fi
fi

# A check that could not run is reported as not run (ctest: Skipped), never as a pass.
if [ -n "$NOT_RUN" ] && [ "$FAILURES" -eq 0 ]; then
  stop_started
  echo "${NOT_RUN#?}"
  exit 77
fi
finish
