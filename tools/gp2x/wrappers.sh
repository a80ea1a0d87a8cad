#!/bin/sh
# Writes the console compiler's specs file and the gp2x-* wrappers in BUILD_DIR/bin: Debian's arm-linux-gnueabi compilers in old-ABI mode, static, on the sysroot's uClibc-ng and ARMv4T libgcc alone.
#
# Usage: tools/gp2x/wrappers.sh [BUILD_DIR]   (default: build-gp2x)
#
# The wrappers quote every path: BUILD_DIR may hold spaces. Files are rewritten
# only when their text changes, so what was compiled with them stays valid.
set -eu
cd "$(dirname "$0")/../.."
. tools/gp2x/env.sh
[ -f "$SYSROOT/usr/lib/libc.a" ] || die "no C library in $SYSROOT: run tools/gp2x/libc.sh first"
GCC_INCLUDE=$($TARGET-gcc -print-file-name=include)
CXX_VERSION=$($TARGET-gcc -dumpversion)
CXX_INCLUDE=/usr/$TARGET/include/c++/$CXX_VERSION

# A GCC specs file takes the link over: the sysroot's crt files, its libc and
# the ARMv4T libgcc, its library folder as the only search path (never
# Debian's armel libraries or libstdc++), a static link. Objects of the
# EABI libgcc carry EABI version 5 in their flags; --no-warn-mismatch lets the
# old-ABI program (version 0, taken from crt1.o) link with them. libgcc is
# named -lgcc, found in the one search folder: GCC also hands its specs' libgcc entry
# to its linker plugin, which splits a path at its spaces.
SPECS=$SYSROOT/usr/lib/gp2x.specs
# A path as one word of a specs file (a backslash makes a space, or itself,
# an ordinary character there) and as one word of a shell script.
spec_word() { printf '%s' "$1" | sed 's/[\\ ]/\\&/g'; }
shell_word() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
SPEC_LIB=$(spec_word "$SYSROOT/usr/lib")
mkdir -p "$BIN"
write_if_changed "$SPECS" <<EOF
*startfile:
$SPEC_LIB/crt1.o $SPEC_LIB/crti.o

*endfile:
$SPEC_LIB/crtn.o

*lib:
--start-group %{pthread:-lpthread} -lc --end-group

*libgcc:
-lgcc

*link_libgcc:
-L$SPEC_LIB

*link:
+ -static -nostdlib --no-warn-mismatch -z noexecstack

EOF

C_INCLUDES="-nostdinc -isystem $(shell_word "$GCC_INCLUDE") -isystem $(shell_word "$SYSROOT/usr/include")"
# libstdc++'s headers serve the C++ wrappers of C headers (<cstdio>...) at
# compile time only. The C++ wrappers drive gcc, not g++: gcc compiles .cpp
# files as C++ but never adds -lstdc++ to a link (and the specs leave no
# folder where a libstdc++ could be found anyway).
CXX_INCLUDES="-isystem $(shell_word "$CXX_INCLUDE") -isystem $(shell_word "$CXX_INCLUDE/$TARGET") -isystem $(shell_word "$CXX_INCLUDE/backward")"
# libstdc++'s configuration was written for glibc; the forced header takes
# back what uClibc-ng (1.0.35) lacks, so that <cstdlib> and <ctime> compile.
CXX_CONFIG=$SYSROOT/usr/include/gp2x-cxx-config.h
write_if_changed "$CXX_CONFIG" <<'EOF'
/* Console C++ (made by tools/gp2x/toolchain.sh): libstdc++'s glibc configuration less what uClibc-ng lacks. */
#ifdef __cplusplus
#include <bits/c++config.h>
#undef _GLIBCXX_HAVE_AT_QUICK_EXIT
#undef _GLIBCXX_HAVE_QUICK_EXIT
#undef _GLIBCXX_HAVE_TIMESPEC_GET
#endif
EOF
CXX_FLAGS="-include $(shell_word "$CXX_CONFIG") -fno-exceptions -fno-rtti -fno-threadsafe-statics"

write_wrapper() { # name, driver, extra flags (paths in them already shell words)
  write_if_changed "$BIN/$1" <<EOF
#!/bin/sh
# Console $1 (made by tools/gp2x/toolchain.sh): $2 for the old ARM ABI, static, uClibc-ng and the ARMv4T libgcc only.
exec $2 $ABI_FLAGS -specs=$(shell_word "$SPECS") $3 "\$@"
EOF
  chmod +x "$BIN/$1"
}
write_wrapper gp2x-gcc "$TARGET-gcc" "$CODE_FLAGS $C_INCLUDES -static -no-pie"
write_wrapper gp2x-cc "$TARGET-gcc" "$CODE_FLAGS $C_INCLUDES -static -no-pie"
write_wrapper gp2x-cpp "$TARGET-cpp" "$CODE_FLAGS $C_INCLUDES"
write_wrapper gp2x-g++ "$TARGET-gcc" "$CODE_FLAGS $CXX_INCLUDES $C_INCLUDES $CXX_FLAGS -static -no-pie"
write_wrapper gp2x-c++ "$TARGET-gcc" "$CODE_FLAGS $CXX_INCLUDES $C_INCLUDES $CXX_FLAGS -static -no-pie"
for tool in ar ranlib strip objdump objcopy nm readelf as ld size strings addr2line; do
  write_if_changed "$BIN/gp2x-$tool" <<EOF
#!/bin/sh
# Console $tool (made by tools/gp2x/toolchain.sh): binutils are the same for both ARM ABIs.
exec $TARGET-$tool "\$@"
EOF
  chmod +x "$BIN/gp2x-$tool"
done
