#!/bin/sh
# Proves the patch step stops on a patch that no longer applies and names the package, its version and the patch.
#
# Usage: apply_patches_test.sh OUT_DIR
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
LIB=$HERE/../../tools/lib.sh
# The patch step as the build scripts run it: tools/lib.sh's apply_patches.
apply() { sh -c '. "$1"; shift; apply_patches "$@"' apply-patches "$LIB" "$@"; }
OUT=${1:?usage: apply_patches_test.sh OUT_DIR}
rm -rf "$OUT"
mkdir -p "$OUT/patches"
failures=0
fail() { echo "apply patches test: $*" >&2; failures=$((failures + 1)); }

# A small source tree as a newer upstream version might ship it: the line the
# second patch changes has moved on.
fresh_tree() {
  rm -rf "$OUT/src"
  mkdir -p "$OUT/src/src/timer"
  printf 'int timer_kind(void)\n{\n    return 1; /* thread */\n}\n' > "$OUT/src/src/timer/timer.c"
  printf 'const char *terminal = "/dev/tty0";\n' > "$OUT/src/src/console.c"
}
cat > "$OUT/patches/01-timer.patch" <<'EOF'
--- a/src/timer/timer.c
+++ b/src/timer/timer.c
@@ -1,4 +1,4 @@
 int timer_kind(void)
 {
-    return 1; /* thread */
+    return 2; /* itimer */
 }
EOF
cat > "$OUT/patches/02-console.patch" <<'EOF'
--- a/src/console.c
+++ b/src/console.c
@@ -1 +1 @@
-const char *terminal = "/dev/vc/0";
+const char *terminal = NULL;
EOF

fresh_tree
if ! apply libdemo1.2 1.2.15+dfsg2-9 "$OUT/src" "$OUT/patches/01-timer.patch" > "$OUT/good.out" 2>&1; then
  fail "a patch that fits was refused:"; cat "$OUT/good.out" >&2
elif ! grep -q 'return 2; /\* itimer \*/' "$OUT/src/src/timer/timer.c"; then
  fail "a patch that fits left the tree unchanged"
fi

fresh_tree
if apply libdemo1.2 1.2.15+dfsg2-9 "$OUT/src" "$OUT/patches/01-timer.patch" "$OUT/patches/02-console.patch" \
  > "$OUT/bad.out" 2>&1; then
  fail "a patch that no longer applies went through"
else
  for want in libdemo1.2 1.2.15+dfsg2-9 02-console.patch; do
    grep 'does not apply' "$OUT/bad.out" | grep -q -F -e "$want" || fail "the message does not name $want"
  done
fi
cat "$OUT/bad.out"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "apply patches test: a patch that fits applies; one that does not stops the build, naming package, version and patch"
