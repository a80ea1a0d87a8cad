#!/bin/bash
# The README's test command as CI runs it (CI=true bash .ci/run, no standard input), in a fresh clone of this commit inside a fresh minbase Debian 12 with only git added; prints each stage's time and the total.
#
# Usage: tools/fresh-root-test.sh [--kept]
# Not part of the test command: run it before resolving work that adds a
# package, a download or a stage, since only a machine that starts with
# nothing shows what the set-up forgets.
# --kept runs the command again in the last run's root and clone, moved on to
#   this commit, with every build folder the last run left: the time a
#   developer waits after a commit.
# Environment: NOUGHTS_FRESH_ROOT_DIR, where the pristine root lives (default
#   build-deb-root, the deb stage's: made once by tools/debian-root.sh and
#   shared); NOUGHTS_FRESH_TEST_DIR, where this run's copy of it, its log and
#   its times go (default build-fresh-test); the copy is made again each run.
# Needs root (debootstrap, chroot, mount); another user runs it through sudo.
# Ends with the test command's status.
set -eu
cd "$(dirname "$0")/.."
. tools/lib.sh
PROJECT=$(pwd)
KEPT_RUN=""
case "${1:-}" in
  "") ;;
  --kept) KEPT_RUN=1 ;;
  *) die "usage: tools/fresh-root-test.sh [--kept]" ;;
esac
[ $# -le 1 ] || die "usage: tools/fresh-root-test.sh [--kept]"
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || die "it needs root (debootstrap, chroot, mount), and this user has no sudo"
  exec sudo NOUGHTS_FRESH_ROOT_DIR="${NOUGHTS_FRESH_ROOT_DIR:-}" NOUGHTS_FRESH_TEST_DIR="${NOUGHTS_FRESH_TEST_DIR:-}" \
    bash "$0" "$@"
fi
need_tools debootstrap chroot mount umount git
BASE=${NOUGHTS_FRESH_ROOT_DIR:-build-deb-root}
case $BASE in /*) ;; *) BASE=$PROJECT/$BASE ;; esac
OUT=${NOUGHTS_FRESH_TEST_DIR:-build-fresh-test}
case $OUT in /*) ;; *) OUT=$PROJECT/$OUT ;; esac
WORK=$OUT/root
COMMIT=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "fresh-root-test: the tree has uncommitted changes; the clone holds the commit $COMMIT alone"

. tools/debian-root.sh
trap root_unmount_all EXIT
trap 'exit 130' INT TERM HUP

BEGIN=$(date +%s)
if [ -n "$KEPT_RUN" ]; then
  [ -d "$WORK/root/noughts/.git" ] || die "--kept needs a root left by an earlier run in $WORK"
  echo "== the last run's root in $WORK, kept"
  cp /etc/resolv.conf "$WORK/etc/resolv.conf"
else
  root_begin "$BASE"
  mkdir -p "$OUT"
  echo "== a copy of the root in $WORK"
  root_copy "$WORK"
  # The machine's own certificate authorities, which ca-certificates takes in
  # when git brings it: where the network inspects TLS on its way out (as a
  # sandbox's or a company's may), npm reaches its registry only through them;
  # a machine on the open internet has none, and nothing changes.
  if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$WORK/usr/local/share/ca-certificates"
    cp -R /usr/local/share/ca-certificates/. "$WORK/usr/local/share/ca-certificates/"
  fi
  # No service a package installs starts inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$WORK/usr/sbin/policy-rc.d"
  chmod 755 "$WORK/usr/sbin/policy-rc.d"
fi
root_mount proc proc "$WORK/proc"
root_mount sysfs sysfs "$WORK/sys"
# The machine's devices with what is mounted beneath (its pts and shm):
# chromium and wine need shared memory.
root_mount rbind /dev "$WORK/dev"
root_mount bind "$PROJECT" "$WORK/mnt/source"
mount -o remount,bind,ro "$WORK/mnt/source"

in_root() {
  chroot "$WORK" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@" </dev/null
}
if [ -n "$KEPT_RUN" ]; then
  echo "== the clone moved on to $COMMIT"
  in_root git -c safe.directory='*' -C /root/noughts fetch -q /mnt/source '+refs/heads/*:refs/remotes/source/*' >"$OUT/clone.log" 2>&1 ||
    { cat "$OUT/clone.log"; die "git fetch failed"; }
  in_root git -C /root/noughts checkout -q "$COMMIT"
  LOG=$OUT/kept.log
  TIMES=$OUT/times-kept.txt
else
  echo "== git, and a clone of $COMMIT"
  in_root apt-get install -y -q --no-install-recommends git ca-certificates >"$OUT/git-install.log" 2>&1 ||
    { tail -20 "$OUT/git-install.log"; die "apt could not install git in the root"; }
  root_keep_archives "$WORK"
  in_root git -c safe.directory='*' clone -q /mnt/source /root/noughts >"$OUT/clone.log" 2>&1 ||
    { cat "$OUT/clone.log"; die "git clone failed"; }
  in_root git -C /root/noughts checkout -q "$COMMIT"
  LOG=$OUT/run.log
  TIMES=$OUT/times.txt
fi
PREPARED=$(date +%s)

echo "== CI=true bash .ci/run in /root/noughts (the log: $LOG)"
set +e
in_root sh -c 'cd /root/noughts && CI=true exec bash .ci/run' >"$LOG" 2>&1
STATUS=$?
set -e
END=$(date +%s)
tail -40 "$LOG"

{
  echo "commit $COMMIT${KEPT_RUN:+ (build folders kept)}, $(parallel_jobs) cores, started $(date -u -d "@$BEGIN" '+%Y-%m-%d %H:%M UTC')"
  echo "the root, git and the clone: $((PREPARED - BEGIN)) s"
  # Each stage's time as the test command says it when the stage ends.
  sed -n 's/^== stage \([^ ]*\) took \([0-9]*\) s$/stage \1: \2 s/p' "$LOG"
  [ "$STATUS" -eq 0 ] || echo "(the test command stopped in the stage after the last one above)"
  echo "the test command: $((END - PREPARED)) s ($(((END - PREPARED) / 60)) min), status $STATUS"
  echo "in all: $((END - BEGIN)) s ($(((END - BEGIN) / 60)) min)"
} >"$TIMES"
echo "== times ($TIMES)"
cat "$TIMES"
exit "$STATUS"
