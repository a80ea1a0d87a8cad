# The console kernel's system-call table (Linux 2.4.25/2.4.26, old ARM ABI), sourced by the console build's scripts.
#
# A call is `swi 0x900000 + n`. Of 0..347 the kernel leaves these out; every
# other number below 239 is implemented, nothing from 239 on is. The ARM
# private calls (0x9f0000 + n: cacheflush, set_tls...) are not counted as usable.
CONSOLE_MISSING_SYSCALLS="0 7 17-18 28 31-32 35 44 48 53 56 58-59 68-69 84 98 101 109-110 112 123 137 166 188-189 222-223 226-237 239-347"
CONSOLE_SYSCALL_LIMIT=347

# console_has_syscall N: true when the console's kernel implements call number N.
console_has_syscall() {
  [ "$1" -ge 0 ] && [ "$1" -le "$CONSOLE_SYSCALL_LIMIT" ] || return 1
  for range in $CONSOLE_MISSING_SYSCALLS; do
    lo=${range%-*}
    hi=${range#*-}
    if [ "$1" -ge "$lo" ] && [ "$1" -le "$hi" ]; then
      return 1
    fi
  done
  return 0
}
