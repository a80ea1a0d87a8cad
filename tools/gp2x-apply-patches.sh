#!/bin/sh
# Applies the project's patches to an unpacked library source, stopping with the package, its version and the patch when one does not apply.
#
# Usage: tools/gp2x-apply-patches.sh PACKAGE VERSION SOURCE_DIR PATCH...
#
# PACKAGE and VERSION name the source (for instance libsdl1.2 1.2.15+dfsg2-8):
# the libraries are built from whatever version Debian's archive serves, so a
# newer one may have moved the lines a patch changes. Each patch is tried
# first without touching the tree; the first that does not apply ends the run
# with status 1 and patch's own account of the hunks that failed.
set -eu
[ $# -ge 3 ] || { echo "usage: $0 PACKAGE VERSION SOURCE_DIR PATCH..." >&2; exit 2; }
PACKAGE=$1
VERSION=$2
DIR=$3
shift 3
[ -d "$DIR" ] || { echo "gp2x-apply-patches: no source folder $DIR" >&2; exit 2; }

for p in "$@"; do
  echo "   patch $(basename "$p")"
  if ! out=$(patch -d "$DIR" -p1 --batch --forward --dry-run < "$p" 2>&1); then
    printf '%s\n' "$out" | sed 's/^/     /' >&2
    echo "gp2x-apply-patches: the project's patch $p does not apply to $PACKAGE $VERSION" >&2
    echo "  (the archive now serves this version: bring the patch up to date with it)" >&2
    exit 1
  fi
  patch -d "$DIR" -p1 --batch --forward --quiet < "$p" >/dev/null
done
