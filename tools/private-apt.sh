#!/bin/sh
# Writes a private apt configuration into a folder, so that apt fetches packages without touching the machine's own apt setup.
#
# Usage: tools/private-apt.sh APT_DIR SOURCES [SETTING...]
#   APT_DIR   the folder; APT_CONFIG=APT_DIR/apt.conf then selects the configuration
#   SOURCES   machine: the machine's own package sources, as they stand
#             deb-src: the machine's package sources turned into source-package
#                      lines, written into APT_DIR/etc
#   SETTING   an apt.conf line written before the common ones,
#             e.g. 'APT::Architecture "armel";'
#
# The private tree has its own lists, cache and an empty dpkg status file. Of the
# machine's configuration only the package sources and keys are used: its
# apt.conf.d may hold hooks (cache cleaning, proxies for other architectures)
# that do not belong to a private tree.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 APT_DIR machine|deb-src [SETTING...]" >&2; exit 2; }
APTDIR=$1
SOURCES=$2
shift 2

mkdir -p "$APTDIR/etc/apt.conf.d" "$APTDIR/etc/preferences.d" "$APTDIR/lists/partial" \
  "$APTDIR/cache/archives/partial" "$APTDIR/dpkg"
: > "$APTDIR/dpkg/status"
: > "$APTDIR/etc/apt.conf"

case $SOURCES in
  machine)
    SOURCE_LIST=/etc/apt/sources.list
    SOURCE_PARTS=/etc/apt/sources.list.d
    ;;
  deb-src)
    SOURCE_LIST=$APTDIR/etc/sources.list
    SOURCE_PARTS=$APTDIR/etc/sources.list.d
    mkdir -p "$SOURCE_PARTS"
    : > "$SOURCE_LIST"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$list" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >> "$SOURCE_LIST"
    done
    rm -f "$SOURCE_PARTS"/*.sources
    for list in /etc/apt/sources.list.d/*.sources; do
      [ -f "$list" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$list" > "$SOURCE_PARTS/$(basename "$list")"
    done
    ;;
  *)
    echo "private-apt: SOURCES is machine or deb-src, not $SOURCES" >&2
    exit 2
    ;;
esac

{
  for setting in "$@"; do
    echo "$setting"
  done
  cat <<EOF
APT::Get::Assume-Yes "true";
APT::Sandbox::User "root";
Dir::Etc::Main "$APTDIR/etc/apt.conf";
Dir::Etc::Parts "$APTDIR/etc/apt.conf.d";
Dir::Etc::Preferences "$APTDIR/etc/preferences";
Dir::Etc::PreferencesParts "$APTDIR/etc/preferences.d";
Dir::Etc::SourceList "$SOURCE_LIST";
Dir::Etc::SourceParts "$SOURCE_PARTS";
Dir::State "$APTDIR";
Dir::State::Lists "$APTDIR/lists";
Dir::State::status "$APTDIR/dpkg/status";
Dir::Cache "$APTDIR/cache";
Dir::Cache::Archives "$APTDIR/cache/archives";
EOF
} > "$APTDIR/apt.conf"
