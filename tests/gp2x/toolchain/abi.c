/* The console toolchain's headers must describe the old ARM ABI and only the calls the console's kernel has: this file must compile. */
#include <asm/unistd.h>
#include <sys/syscall.h>
#if defined(__ARM_EABI__) || __NR_SYSCALL_BASE != 0x900000 || __NR_exit != 0x900001
#error not the old ARM ABI
#endif
#if defined(__NR_exit_group) || defined(__NR_futex) || defined(__NR_set_tid_address) || defined(__NR_clock_gettime) || defined(__NR_waitpid) || defined(__NR_socket) || defined(__ARM_NR_set_tls)
#error the headers name a call missing from the console kernel
#endif
int abi_ok;
