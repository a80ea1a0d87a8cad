#!/bin/sh
# The Debian package's stage of the test command: builds it, checks it with Debian's own tools, and starts the game from the unpacked package.
#
# Usage: tools/stages/deb.sh
# Environment: NOUGHTS_DEB_DIR, the package's folder (default build-deb).
# Installs nothing: the package is unpacked into a throwaway folder, and its
# installation on this machine is only simulated (apt-get -s).
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
OUT=${NOUGHTS_DEB_DIR:-build-deb}

for tool in lintian appstreamcli desktop-file-validate man dpkg-deb apt-get objdump; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "deb-test.sh: $tool is missing (tools/setup-debian.sh installs it)" >&2
    exit 1
  }
done

FAILURES=0
fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}
check_eq() { # description expected actual
  if [ "$2" != "$3" ]; then
    fail "$1"
    echo "  expected: $2" >&2
    echo "  actual:   $3" >&2
  fi
}

sh tools/deb-build.sh -DNOUGHTS_WERROR=ON
BUILD=$OUT/build

echo "== the package's name and control fields carry the project's version"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
DEB=$OUT/noughts_${VERSION}_$ARCH.deb
if [ -z "$VERSION" ] || [ ! -f "$DEB" ]; then
  fail "no package $DEB for the project's version '$VERSION'"
  ls "$OUT" >&2
  exit 1
fi
check_eq "the package's version" "$VERSION" "$(dpkg-deb -f "$DEB" Version)"
check_eq "the package's architecture" "$ARCH" "$(dpkg-deb -f "$DEB" Architecture)"
check_eq "the package's section" "games" "$(dpkg-deb -f "$DEB" Section)"

echo "== its dependencies are the game's libraries, at the versions their packages name"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/noughts-deb.XXXXXX")
trap 'rm -rf "$ROOT"' EXIT
dpkg-deb -x "$DEB" "$ROOT"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
needed=$(objdump -p "$ROOT/usr/lib/games/noughts/noughts" | grep -c ' NEEDED ' || true)
entries=$(echo "$DEPENDS" | tr ',' '\n' | grep -c -E '^ *[a-z0-9.+-]+ \(>= [^)]+\)$' || true)
check_eq "one versioned dependency per library the game links ($needed)" "$needed" "$entries"
# apt resolves it against this machine, as the README's apt install does.
if ! apt-get -s -o Debug::NoLocking=1 install "./$DEB" >"$ROOT.apt" 2>&1; then
  fail "apt-get cannot install the package here"
  cat "$ROOT.apt" >&2
fi
check_eq "apt installs the package alone (its dependencies are the game's, already here)" "noughts" \
  "$(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$ROOT.apt")"
rm -f "$ROOT.apt"

echo "== lintian: no errors, no warnings"
if ! lintian --fail-on error,warning --info "$DEB"; then
  fail "lintian finds errors or warnings in $DEB"
fi

echo "== the AppStream metadata, the menu entry and the manual page, each by its own validator"
set -- "$ROOT"/usr/share/metainfo/*.metainfo.xml
check_eq "one AppStream file" 1 "$#"
if ! appstreamcli validate --no-net --strict "$1"; then
  fail "appstreamcli does not accept $1"
fi
if ! report=$(desktop-file-validate "$ROOT/usr/share/applications/noughts.desktop" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate: $report"
fi
# As lintian reads manual pages: any groff or man warning is a fault.
report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$ROOT/usr/share/man/man6/noughts.6.gz" 2>&1 >/dev/null) || fail "man cannot format the manual page"
check_eq "man --warnings on the manual page" "" "$report"

echo "== the copyright file holds the licence of LICENSE"
check_eq "the copyright file's zlib text" \
  "$(sed -n '/This software is provided/,/source distribution\./p' LICENSE | sed 's/^ *//; /^$/d')" \
  "$(sed -n '/This software is provided/,/source distribution\./p' "$ROOT/usr/share/doc/noughts/copyright" |
    sed 's/^ *//; /^\.$/d')"

echo "== the unpacked package: its files, and its launcher starting the game"
NOUGHTS_INSTALLED_ROOT=$ROOT bash tests/install_test.sh cmake "$BUILD" data desktop || FAILURES=$((FAILURES + 1))

if [ "$FAILURES" -ne 0 ]; then
  echo "deb-test.sh: $FAILURES check(s) failed" >&2
  exit 1
fi
echo "deb-test.sh: the package $DEB passed"
