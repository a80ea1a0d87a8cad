#!/bin/sh
# Reads a qemu-arm -strace log and fails on any system call the console's Linux 2.4 kernel does not have, and on any illegal instruction.
#
# Usage: strace_check.sh LOG [QEMU_STDERR...]
#
# LOG is qemu's -d strace output written with -D (one line per call:
# "PID name(args) = result", signals as "[PID] --- SIGNAME {...} ---"); the
# optional files are what qemu itself printed on standard error, where it
# reports a signal that killed the program ("qemu: uncaught target signal 4
# (Illegal instruction)"). The names are turned into old-ABI numbers with the
# ARM kernel header unistd-oabi.h (UNISTD_OABI overrides its path). Prints
# every call seen with its number and count, the complete list of this run.
# SIGTRAP is listed but allowed: a debugger's breakpoints raise it.
set -eu
LOG=${1:?usage: strace_check.sh LOG [QEMU_STDERR...]}
shift
UNISTD=${UNISTD_OABI:-/usr/arm-linux-gnueabi/include/asm/unistd-oabi.h}
[ -f "$LOG" ] || { echo "strace check: no log $LOG" >&2; exit 1; }
[ -f "$UNISTD" ] || { echo "strace check: no $UNISTD (g++-arm-linux-gnueabi brings it)" >&2; exit 1; }

status=0
for err in "$@"; do
  if grep -q -i -e 'illegal instruction' -e 'SIGILL' "$err"; then
    echo "strace check: $err reports an illegal instruction:" >&2
    grep -i -e 'illegal instruction' -e 'SIGILL' "$err" >&2
    status=1
  fi
done

# The console kernel's table, shared with the whole-program check of the binary.
# shellcheck source=gp2x/toolchain/console-syscalls.sh
. "$(dirname "$0")/../../gp2x/toolchain/console-syscalls.sh"

awk -v missing="$CONSOLE_MISSING_SYSCALLS" -v limit="$CONSOLE_SYSCALL_LIMIT" -v unistd="$UNISTD" '
BEGIN {
    while ((getline line < unistd) > 0)
        if (match(line, /^#define __NR_[a-z0-9_]+ \(__NR_SYSCALL_BASE \+ [0-9]+\)/)) {
            split(line, f, /[ ()+]+/)
            name = substr(f[2], 6)
            number[name] = f[4] + 0
        }
    # exit runs END all the same: bad = 2 tells it that nothing was read.
    if (length(number) < 300) {
        print "strace check: too few system calls in " unistd > "/dev/stderr"
        bad = 2
        exit 2
    }
    n = split(missing, ranges, " ")
    for (i = 1; i <= n; i++) {
        if (split(ranges[i], ends, "-") == 1) ends[2] = ends[1]
        for (k = ends[1] + 0; k <= ends[2] + 0; k++) absent[k] = 1
    }
    bad = 0
}
function allowed(k) { return k >= 0 && k <= limit && !(k in absent) }
/^([0-9]+ )?--- / {
    # Named by si_signo: qemu prints a number before it for some signals.
    signal = $0
    if (!sub(/.*si_signo=/, "", signal)) { sub(/^[0-9 ]*--- /, "", signal) }
    sub(/[ ,{}].*/, "", signal)
    signals[signal]++
    if (signal == "SIGILL") { print "strace check: illegal instruction: " $0 > "/dev/stderr"; bad = 1 }
    next
}
/^[0-9]+ Unknown syscall [0-9]+/ {
    k = $4 + 0
    calls["(unnamed) " k]++
    numbers["(unnamed) " k] = k
    next
}
/^[0-9]+ [A-Za-z_][A-Za-z0-9_]*\(/ {
    name = $2
    sub(/\(.*/, "", name)
    if (!(name in number)) {
        print "strace check: unknown system call name " name ": " $0 > "/dev/stderr"
        bad = 1
        next
    }
    calls[name]++
    numbers[name] = number[name]
    next
}
/^ = / { next }          # the result of a call whose line a signal broke
/^[[:space:]]*$/ { next }
{ print "strace check: cannot read this line: " $0 > "/dev/stderr"; bad = 1 }
END {
    if (bad == 2) exit 2
    total = 0
    for (name in calls) {
        k = numbers[name]
        verdict = allowed(k) ? "" : "   NOT IN THE CONSOLE KERNEL"
        if (!allowed(k)) bad = 1
        printf "  %4d %-20s x%d%s\n", k, name, calls[name], verdict
        total += calls[name]
    }
    for (s in signals) printf "  signal %s x%d\n", s, signals[s]
    if (total == 0) { print "strace check: the log holds no system call" > "/dev/stderr"; bad = 1 }
    printf "strace check: %d calls of %d kinds\n", total, length(calls)
    exit bad
}' "$LOG" >"$LOG.calls" || status=1
grep -v '^strace check:' "$LOG.calls" | sort -n
grep '^strace check:' "$LOG.calls" || true
rm -f "$LOG.calls"

if [ "$status" -ne 0 ]; then
  echo "strace check: FAILED for $LOG" >&2
  exit 1
fi
echo "strace check: only the console kernel's system calls, no illegal instruction"
