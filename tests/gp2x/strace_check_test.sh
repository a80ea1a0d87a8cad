#!/bin/sh
# Proves the strace check bites: logs in qemu's format with a call the console's kernel lacks, or an illegal instruction, must each fail it.
#
# Usage: strace_check_test.sh OUT_DIR
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: strace_check_test.sh OUT_DIR}
mkdir -p "$OUT"
failures=0

# case NAME EXPECTED(pass|fail) LOG-LINES [QEMU-STDERR]
case_() {
  printf '%s\n' "$3" >"$OUT/$1.log"
  printf '%s\n' "${4:-}" >"$OUT/$1.err"
  if sh "$HERE/strace_check.sh" "$OUT/$1.log" "$OUT/$1.err" >"$OUT/$1.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$2" ]; then
    echo "strace check test: $1 should $2, it did not:" >&2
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
case_ console-calls pass "$OK_CALLS"
case_ exit-group fail "$OK_CALLS
100 exit_group(1)"
case_ futex fail "100 futex(0x1000,FUTEX_WAIT,0,NULL,NULL,0) = 0
$OK_CALLS"
case_ new-call-by-number fail "$OK_CALLS
100 Unknown syscall 398"
case_ openat fail "100 openat(AT_FDCWD,\"/dev/GPIO\",O_RDONLY) = 5"
case_ illegal-instruction fail "$OK_CALLS
--- SIGILL {si_signo=SIGILL, si_code=2, si_addr=0x000359a0} ---"
case_ killed-by-sigill fail "$OK_CALLS" "qemu: uncaught target signal 4 (Illegal instruction) - core dumped"
case_ unreadable-line fail "$OK_CALLS
something qemu never prints"
case_ empty-log fail ""

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "strace check test: every planted fault was refused, the console's calls passed"
