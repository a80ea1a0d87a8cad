#!/bin/bash
# One version and date reach every file the release writes: project() in CMakeLists.txt and debian/changelog's newest entry must agree, and the configure carries them, and the web address when there is one, into each file.
# Usage: version_test.sh CMAKE SOURCE_DIR OUT_DIR
set -u
CMAKE=$1 SOURCE=$2 OUT=$3
. "$SOURCE/tests/outside/lib.sh"

NEW_VERSION=4.7.11
NEW_DATE_RFC5322="Mon, 02 Mar 2037 12:00:00 +0000"
NEW_DATE=2037-03-02

rm -rf "$OUT"
mkdir -p "$OUT/source"
# The source alone: not the build folders inside it (this test's own among
# them), whether the project's build-* or debhelper's obj-* and debian/ trees.
(cd "$SOURCE" && tar --exclude='./build*' --exclude='./obj-*' --exclude=./.git --exclude=./debian/noughts \
  --exclude=./debian/.debhelper --exclude=./debian/tmp -cf - .) | tar -xf - -C "$OUT/source"

configure() { # build-folder [cmake argument...]
  local build=$1
  shift
  "$CMAKE" -S "$OUT/source" -B "$OUT/$build" "$@" >"$OUT/$build.log" 2>&1
}
# The files the configure writes from the version, under a build folder.
versioned_files() { # build-folder
  local id
  id=$(sed -n 's/^appstream_id=//p' "$OUT/$1/packaging/layout.txt")
  echo "packaging/noughts.6.in packaging/$id.metainfo.xml gp2x/readme.txt"
}

echo "== project() raised alone: the configure stops, naming debian/changelog"
sed -i "s/^project(noughts VERSION [0-9.]*/project(noughts VERSION $NEW_VERSION/" "$OUT/source/CMakeLists.txt"
if ! grep -q "^project(noughts VERSION $NEW_VERSION " "$OUT/source/CMakeLists.txt"; then
  fail "CMakeLists.txt has no line project(noughts VERSION ...) to set the version in"
  finish
fi
if configure alone; then
  fail "the configure accepted a version that debian/changelog does not have"
else
  grep -q "debian/changelog's newest entry is version" "$OUT/alone.log" ||
    fail "the configure failed, but not naming debian/changelog: $(tail -n 5 "$OUT/alone.log")"
fi

echo "== with the changelog's entry too: version $NEW_VERSION of $NEW_DATE in every file"
sed -i "1s/^noughts ([^)]*)/noughts ($NEW_VERSION)/; 0,/^ -- /s/^\( -- [^>]*>  \).*/\1$NEW_DATE_RFC5322/" \
  "$OUT/source/debian/changelog"
if ! configure build; then
  cat "$OUT/build.log" >&2
  fail "the configure failed"
  finish
fi
for file in $(versioned_files build); do
  if [ ! -f "$OUT/build/$file" ]; then
    fail "the configure wrote no $file"
  elif ! grep -q -F "$NEW_VERSION" "$OUT/build/$file"; then
    fail "$file does not carry the version $NEW_VERSION"
  fi
done
check_eq "the manual page's heading" ".TH NOUGHTS 6 \"$NEW_DATE\" \"Noughts $NEW_VERSION\" \"Games\"" \
  "$(grep '^\.TH' "$OUT/build/packaging/noughts.6.in")"
METAINFO=$OUT/build/packaging/$(sed -n 's/^appstream_id=//p' "$OUT/build/packaging/layout.txt").metainfo.xml
check_match "the AppStream release" " *<release version=\"$NEW_VERSION\" date=\"$NEW_DATE\"/>" \
  "$(grep '<release ' "$METAINFO")"
check_eq "the Debian package's version, as dpkg reads the changelog" "$NEW_VERSION" \
  "$(dpkg-parsechangelog -l "$OUT/source/debian/changelog" -SVersion 2>&1)"

echo "== no web address by default: no homepage, no screenshot, no placeholder"
check_eq "AppStream URLs without NOUGHTS_HOMEPAGE" "" "$(grep -E '<url|<screenshot' "$METAINFO")"
check_eq "files of the configure naming example.org" "" \
  "$(grep -r -l -i -E 'example\.(org|com|net)' "$OUT/build/packaging" "$OUT/build/gp2x" "$OUT/source/debian")"

echo "== a web address given: the homepage, and the screenshot there at twice the screen"
if configure web -DNOUGHTS_HOMEPAGE=https://noughts.test/; then
  WEB=$OUT/web/packaging/$(sed -n 's/^appstream_id=//p' "$OUT/web/packaging/layout.txt").metainfo.xml
  check_eq "the AppStream homepage" '<url type="homepage">https://noughts.test/</url>' "$(grep -o '<url[^>]*>[^<]*</url>' "$WEB")"
  check_eq "the AppStream screenshot" '<image type="source" width="640" height="480">https://noughts.test/screenshot.png</image>' \
    "$(grep -o '<image[^>]*>[^<]*</image>' "$WEB")"
else
  fail "the configure with NOUGHTS_HOMEPAGE failed: $(tail -n 5 "$OUT/web.log")"
fi
configure badweb -DNOUGHTS_HOMEPAGE=noughts.test && fail "the configure took a web address that is not one"

finish
