#!/bin/sh
# Proves the strace check bites: logs in qemu's format with a call the console's kernel lacks, or an illegal instruction, must each fail it.
#
# Usage: strace_check_test.sh OUT_DIR
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: strace_check_test.sh OUT_DIR}
mkdir -p "$OUT"
failures=0

# case_ NAME EXPECTED(pass|fail) MESSAGE LOG-LINES [QEMU-STDERR]: the check
# must pass or fail as expected and say MESSAGE. UNISTD_OABI, when set, is
# handed on (a stand-in header).
case_() {
  printf '%s\n' "$4" >"$OUT/$1.log"
  printf '%s\n' "${5:-}" >"$OUT/$1.err"
  if sh "$HERE/strace_check.sh" "$OUT/$1.log" "$OUT/$1.err" >"$OUT/$1.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$2" ] || ! grep -q -F -e "$3" "$OUT/$1.out"; then
    echo "strace check test: $1 should $2 saying '$3'; it did not:" >&2
    cat "$OUT/$1.out" >&2
    failures=$((failures + 1))
  fi
}

OK_CALLS='100 open("/dev/GPIO",O_RDONLY) = 5
100 _llseek(5,0,0,0x407ffa30,SEEK_SET) = 0
100 read(5,0x407ffa4c,4) = 4
100 --- 0 {si_signo=SIGTRAP, si_code=1, si_addr=0x00050cd4} ---
100 chdir("/usr/gp2x") = 0
100 execve("/usr/gp2x/gp2xmenu",{"/usr/gp2x/gp2xmenu",NULL})'
NOT_THERE='NOT IN THE CONSOLE KERNEL'
case_ console-calls pass 'only the console kernel' "$OK_CALLS"
case_ exit-group fail "$NOT_THERE" "$OK_CALLS
100 exit_group(1)"
case_ futex fail "$NOT_THERE" "100 futex(0x1000,FUTEX_WAIT,0,NULL,NULL,0) = 0
$OK_CALLS"
case_ new-call-by-number fail "$NOT_THERE" "$OK_CALLS
100 Unknown syscall 398"
case_ openat fail "$NOT_THERE" "100 openat(AT_FDCWD,\"/dev/GPIO\",O_RDONLY) = 5"
case_ illegal-instruction fail 'strace check: illegal instruction' "$OK_CALLS
--- SIGILL {si_signo=SIGILL, si_code=2, si_addr=0x000359a0} ---"
case_ killed-by-sigill fail 'reports an illegal instruction' "$OK_CALLS" "qemu: uncaught target signal 4 (Illegal instruction) - core dumped"
case_ unreadable-line fail 'cannot read this line' "$OK_CALLS
something qemu never prints"
case_ empty-log fail 'the log holds no system call' ""
# A header that names too few calls is reported as such, whatever the log holds.
printf '#define __NR_exit (__NR_SYSCALL_BASE + 1)\n' >"$OUT/short-unistd.h"
UNISTD_OABI=$OUT/short-unistd.h case_ short-header fail "too few system calls in $OUT/short-unistd.h" "$OK_CALLS"
if grep -q 'holds no system call' "$OUT/short-header.out"; then
  echo "strace check test: short-header was also reported as a log without calls" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "strace check test: every planted fault was refused, the console's calls passed"
