#!/bin/sh
# Holds the game's own code (rules/ and shell/) to C++98 without the C++ runtime library: every file compiles with -std=c++98 -pedantic-errors -fno-exceptions -fno-rtti, includes only C-style headers, and its objects need nothing from libstdc++.
# Usage: cxx98_check.sh SOURCE_DIR WORK_DIR NM CXX [FLAG...]
#   FLAG...  what the compiler needs besides: SDL's include folders, a sysroot
set -u
SOURCE=$1 WORK=$2 NM=$3 CXX=$4
shift 4
FLAGS="-std=c++98 -pedantic-errors -fno-exceptions -fno-rtti -Wall -Wextra"
INCLUDES="-I$SOURCE/rules -I$SOURCE/shell"
FAILURES=0
fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}
rm -rf "$WORK"
mkdir -p "$WORK"

# The flags must refuse what came after C++98, or passing proves nothing.
printf 'int* p = nullptr;\n' >"$WORK/newer.cpp"
# shellcheck disable=SC2086
if "$CXX" $FLAGS "$@" -fsyntax-only "$WORK/newer.cpp" 2>/dev/null; then
  fail "the compiler accepted nullptr under $FLAGS"
fi

# What of an object's undefined symbols comes from libstdc++: operator new and
# delete, the exception and static-guard helpers, anything of namespace std.
# Fails when nm cannot read the object: an empty list must mean nothing needed.
runtime_symbols() { # object
  undefined=$("$NM" -u "$1") || return 1
  printf '%s\n' "$undefined" | grep -E ' (_Znw|_Zna|_Zdl|_Zda|__cxa_|__gxx_personality|_ZSt|_ZNSt|_ZTV|_ZTI)' || true
}

# And nm must find the runtime in an object that needs it, or passing proves
# nothing.
printf 'int* make() { return new int; }\n' >"$WORK/runtime.cpp"
# shellcheck disable=SC2086
if ! "$CXX" $FLAGS "$@" -c "$WORK/runtime.cpp" -o "$WORK/runtime.o"; then
  fail "the compiler could not build a C++98 object that calls operator new"
elif ! needed=$(runtime_symbols "$WORK/runtime.o"); then
  fail "$NM could not read the undefined symbols of an object that calls operator new"
elif [ -z "$needed" ]; then
  fail "$NM found no C++ runtime symbol in an object that calls operator new"
fi

count=0
for file in "$SOURCE"/rules/*.h "$SOURCE"/rules/*.cpp "$SOURCE"/shell/*.h "$SOURCE"/shell/*.cpp; do
  [ -f "$file" ] || { fail "no file matches $file"; continue; }
  count=$((count + 1))
  name=${file#"$SOURCE"/}
  # C++ library headers have no .h: <cstdio>, <vector>, <string>...
  if grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>.]*>' "$file"; then
    fail "$name includes a C++ library header; use the C header (<stdio.h>, <string.h>...)"
  fi
  if grep -n 'std::' "$file"; then
    fail "$name uses the C++ standard library"
  fi
  case $file in
    *.h)
      # shellcheck disable=SC2086
      "$CXX" $FLAGS $INCLUDES "$@" -x c++ -fsyntax-only "$file" || fail "$name does not compile as C++98"
      ;;
    *.cpp)
      object="$WORK/$(echo "$name" | tr / _).o"
      # shellcheck disable=SC2086
      if "$CXX" $FLAGS $INCLUDES "$@" -c "$file" -o "$object"; then
        if ! needed=$(runtime_symbols "$object"); then
          fail "$NM could not read the undefined symbols of $name's object"
        elif [ -n "$needed" ]; then
          fail "$name needs the C++ runtime library: $needed"
        fi
      else
        fail "$name does not compile as C++98"
      fi
      ;;
  esac
done

[ "$count" -gt 0 ] || fail "no game sources found under $SOURCE"
if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES check(s) failed" >&2
  exit 1
fi
echo "all $count files of rules/ and shell/ are C++98 without the C++ runtime library"
