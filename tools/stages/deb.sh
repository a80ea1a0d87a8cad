#!/bin/sh
# The Debian package's stage of the test command: built twice by dpkg-buildpackage from the commit (the same bytes both times), checked with Debian's own tools, started unpacked, then installed into a fresh Debian 12.
#
# Usage: tools/stages/deb.sh
# Environment: NOUGHTS_DEB_DIR, the stage's folder (default build-deb): the
#   package's builds, and the fresh root's result and figures
#   (tools/stages/deb-fresh-root.sh, whose root itself is kept in
#   NOUGHTS_FRESH_ROOT_DIR, default build-deb-root).
#
# Both builds are made with DEB_BUILD_OPTIONS=nocheck and the nocheck profile
# (the second in OUT/again), and their .deb files must be identical: the test
# suite itself is the plain stage's, and a third run of it here would double
# the stage's time. That the package build runs it otherwise (dh_auto_test) is
# checked from debian/rules; NOUGHTS_DEB_CHECK=1 makes the first build run it.
# The builds are kept for the tree they were made from (the tracked files and
# the commit's time), so a second run of an unchanged tree goes to the checks.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_tools git lintian appstreamcli desktop-file-validate man dpkg-deb dpkg-parsechangelog convert compare sha256sum
OUT=${NOUGHTS_DEB_DIR:-build-deb}
case $OUT in /*) ;; *) OUT=$(pwd)/$OUT ;; esac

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

VERSION=$(dpkg-parsechangelog -l debian/changelog -SVersion)
ARCH=$(dpkg --print-architecture)
NAME=noughts_${VERSION}_$ARCH
commit=$(git stash create)
[ -n "$commit" ] || commit=HEAD
KEY=$(git rev-parse "$commit^{tree}")-$(git log -1 --format=%ct HEAD)
FIGURES=$OUT/figures.txt

echo "== debian/rules: the test suite in the package build unless nocheck"
for options in "" nocheck; do
  configure=$(DEB_BUILD_OPTIONS=$options make -s -n -f debian/rules override_dh_auto_configure)
  want=ON
  [ -z "$options" ] || want=OFF
  case $configure in
    *"-DNOUGHTS_TESTS=$want "*) ;;
    *) fail "debian/rules with DEB_BUILD_OPTIONS='$options' does not configure NOUGHTS_TESTS=$want: $configure" ;;
  esac
done

echo "== two builds of the tree by dpkg-buildpackage: the same bytes"
if [ -f "$OUT/built-$KEY" ] && [ -f "$OUT/$NAME.deb" ] && [ -f "$OUT/again/$NAME.deb" ]; then
  echo "   kept from an earlier run of this tree ($OUT/built-$KEY)"
else
  rm -f "$OUT"/built-*
  started=$(date +%s)
  if [ "${NOUGHTS_DEB_CHECK:-0}" = 1 ]; then
    sh tools/deb-build.sh
    grep -q -E '^100% tests passed, 0 tests failed out of [1-9]' "$OUT/build.log" ||
      fail "dh_auto_test did not run the test suite in the first build ($OUT/build.log)"
  else
    DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck sh tools/deb-build.sh
  fi
  record_figure "$FIGURES" "package build (NOUGHTS_DEB_CHECK=${NOUGHTS_DEB_CHECK:-0})" "$(($(date +%s) - started)) s"
  NOUGHTS_DEB_DIR=$OUT/again DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck sh tools/deb-build.sh
  if grep -q 'tests passed' "$OUT/again/build.log"; then
    fail "the nocheck build ran the test suite"
  fi
  [ "$FAILURES" -eq 0 ] && touch "$OUT/built-$KEY"
fi
DEB=$OUT/$NAME.deb
CHANGES=$OUT/$NAME.changes
for file in "$NAME.deb" "noughts-dbgsym_${VERSION}_$ARCH.deb"; do
  first=$(sha256sum "$OUT/$file" | cut -d' ' -f1)
  second=$(sha256sum "$OUT/again/$file" | cut -d' ' -f1)
  echo "   $file: $first, $second"
  check_eq "two builds of one tree give the same $file" "$first" "$second"
done
record_figure "$FIGURES" "sha256 of $NAME.deb, both builds" "$(sha256sum "$DEB" "$OUT/again/$NAME.deb" | cut -d' ' -f1 | tr '\n' ' ')"

echo "== the package's fields: version, architecture, section, and sdl12-compat among its dependencies"
check_eq "the package's version" "$VERSION" "$(dpkg-deb -f "$DEB" Version)"
check_eq "the package's architecture" "$ARCH" "$(dpkg-deb -f "$DEB" Architecture)"
check_eq "the package's section" "games" "$(dpkg-deb -f "$DEB" Section)"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "   Depends: $DEPENDS"
record_figure "$FIGURES" "Depends" "$DEPENDS"
echo "$DEPENDS" | tr ',' '\n' | sed 's/^ *//' | grep -q -x -E 'libsdl1\.2-compat( \([^)]*\))?' ||
  fail "the package does not depend on libsdl1.2-compat, the runtime its launcher promises"
# Homepage only with a web address of the project's (debian/rules).
check_eq "no Homepage field without NOUGHTS_HOMEPAGE" "" "$(dpkg-deb -f "$DEB" Homepage)"

echo "== lintian on the .changes: no errors, no warnings (every tag shown, info and pedantic too)"
if ! lintian --fail-on error,warning --display-info --pedantic --show-overrides "$CHANGES" >"$OUT/lintian.txt" 2>&1; then
  fail "lintian finds errors or warnings in $CHANGES"
fi
sed 's/^/   /' "$OUT/lintian.txt"
# An override is only taken with its reason written beside it.
if dpkg-deb --fsys-tarfile "$DEB" | tar -tf - | grep -q 'usr/share/lintian/overrides/'; then
  awk '/^[^#]/ && prev !~ /^#/ { bad = 1; print "   override without a reason: " $0 } { prev = $0 } END { exit bad }' \
    debian/*lintian-overrides 2>/dev/null || fail "a lintian override has no written reason before it"
fi

UNPACKED=$OUT/unpacked
rm -rf "$UNPACKED"
dpkg-deb -x "$DEB" "$UNPACKED"

echo "== the AppStream metadata, the menu entry and the manual page, each by its own validator"
metainfo=$(find "$UNPACKED/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
check_eq "one AppStream file" 1 "$(echo "$metainfo" | grep -c .)"
if [ -n "$metainfo" ]; then
  report=$(appstreamcli validate --no-net --pedantic $metainfo 2>&1) || fail "appstreamcli finds errors in $metainfo"
  echo "$report" | sed 's/^/   /'
  # One note is expected: the id's top-level name, .invalid, is reserved for
  # names that claim no one's domain, and the validator knows only real ones
  # (docs/packaging.md). Any other note, warning or error is a fault.
  notes=$(echo "$report" | grep -E '^[EWIP]: ' | grep -v -E '^I: invalid\.[a-z.]+:[0-9]+: cid-maybe-not-rdns ' || true)
  check_eq "appstreamcli's notes beyond the .invalid id's" "" "$notes"
fi
if ! report=$(desktop-file-validate "$UNPACKED/usr/share/applications/noughts.desktop" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate: $report"
fi
# As lintian reads manual pages: any groff or man warning is a fault.
report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$UNPACKED/usr/share/man/man6/noughts.6.gz" 2>&1 >/dev/null) || fail "man cannot format the manual page"
check_eq "man --warnings on the manual page" "" "$report"

echo "== the icons: one per size the desktop asks for, each the 16-pixel art scaled by a whole factor"
check_eq "the hicolor sizes" "128x128 256x256 32x32 48x48 64x64" \
  "$(cd "$UNPACKED/usr/share/icons/hicolor" 2>/dev/null && echo *)"
for size in 32 48 64 128 256; do
  icon=$UNPACKED/usr/share/icons/hicolor/${size}x$size/apps/noughts.png
  # Sampled down to the grid and back up by whole pixels, a sharp icon is
  # itself again; any smoothing or a fractional factor changes pixels.
  differing=$(convert "$icon" -sample 16x16 -sample "${size}x$size" png:- 2>/dev/null |
    compare -metric AE "$icon" png:- null: 2>&1) || true
  check_eq "the $size-pixel icon is the grid scaled by $((size / 16))" 0 "$differing"
done

echo "== nothing shipped names a placeholder address"
placeholders=$( (grep -r -l -a -i -E 'example\.(org|com|net)' "$UNPACKED" || true; dpkg-deb -I "$DEB" | grep -i -E 'example\.(org|com|net)' || true) )
check_eq "files with an example.org address" "" "$placeholders"

echo "== the copyright file holds the licence of LICENSE"
check_eq "the copyright file's zlib text" \
  "$(sed -n '/This software is provided/,/source distribution\./p' LICENSE | sed 's/^ *//; /^$/d')" \
  "$(sed -n '/This software is provided/,/source distribution\./p' "$UNPACKED/usr/share/doc/noughts/copyright" |
    sed 's/^ *//; /^\.$/d')"

echo "== the unpacked package: its files, and its launcher starting the game"
NOUGHTS_INSTALLED_ROOT=$UNPACKED bash tests/install_test.sh cmake "$OUT/noughts-$VERSION/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" \
  data desktop || FAILURES=$((FAILURES + 1))

echo "== the package installed with apt into a fresh Debian 12, started, removed"
NOUGHTS_DEB_DIR=$OUT bash tools/stages/deb-fresh-root.sh "$DEB" || FAILURES=$((FAILURES + 1))
FRESH=$(cat "$OUT/fresh-root.result" 2>/dev/null || echo "no result")
case $FRESH in
  passed) ;;
  "not run"*) ;;
  *) [ "$FAILURES" -ne 0 ] || fail "the fresh-root check reports: $FRESH" ;;
esac

if [ "$FAILURES" -ne 0 ]; then
  echo "deb: $FAILURES check(s) failed" >&2
  exit 1
fi
case $FRESH in
  passed) echo "deb: the package $DEB passed, in a fresh Debian 12 too" ;;
  *) echo "deb: the package $DEB passed its checks here, but the fresh-root check did NOT run: ${FRESH#not run: }" ;;
esac
