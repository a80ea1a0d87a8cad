# What the console's, Windows' and the browser's builds share in making the game itself: the files it loads, and its one configure and build.
# shellcheck shell=sh
#
# Sourced, never run, after tools/lib.sh, from the source tree's root:
# `. tools/libs/game.sh`.

# The files the game loads for EDITION (console, windows or browser), one
# "NAME:SOURCE" a line: NAME relative to the game's working folder, SOURCE in
# the tree. The pictures are the same everywhere; the desktop's background
# names the keys, the click and the wheel, the console's the pad; only
# Windows' window shows the icon (the page takes it as its own icon, apart
# from the game's data). Stops if a source is missing.
game_data_files() { # edition
  case $1 in
    console) _gd_background=data/bg.png _gd_icon="" ;;
    windows) _gd_background=data/desktop/bg.png _gd_icon=data/icon.png ;;
    browser) _gd_background=data/desktop/bg.png _gd_icon="" ;;
    *) die "no edition $1 (console, windows or browser)" ;;
  esac
  for _gd_entry in "bg.png:$_gd_background" pen.png:data/pen.png x.png:data/x.png o.png:data/o.png \
    win.png:data/win.png loose.png:data/loose.png ${_gd_icon:+"icon.png:$_gd_icon"} zubMelody.wav:data/zubMelody.wav; do
    [ -f "${_gd_entry#*:}" ] || die "${_gd_entry#*:} is missing"
    echo "$_gd_entry"
  done
}

# Configures the game alone (no tests, benchmarks or makers) into GAME_DIR
# with TOOLCHAIN_FILE and the given CMake arguments, and builds its one
# program. The configure is kept while KEY stays the same and made again from
# nothing when it changes: CMake sees neither new libraries' headers nor new
# compiler wrappers. Its output goes to game-configure.log beside GAME_DIR,
# and is shown when it fails.
build_game() { # game-dir key toolchain-file jobs [cmake-argument...]
  _bg_game=$1
  _bg_key=$2
  _bg_toolchain=$3
  _bg_jobs=$4
  shift 4
  _bg_log=$(dirname "$_bg_game")/game-configure.log
  if [ "$(cat "$_bg_game/.noughts-key" 2>/dev/null)" != "$_bg_key" ]; then
    rm -rf "$_bg_game"
  fi
  if [ ! -f "$_bg_game/CMakeCache.txt" ]; then
    cmake -S "$(pwd)" -B "$_bg_game" -DCMAKE_TOOLCHAIN_FILE="$_bg_toolchain" \
      -DNOUGHTS_TESTS=OFF -DNOUGHTS_BENCH=OFF -DNOUGHTS_MAKERS=OFF "$@" >"$_bg_log" 2>&1 ||
      { cat "$_bg_log"; rm -f "$_bg_game/CMakeCache.txt"; die "configuring the game failed"; }
    echo "$_bg_key" >"$_bg_game/.noughts-key"
  fi
  cmake --build "$_bg_game" --target noughts -j"$_bg_jobs" || die "building the game failed"
}
