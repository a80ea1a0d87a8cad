#!/bin/sh
# Checks that a program can run on the console: static, old ABI, ARMv4T code only, and only system calls of the console's kernel.
#
# Usage: tools/gp2x/check-binary.sh ELF [STRIPPED]
#        tools/gp2x/check-binary.sh --code-only LISTING
#
# ELF is the unstripped program (its mapping symbols tell code from literal
# data, so the WHOLE disassembly can be checked, not only what a test runs).
# STRIPPED, if given, is the same program stripped (the .gpe): its headers are
# checked and its loadable bytes must equal ELF's, so the checked code is the
# shipped code. --code-only checks an `objdump -d` listing (for instance of the
# libraries) for instructions and system calls only. tests/gp2x/check_binary_test.sh proves
# that the check bites: programs with one planted fault each (clz, blx, ldrd, a
# new-ABI swi, exit_group, a dynamic ELF...) must all be refused.
#
# Refused: a dynamic ELF or an interpreter; an ELF header whose EABI version is
# not 0 (old ABI); Thumb code; any instruction outside ARMv4T's ARM-state set
# (an allow-list, so clz, blx, ldrd/strd, pld, bkpt, the DSP multiplies,
# qadd..., ldrex/strex, rev, uxt*/sxt*, movw/movt, barriers, hints, VFP/NEON
# and every coprocessor instruction all fail); undefined words; a `swi` whose
# immediate is not 0x900000 + n with n in the console's table
# (gp2x/toolchain/console-syscalls.sh), the indirect call `syscall` (113,
# number in a register) and the ARM private calls 0x9f0000 + n included; a
# jump to the kernel's user helpers (0xffff0fxx, which Linux 2.4 lacks).
# Printed: the sorted list of system calls (number, name, call sites), and for
# ELF the libgcc helpers the program holds, each of which must be one that
# gp2x/toolchain/libgcc-helpers.txt vouches for, and no C++ runtime symbol.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tools/lib.sh"
# shellcheck source=gp2x/toolchain/console-syscalls.sh
. "$ROOT/gp2x/toolchain/console-syscalls.sh"
TARGET=arm-linux-gnueabi
OBJDUMP=$TARGET-objdump
READELF=$TARGET-readelf
NM=$TARGET-nm
NAMES_FROM=/usr/$TARGET/include/asm/unistd-oabi.h
HELPERS_LIST=$ROOT/gp2x/toolchain/libgcc-helpers.txt

usage() { echo "usage: $0 ELF [STRIPPED] | --code-only LISTING " >&2; exit 2; }
[ $# -ge 1 ] || usage

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

present_list() {
  n=0
  while [ $n -le "$CONSOLE_SYSCALL_LIMIT" ]; do
    if console_has_syscall $n; then printf '%s ' $n; fi
    n=$((n + 1))
  done
}

# Scans a disassembly: prints "BAD <reason>" lines and "SYSCALL <n>" lines.
scan_code() {
  awk -F '\t' -v present="$(present_list)" '
    function hexval(h,    i, v) {
      v = 0
      for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", tolower(substr(h, i, 1))) - 1
      return v
    }
    BEGIN {
      split(present, list, " "); for (i in list) ok[list[i]] = 1
      cond = "(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?"
      # ARMv4T, ARM state: the whole allowed instruction set.
      allowed[1] = "^(and|eor|sub|rsb|add|adc|sbc|rsc|orr|bic|mov|mvn|lsl|lsr|asr|ror|rrx)s?" cond "$"
      allowed[2] = "^(tst|teq|cmp|cmn)" cond "$"
      allowed[3] = "^(mul|mla|umull|umlal|smull|smlal)s?" cond "$"
      allowed[4] = "^(ldr|str)(b|h|sb|sh|t|bt)?" cond "$"
      allowed[5] = "^(ldm|stm)(ia|ib|da|db|fd|fa|ed|ea)?" cond "$"
      allowed[6] = "^(push|pop)" cond "$"
      allowed[7] = "^(b|bl|bx)" cond "$"
      allowed[8] = "^(swp|swpb)" cond "$"
      allowed[9] = "^(mrs|msr)" cond "$"
      nallowed = 9
      syscall_form = "^(svc|swi)" cond "$"
    }
    /^[0-9a-f]+ <.*>:$/ { fn = $0; sub(/^[0-9a-f]+ /, "", fn); sub(/:$/, "", fn); next }
    /^ *[0-9a-f]+:\t/ {
      addr = $1; sub(/^ */, "", addr); sub(/:$/, "", addr)
      hex = $2; gsub(/ +$/, "", hex)
      op = $3; args = $4
      where = addr " " fn
      if (op ~ /^\.(word|short|byte|inst)/ && op != ".inst") next
      if (length(hex) != 8 || hex !~ /^[0-9a-f]+$/) { print "BAD Thumb code: " hex " " op " " args " at " where; next }
      if (op == "" || op ~ /UNDEFINED|\(bad\)|^\.inst|^udf/) { print "BAD undefined word " hex " at " where; next }
      if (op == "nop") {
        if (hex != "e1a00000") print "BAD ARMv6 hint nop (" hex ") at " where
        next
      }
      if (op ~ syscall_form) {
        imm = args; sub(/^#?/, "", imm); sub(/[ ;].*$/, "", imm)
        n = (imm ~ /^0x/) ? hexval(substr(imm, 3)) : imm + 0
        # 0x900000 = 9437184, 0x9f0000 = 10420224, 0xa00000 = 10485760 (mawk reads no hex)
        if (n >= 10420224 && n < 10485760) { print "BAD ARM private call swi " imm " at " where; next }
        if (n < 9437184 || n >= 10420224) { print "BAD new-ABI or unknown swi " imm " at " where; next }
        n -= 9437184
        if (n == 113) { print "BAD indirect system call swi " imm " (number in a register) at " where; next }
        if (!(n in ok)) { print "BAD system call " n " is not in the console kernel table: swi " imm " at " where; next }
        print "SYSCALL " n " " where
        next
      }
      # Soft float and user mode: no coprocessor to talk to (the FPA that the
      # kernel emulates included); mcrr/mrrc and the *2 forms are ARMv5 too.
      if (op ~ /^(mrc|mcr|ldc|stc|cdp|mrrc|mcrr)/) { print "BAD coprocessor instruction: " op " " args " (" hex ") at " where; next }
      good = 0
      for (i = 1; i <= nallowed; i++) if (op ~ allowed[i]) { good = 1; break }
      if (!good) { print "BAD not ARMv4T: " op " " args " (" hex ") at " where; next }
      if (op ~ /^mvn/ && args ~ /, #61440$/) print "BAD kernel user helper address (0xffff0fxx) at " where
    }
  ' "$1"
}

syscall_name() {
  name=$(grep -E "^#define __NR_[a-z0-9_]+[[:space:]]+\(__NR_SYSCALL_BASE ?\+ ?$1\)" "$NAMES_FROM" 2>/dev/null |
    head -1 | sed -E 's/^#define __NR_([a-z0-9_]+).*/\1/')
  echo "${name:-?}"
}

report_code() { # listing, label
  scan_code "$1" > "$TMP/scan"
  bad=$(grep -c '^BAD ' "$TMP/scan" || true)
  lines=$(grep -c -E '^ *[0-9a-f]+:	' "$1" || true)
  if [ "$lines" -eq 0 ]; then
    fail "$2: the disassembly holds no instructions"
  fi
  if [ "$bad" -gt 0 ]; then
    grep '^BAD ' "$TMP/scan" | sed 's/^BAD /FAIL: /' | head -50
    [ "$bad" -le 50 ] || echo "FAIL: ... $bad refused instructions in all"
    FAILED=1
  fi
  echo "$2: $lines disassembled lines, $bad refused"
  echo "System calls (number name call-sites):"
  grep '^SYSCALL ' "$TMP/scan" | awk '{ print $2 }' | sort -n | uniq -c | while read -r count n; do
    printf '  %3d %-20s %d\n' "$n" "$(syscall_name "$n")" "$count"
  done
}

if [ "$1" = --code-only ]; then
  [ $# -eq 2 ] || usage
  report_code "$2" "$2"
  [ $FAILED -eq 0 ] && echo "OK: $2" || echo "FAILED: $2"
  exit $FAILED
fi

ELF=$1
STRIPPED=${2:-}
[ -f "$ELF" ] || { echo "FAIL: no such file: $ELF"; exit 1; }

check_headers() { # file
  $READELF -h "$1" > "$TMP/header" 2>&1 || { fail "$1 is not an ELF file"; return; }
  grep -q 'Class:[[:space:]]*ELF32' "$TMP/header" || fail "$1 is not a 32-bit ELF"
  grep -q 'Machine:[[:space:]]*ARM' "$TMP/header" || fail "$1 is not an ARM program"
  grep -q 'Type:[[:space:]]*EXEC' "$TMP/header" || fail "$1 is not a plain executable (shared object or PIE): $(grep 'Type:' "$TMP/header" | sed 's/^ *//')"
  flags=$(sed -n 's/^ *Flags:[[:space:]]*\(0x[0-9a-f]*\).*/\1/p' "$TMP/header")
  eabi=$(( (flags >> 24) & 0xff ))
  [ "$eabi" -eq 0 ] || fail "$1 has EABI version $eabi in its ELF header flags ($flags): not the old ABI"
  echo "$1: ELF flags $flags (EABI version $eabi)"
  $READELF -l "$1" > "$TMP/segments" 2>&1
  if grep -q -E '^[[:space:]]*(INTERP|DYNAMIC)' "$TMP/segments"; then
    fail "$1 is dynamically linked (INTERP or DYNAMIC segment)"
  fi
  if $READELF -d "$1" 2>/dev/null | grep -q 'NEEDED'; then
    fail "$1 needs shared libraries"
  fi
}

check_headers "$ELF"

# Mapping symbols ($a code, $d data, $t Thumb) must be there, or literal pools
# would be read as instructions.
$NM -a --special-syms "$ELF" 2>/dev/null > "$TMP/symbols" || true
# shellcheck disable=SC2016
if ! grep -q -E ' [tTnN] \$a(\.|$)' "$TMP/symbols"; then
  fail "$ELF has no ARM mapping symbols: check the unstripped program"
fi
# shellcheck disable=SC2016
if grep -q -E ' [tTnN] \$t(\.|$)' "$TMP/symbols"; then
  fail "$ELF holds Thumb code (\$t mapping symbols)"
fi

$OBJDUMP -d "$ELF" > "$TMP/listing"
report_code "$TMP/listing" "$ELF"

# libgcc helpers: every one the program holds must be vouched for.
LIBGCC=$(arm-none-eabi-gcc -print-libgcc-file-name 2>/dev/null || true)
if [ -n "$LIBGCC" ] && [ -f "$LIBGCC" ]; then
  if [ -n "${GP2X_CHECK_LIBGCC_SYMBOLS:-}" ] && [ -f "$GP2X_CHECK_LIBGCC_SYMBOLS" ]; then
    cp "$GP2X_CHECK_LIBGCC_SYMBOLS" "$TMP/libgcc-symbols"
  else
    $NM -g --defined-only "$LIBGCC" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u > "$TMP/libgcc-symbols"
  fi
  awk 'NF == 3 && $2 ~ /^[TtWw]$/ { print $3 }' "$TMP/symbols" | sort -u > "$TMP/elf-functions"
  comm -12 "$TMP/libgcc-symbols" "$TMP/elf-functions" > "$TMP/helpers"
  sed -e 's/#.*//' -e 's/[[:space:]]*$//' "$HELPERS_LIST" | awk 'NF { print $1 }' | sort -u > "$TMP/vouched"
  echo "libgcc helpers in the program: $(tr '\n' ' ' < "$TMP/helpers")"
  comm -23 "$TMP/helpers" "$TMP/vouched" | while read -r helper; do
    echo "FAIL: libgcc helper $helper is not vouched for in gp2x/toolchain/libgcc-helpers.txt"
  done > "$TMP/unvouched"
  if [ -s "$TMP/unvouched" ]; then cat "$TMP/unvouched"; FAILED=1; fi
else
  fail "arm-none-eabi-gcc's libgcc.a not found: cannot list the libgcc helpers"
fi

# No C++ runtime: no function or object that Debian's libstdc++ or libsupc++
# defines (streams, containers, operator new, guards...), and nothing of the
# runtime's kind whatever its origin (exceptions, unwinding, RTTI).
: > "$TMP/cxx-library"
for lib in libstdc++.a libsupc++.a; do
  path=$($TARGET-gcc -print-file-name=$lib)
  if [ -f "$path" ]; then
    $NM -g --defined-only "$path" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' >> "$TMP/cxx-library"
  fi
done
sort -u "$TMP/cxx-library" -o "$TMP/cxx-library"
awk 'NF == 3 && $2 ~ /^[TtWwDdBbRrVv]$/ { print $3 }' "$TMP/symbols" | sort -u > "$TMP/elf-defined"
{
  comm -12 "$TMP/cxx-library" "$TMP/elf-defined"
  grep -E '^(__cxa_|__gxx_personality|_Unwind_|__aeabi_unwind_cpp|_ZTI|_ZTS|_ZN10__cxxabiv1)' "$TMP/elf-defined" || true
} | sort -u > "$TMP/cxx"
if [ -s "$TMP/cxx" ]; then
  fail "C++ runtime symbols linked: $(head -5 "$TMP/cxx" | tr '\n' ' ')"
fi

if [ -n "$STRIPPED" ]; then
  check_headers "$STRIPPED"
  $TARGET-objcopy -O binary "$ELF" "$TMP/elf.bin"
  $TARGET-objcopy -O binary "$STRIPPED" "$TMP/stripped.bin"
  if cmp -s "$TMP/elf.bin" "$TMP/stripped.bin"; then
    echo "$STRIPPED: same loadable bytes as $ELF"
  else
    fail "$STRIPPED is not $ELF stripped: their loadable bytes differ"
  fi
  $READELF -h "$ELF" | grep -E 'Entry|Flags' > "$TMP/elf.head"
  $READELF -h "$STRIPPED" | grep -E 'Entry|Flags' > "$TMP/stripped.head"
  if ! cmp -s "$TMP/elf.head" "$TMP/stripped.head"; then
    fail "$STRIPPED and $ELF differ in entry point or flags"
  fi
fi

if [ $FAILED -eq 0 ]; then echo "OK: $ELF"; else echo "FAILED: $ELF"; fi
exit $FAILED
