#!/bin/sh
# Builds the desktop game's Debian package the Debian way: dpkg-buildpackage -us -uc on a clean tree of the commit (the source package and the .deb), inside the package's build folder.
#
# Usage: tools/deb-build.sh
# Environment:
#   NOUGHTS_DEB_DIR     the folder for the tree and the outputs (default
#                       build-deb; relative to the project, or absolute). It is
#                       made by this script or was made by it before: a folder
#                       of anything else is refused, never emptied.
#   DEB_BUILD_OPTIONS   as dpkg-buildpackage takes it (nocheck: no test suite;
#                       parallel=N: default, one job per core)
#   DEB_BUILD_PROFILES  likewise (nocheck: without the tests' packages)
#   SOURCE_DATE_EPOCH   the files' time stamps (default: the commit's time)
#
# The tree is the commit with the tracked files as they stand (git stash
# create, which changes nothing): untracked files are not part of it, as in a
# clone. dpkg-buildpackage writes into the tree's parent folder, which is why
# the tree is OUT/noughts-VERSION: the .dsc, the source tarball, the .deb files, the
# .buildinfo and the .changes land in OUT. The source is built too so that
# lintian, given the .changes, checks the source package as well as the .deb.
# Needs git, dpkg-dev and the Build-Depends (tools/setup-debian.sh).
set -eu
cd "$(dirname "$0")/.."
. tools/lib.sh
need_tools git dpkg-buildpackage dpkg-parsechangelog
git rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  die "not a git checkout: in an unpacked source, run dpkg-buildpackage -us -uc there"

OUT=${NOUGHTS_DEB_DIR:-build-deb}
case $OUT in
  /*) ;;
  *) OUT=$(pwd)/$OUT ;;
esac
# The folder is this script's only if it says so: a mistyped NOUGHTS_DEB_DIR
# (/, $HOME, the project) must not lose a file.
claim_folder "$OUT" .noughts-deb-build NOUGHTS_DEB_DIR

COMMIT=$(git stash create)
[ -n "$COMMIT" ] || COMMIT=$(git rev-parse HEAD)
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct HEAD)}"
export SOURCE_DATE_EPOCH
case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(parallel_jobs)" ;;
esac
export DEB_BUILD_OPTIONS

rm -rf "$OUT/src" "$OUT"/noughts-[0-9]*
rm -f "$OUT"/noughts_* "$OUT"/noughts-dbgsym_*
mkdir "$OUT/src"
git archive --format=tar "$COMMIT" | tar -xf - -C "$OUT/src"
VERSION=$(dpkg-parsechangelog -l "$OUT/src/debian/changelog" -SVersion)
# dpkg-source names the tree so in the source package.
SRC=$OUT/noughts-$VERSION
mv "$OUT/src" "$SRC"

echo "Building the package in $SRC (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS${DEB_BUILD_PROFILES:+, DEB_BUILD_PROFILES=$DEB_BUILD_PROFILES}) ..."
PROFILES=
[ -z "${DEB_BUILD_PROFILES:-}" ] || PROFILES="--build-profiles=$(echo "$DEB_BUILD_PROFILES" | tr ' ' ',')"
if ! (cd "$SRC" && dpkg-buildpackage -us -uc $PROFILES >"$OUT/build.log" 2>&1); then
  tail -n 60 "$OUT/build.log" >&2
  die "dpkg-buildpackage failed (the whole log: $OUT/build.log)"
fi
ARCH=$(dpkg --print-architecture)
[ -f "$OUT/noughts_${VERSION}_$ARCH.deb" ] || die "dpkg-buildpackage made no noughts_${VERSION}_$ARCH.deb"
echo "Built $OUT/noughts_${VERSION}_$ARCH.deb"
