#!/bin/bash
# One version number, set in CMakeLists.txt's project(), reaches every file the release writes: a copy of the source tree is configured with another version, and each file checked for it.
# Usage: version_test.sh CMAKE SOURCE_DIR OUT_DIR
set -u
CMAKE=$1 SOURCE=$2 OUT=$3
. "$SOURCE/tests/outside/lib.sh"

# The files the configure writes from the version, under the build folder.
# The Debian package takes its version, and so its file name, from the
# changelog (tools/deb-build.sh reads it with dpkg-parsechangelog).
VERSIONED_FILES=(
  packaging/noughts.6.in
  packaging/org.example.noughts.metainfo.xml
  packaging/debian/changelog
  gp2x/readme.txt
)
NEW_VERSION=4.7.11

rm -rf "$OUT"
mkdir -p "$OUT/source"
(cd "$SOURCE" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$OUT/source"
sed -i "s/^project(noughts VERSION [0-9.]*/project(noughts VERSION $NEW_VERSION/" "$OUT/source/CMakeLists.txt"
if ! grep -q "^project(noughts VERSION $NEW_VERSION " "$OUT/source/CMakeLists.txt"; then
  fail "CMakeLists.txt has no line project(noughts VERSION ...) to set the version in"
  finish
fi

echo "== configured with version $NEW_VERSION"
if ! "$CMAKE" -S "$OUT/source" -B "$OUT/build" >"$OUT/configure.log" 2>&1; then
  cat "$OUT/configure.log" >&2
  fail "the configure failed"
  finish
fi
for file in "${VERSIONED_FILES[@]}"; do
  if [ ! -f "$OUT/build/$file" ]; then
    fail "the configure wrote no $file"
  elif ! grep -q -F "$NEW_VERSION" "$OUT/build/$file"; then
    fail "$file does not carry the version $NEW_VERSION"
  fi
done
check_match "the manual page's heading" "\\.TH NOUGHTS 6 \"[-0-9]+\" \"Noughts $NEW_VERSION\" .*" \
  "$(grep '^\.TH' "$OUT/build/packaging/noughts.6.in")"
check_match "the AppStream release" " *<release version=\"$NEW_VERSION\" date=\"[-0-9]+\"/>" \
  "$(grep '<release ' "$OUT/build/packaging/org.example.noughts.metainfo.xml")"
if command -v dpkg-parsechangelog >/dev/null; then
  check_eq "the Debian package's version" "$NEW_VERSION" \
    "$(dpkg-parsechangelog -l "$OUT/build/packaging/debian/changelog" -SVersion 2>&1)"
else
  fail "dpkg-parsechangelog is missing (dpkg-dev; tools/setup-debian.sh installs it)"
fi

finish
