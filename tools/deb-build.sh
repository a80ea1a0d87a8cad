#!/bin/sh
# Builds the desktop game's Debian package, build-deb/noughts_<version>_<arch>.deb, from the CMake install with Debian's folders and build flags.
#
# Usage: tools/deb-build.sh [CMAKE_ARGUMENT...]
#   the arguments go to the configure (the test command adds -DNOUGHTS_WERROR=ON)
# Environment: NOUGHTS_DEB_DIR, the output folder (default build-deb).
#
# Layout, as Debian places games: the launcher in /usr/games/noughts, the game
# in /usr/lib/games/noughts/, its data in /usr/share/games/noughts/data/; the
# menu entry, icon, AppStream metadata and manual page in their usual places.
# The package's dependencies are computed from the game by dpkg-shlibdeps.
# Needs dpkg-dev (tools/setup-debian.sh installs it); installs nothing.
set -eu
cd "$(dirname "$0")/.."
OUT=${NOUGHTS_DEB_DIR:-build-deb}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
BUILD=$OUT/build
STAGE=$OUT/noughts
JOBS=$(nproc 2>/dev/null || echo 2)

for tool in cmake dpkg-buildflags dpkg-shlibdeps dpkg-gencontrol dpkg-parsechangelog dpkg-deb strip gzip md5sum; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "deb-build.sh: $tool is missing (tools/setup-debian.sh installs it)" >&2
    exit 1
  }
done
umask 022

# Debian's compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)

echo "Configuring and building the game in $BUILD ..."
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DNOUGHTS_INSTALL_GAMEDIR=lib/games/noughts -DNOUGHTS_INSTALL_DATADIR=share/games/noughts "$@" >/dev/null
cmake --build "$BUILD" --target noughts -j "$JOBS" >/dev/null

echo "Installing into the package's tree, $STAGE ..."
rm -rf "$STAGE"
DESTDIR=$STAGE cmake --install "$BUILD" >/dev/null
GAME=$STAGE/usr/lib/games/noughts/noughts
# As dh_strip does: no debugging symbols, no compiler notes.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$GAME"
gzip -9n "$STAGE/usr/share/man/man6/noughts.6"
DOC=$STAGE/usr/share/doc/noughts
mkdir -p "$DOC"
cp packaging/debian/copyright "$DOC/copyright"
# A native package: its Debian changelog is the changelog.
gzip -9n -c "$BUILD/packaging/debian/changelog" >"$DOC/changelog.gz"

# The control file: the dependencies from the libraries the game links, the
# version and date from the changelog that the configure wrote.
mkdir -p "$STAGE/DEBIAN"
(
  cd "$BUILD/packaging"
  rm -f debian/substvars
  dpkg-shlibdeps -Tdebian/substvars -e"$GAME"
  dpkg-gencontrol -P"$STAGE" -Tdebian/substvars -fdebian/files
)
(cd "$STAGE" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$STAGE/DEBIAN/md5sums"
chmod 644 "$STAGE/DEBIAN/control" "$STAGE/DEBIAN/md5sums"

VERSION=$(dpkg-parsechangelog -l "$BUILD/packaging/debian/changelog" -SVersion)
ARCH=$(dpkg --print-architecture)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$BUILD/packaging/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
DEB=$OUT/noughts_${VERSION}_$ARCH.deb
rm -f "$OUT"/noughts_*.deb
dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DEB" >/dev/null
echo "Built $DEB"
