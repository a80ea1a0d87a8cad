#!/bin/sh
# Checks that every package Debian's classic SDL 1.2 depends on is named in the set-up's list and installed here, since the windows stage unpacks that package alone beside sdl12-compat.
#
# Usage: tools/stages/classic-sdl-needs.sh SETUP_SCRIPT DEB
#   SETUP_SCRIPT  tools/setup-debian.sh (or a copy), whose EXTRA_PACKAGES is read
#   DEB           the libsdl1.2debian package the stage fetched
# Apt installs each named package with its own dependencies, so the direct
# ones being named is what keeps the whole closure on a fresh machine.
# Prints what is wrong and ends with status 1; nothing and 0 when all is there.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
[ $# -eq 2 ] || die "usage: tools/stages/classic-sdl-needs.sh SETUP_SCRIPT DEB"
listed=$(sed -n '/^EXTRA_PACKAGES="/,/^"/p' "$1" | sed '1s/^EXTRA_PACKAGES="//; $d' | tr -s ' \n\t' '\n')
[ -n "$listed" ] || die "$1 has no EXTRA_PACKAGES list"
# "a (>= 1) | b, c" -> the first of each alternative, without versions or architectures.
needs=$(dpkg-deb -f "$2" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/:.*//; s/[[:space:]]//g' | sed '/^$/d')
status=0
for package in $needs; do
  if ! echo "$listed" | grep -q -x -F "$package"; then
    echo "$NOUGHTS_SCRIPT: the classic SDL needs $package, which $1 does not name" >&2
    status=1
  elif ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    echo "$NOUGHTS_SCRIPT: the classic SDL needs $package, which is not installed (tools/setup-debian.sh installs it)" >&2
    status=1
  fi
done
exit $status
