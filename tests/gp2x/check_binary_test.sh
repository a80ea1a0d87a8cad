#!/bin/sh
# Proves that the console binary check bites: small programs, each with one planted fault, must each be refused with the matching message, and the same program without a fault must pass.
#
# Usage: tests/gp2x/check_binary_test.sh BUILD_DIR OUT_DIR
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
BUILD=${1:?usage: check_binary_test.sh BUILD_DIR OUT_DIR}
OUT=${2:?usage: check_binary_test.sh BUILD_DIR OUT_DIR}
CHECK=tools/gp2x/check-binary.sh
TARGET=arm-linux-gnueabi
NM=$TARGET-nm
cc=$BUILD/bin/gp2x-gcc
[ -x "$cc" ] || { echo "no console toolchain in $BUILD: run tools/gp2x/toolchain.sh" >&2; exit 1; }
dir=$OUT
rm -rf "$dir"
mkdir -p "$dir"
failures=0
# Every case reads the same libgcc symbols: list them once.
$NM -g --defined-only "$(arm-none-eabi-gcc -print-libgcc-file-name)" 2>/dev/null |
  awk 'NF == 3 { print $3 }' | sort -u > "$dir/libgcc-symbols"
GP2X_CHECK_LIBGCC_SYMBOLS=$dir/libgcc-symbols
export GP2X_CHECK_LIBGCC_SYMBOLS
# case NAME EXPECTED-MESSAGE ASSEMBLY [LINK-COMMAND]: the assembly goes into
# _start between a first instruction and the exit call.
case_of() {
  name=$1; expected=$2; body=$3; link=${4:-gp2x}
  printf '\t.text\n\t.global _start\n_start:\n\tmov r0, #0\n%s\n\tswi 0x900001\n' "$body" > "$dir/$name.S"
  case $link in
    gp2x) "$cc" -nostdlib -o "$dir/$name" "$dir/$name.S" -lgcc ;;
    eabi) $TARGET-gcc -nostdlib -static -o "$dir/$name" "$dir/$name.S" ;;
    stripped) "$cc" -nostdlib -o "$dir/$name" "$dir/$name.S" && $TARGET-strip "$dir/$name" ;;
    dynamic) printf 'int main(void) { return 0; }\n' > "$dir/$name.c" && $TARGET-gcc -o "$dir/$name" "$dir/$name.c" ;;
  esac
  if sh "$CHECK" "$dir/$name" > "$dir/$name.out" 2>&1; then
    result=passed
  else
    result=refused
  fi
  if [ -z "$expected" ]; then
    if [ $result = passed ]; then echo "self-test: $name passes, as it should"; return; fi
    echo "SELF-TEST FAILED: $name was refused:"; cat "$dir/$name.out"; failures=$((failures + 1)); return
  fi
  if [ $result = refused ] && grep -q -F "$expected" "$dir/$name.out"; then
    echo "self-test: $name refused ($(grep -m1 -F "$expected" "$dir/$name.out" | sed 's/^FAIL: //'))"
  else
    echo "SELF-TEST FAILED: $name was $result without '$expected':"; cat "$dir/$name.out"; failures=$((failures + 1))
  fi
}
case_of clean "" ""
case_of clz "not ARMv4T: clz" "	.arch armv5te
	clz r1, r2"
case_of blx "not ARMv4T: blx" "	.arch armv5te
	blx r3"
case_of ldrd "not ARMv4T: ldrd" "	.arch armv5te
	ldrd r0, r1, [r2]"
case_of strd "not ARMv4T: strd" "	.arch armv5te
	strd r0, r1, [r2]"
case_of pld "not ARMv4T: pld" "	.arch armv5te
	pld [r0]"
case_of bkpt "not ARMv4T: bkpt" "	.arch armv5te
	bkpt 0"
case_of smulbb "not ARMv4T: smulbb" "	.arch armv5te
	smulbb r0, r1, r2"
case_of smlalbb "not ARMv4T: smlalbb" "	.arch armv5te
	smlalbb r0, r1, r2, r3"
case_of qadd "not ARMv4T: qadd" "	.arch armv5te
	qadd r0, r1, r2"
case_of mcrr "coprocessor instruction: mcrr" "	.arch armv5te
	mcrr p15, 0, r0, r1, c0"
case_of ldrex "not ARMv4T: ldrex" "	.arch armv6
	ldrex r0, [r1]"
case_of rev "not ARMv4T: rev" "	.arch armv6
	rev r0, r1"
case_of uxtb "not ARMv4T: uxtb" "	.arch armv6
	uxtb r0, r1"
case_of hint-nop "ARMv6 hint nop" "	.arch armv6k
	nop"
case_of movw "not ARMv4T: movw" "	.arch armv7-a
	movw r0, #1"
case_of dmb "not ARMv4T: dmb" "	.arch armv7-a
	dmb"
case_of vfp "not ARMv4T: vadd" "	.arch armv5te
	.fpu vfp
	vadd.f64 d0, d1, d2"
case_of coprocessor "coprocessor instruction: mrc" "	mrc p15, 0, r0, c0, c0, 0"
case_of undefined "undefined word e7f000f0" "	.inst 0xe7f000f0"
case_of thumb "Thumb code" "	.thumb
	mov r0, r1
	.arm"
case_of new-abi-swi "new-ABI or unknown swi" "	swi 0"
case_of exit-group "system call 248 is not in the console kernel table" "	swi 0x9000f8"
case_of old-stat "system call 18 is not in the console kernel table" "	swi 0x900012"
case_of indirect-syscall "indirect system call" "	swi 0x900071"
case_of private-set-tls "ARM private call" "	swi 0x9f0005"
case_of kernel-helper "kernel user helper" "	mvn r0, #61440
	sub pc, r0, #31"
case_of cxx-runtime "C++ runtime symbols linked: __cxa_begin_catch" "	.global __cxa_begin_catch
__cxa_begin_catch:
	bx lr"
case_of cxx-library "C++ runtime symbols linked: _Znwj" "	.global _Znwj
_Znwj:
	bx lr"
case_of unvouched-helper "libgcc helper __muldc3 is not vouched for" "	bl __muldc3"
case_of eabi-header "EABI version 5" "" eabi
case_of stripped "no ARM mapping symbols" "" stripped
case_of dynamic "dynamically linked" "" dynamic
if [ $failures -ne 0 ]; then
  echo "self-test: $failures cases went wrong"
  exit 1
fi
echo "self-test: every planted fault was refused"
