#!/bin/sh
# Makes the release folder, build-release/: the source tarball and the Debian source package of the commit, the console zip, the Windows zip, the browser edition's zip, the Debian packages (the machine's, arm64 and armhf), the homepage's screenshot and SHA256SUMS.
#
# Usage: tools/release.sh
#
# Everything is made from the commit checked out, which must have no changes
# to tracked files: the sources handed out are exactly what was built.
#   noughts-VERSION.tar.xz       git archive of the commit (folder noughts-VERSION/)
#   noughts_VERSION.dsc          the Debian source package of the same tree
#   noughts_VERSION.tar.xz       (dpkg-buildpackage; a native package's own tarball)
#   noughts-gp2x.zip             the console's zip: build-gp2x/noughts-gp2x.zip,
#                                made by tools/gp2x-build.sh (reusing its toolchain)
#   noughts-windows.zip          the Windows zip: build-windows/noughts-windows.zip,
#                                made by tools/windows-build.sh
#   noughts-web.zip              the browser edition: build-web/noughts-web.zip,
#                                made by tools/web-build.sh (reusing its libraries)
#   noughts_VERSION_ARCH.deb     the desktop package (tools/deb-build.sh, nocheck:
#                                the test command's deb stage runs the tests)
#   noughts_VERSION_arm64.deb    the packages for ARM players: cross-built and
#   noughts_VERSION_armhf.deb    played under qemu-user by tools/stages/deb-cross.sh
#                                (as root, or through sudo; quick with its roots kept)
#   screenshot.png               docs/screenshot.png at twice the screen, sharp: the
#                                file the AppStream metadata names at NOUGHTS_HOMEPAGE
#   SHA256SUMS                   of all of the above
# The time stamps are the commit's, so a release made again from the same
# commit has the same files. Each zip is made again, then refused unless its
# licences/sources.txt names the commit checked out.
set -eu
cd "$(dirname "$0")/.."
. tools/lib.sh
need_tools git xz sha256sum dpkg-parsechangelog convert unzip
git rev-parse --verify -q HEAD >/dev/null 2>&1 || die "not a git checkout: a release is made from a commit"
git diff --quiet HEAD -- || die "tracked files have changes: commit them first (a release is made from a commit)"

VERSION=$(sed -n 's/^project(noughts VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$VERSION" ] || die "no project(noughts VERSION ...) in CMakeLists.txt"
[ "$(dpkg-parsechangelog -l debian/changelog -SVersion)" = "$VERSION" ] ||
  die "debian/changelog's newest entry is not version $VERSION"
ARCH=$(dpkg --print-architecture)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
ROOT=$(pwd)
COMMIT=$(source_commit)
OUT=$ROOT/build-release
WORK=$ROOT/build-release-work

rm -rf "$OUT" "$WORK"
mkdir -p "$OUT" "$WORK"

echo "== the source tarball, noughts-$VERSION.tar.xz, from the commit"
git archive --format=tar --prefix="noughts-$VERSION/" HEAD | xz -9 -T1 >"$OUT/noughts-$VERSION.tar.xz"

echo "== the Debian source package and the Debian package"
NOUGHTS_DEB_DIR=$WORK/deb DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck sh tools/deb-build.sh
cp "$WORK/deb/noughts_$VERSION.dsc" "$WORK/deb/noughts_$VERSION.tar.xz" "$WORK/deb/noughts_${VERSION}_$ARCH.deb" "$OUT/"

echo "== the Debian packages for ARM players, built and proved by the deb-cross stage"
bash tools/stages/deb-cross.sh
# Built from this commit's tree, or the stage did not run (no root, no sudo).
CROSS_KEY=$(git rev-parse "HEAD^{tree}")-$SOURCE_DATE_EPOCH
for arch in arm64 armhf; do
  [ -f "build-deb-cross/$arch/built-$CROSS_KEY" ] ||
    die "build-deb-cross/$arch holds no package of this commit: tools/stages/deb-cross.sh must run as root, or through sudo"
  cp "build-deb-cross/$arch/noughts_${VERSION}_$arch.deb" "$OUT/"
done

# Each zip is made again (quick with its toolchain and libraries kept), so it
# holds this commit's game; one that still names another commit is refused.
echo "== the console zip"
sh tools/gp2x-build.sh
zip_made_from build-gp2x/noughts-gp2x.zip "$COMMIT"
cp build-gp2x/noughts-gp2x.zip "$OUT/"

echo "== the Windows zip"
sh tools/windows-build.sh
zip_made_from build-windows/noughts-windows.zip "$COMMIT"
cp build-windows/noughts-windows.zip "$OUT/"

echo "== the browser edition's zip"
sh tools/web-build.sh
zip_made_from build-web/noughts-web.zip "$COMMIT"
cp build-web/noughts-web.zip "$OUT/"

echo "== the homepage's screenshot, twice the screen"
convert docs/screenshot.png -sample 200% -strip -define png:exclude-chunks=date,time "$OUT/screenshot.png"

(cd "$OUT" && sha256sum -- * >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
rm -rf "$WORK"
echo "== the release, $OUT"
(cd "$OUT" && ls -l)
