#!/bin/bash
# tools/setup-debian.sh with stand-ins for dpkg-query, id, sudo and apt-get: who installs what, the play list against the test command's, and a plain refusal for a user without sudo. Nothing is installed.
# Usage: setup_test.sh SOURCE_DIR OUT_DIR
set -u
SOURCE=$1 OUT=$2
. "$SOURCE/tests/outside/lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"

# A folder of commands that stands for the whole PATH: the script's own
# tools, and stand-ins that log what they are asked to do.
#   $1: the user id that id -u reports; $2: packages dpkg-query finds missing
#   (EVERY: all of them, as on a fresh machine); $3: 1 to offer sudo
make_path() { # user missing sudo
  local bin="$OUT/bin-$1-$3-${2// /_}"
  rm -rf "$bin"
  mkdir -p "$bin"
  local tool
  for tool in sh grep cat; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  cat >"$bin/id" <<STUB
#!/bin/sh
[ "\$1" = -u ] && echo $1
STUB
  cat >"$bin/dpkg-query" <<STUB
#!/bin/sh
for package in $2; do
  [ "\$3" = "\$package" ] || [ EVERY = "\$package" ] && { echo "unknown ok not-installed"; exit 1; }
done
echo "install ok installed"
STUB
  cat >"$bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >>"$OUT/calls"
STUB
  if [ "$3" = 1 ]; then
    cat >"$bin/sudo" <<STUB
#!/bin/sh
echo "sudo \$1" >>"$OUT/calls"
exec "\$@"
STUB
  fi
  chmod +x "$bin"/*
  echo "$bin"
}

run_setup() { # user missing sudo [option]
  local bin
  bin=$(make_path "$1" "$2" "$3")
  rm -f "$OUT/calls"
  PATH="$bin" "$SOURCE/tools/setup-debian.sh" ${4:+"$4"} >"$OUT/stdout" 2>"$OUT/stderr"
  STATUS=$?
  CALLS=$(cat "$OUT/calls" 2>/dev/null)
}

echo "== everything present: nothing to do, whoever runs it"
run_setup 1000 "" 0
check_eq "status with nothing missing" 0 "$STATUS"
check_eq "nothing installed when nothing is missing" "" "$CALLS"
check_eq "nothing said when nothing is missing" "" "$(cat "$OUT/stdout" "$OUT/stderr")"

echo "== root: apt-get installs what is missing"
run_setup 0 "xdotool qemu-user" 0
check_eq "status as root" 0 "$STATUS"
check_eq "root installs the missing packages" "apt-get update -q
apt-get install -y -q --no-install-recommends xdotool qemu-user" "$CALLS"

echo "== a user with sudo: the same through sudo"
run_setup 1000 "cmake" 1
check_eq "status with sudo" 0 "$STATUS"
check_eq "a user installs through sudo" "sudo apt-get
apt-get update -q
sudo apt-get
apt-get install -y -q --no-install-recommends cmake" "$CALLS"

echo "== a user without sudo: what is missing and how to proceed, status 1"
run_setup 1000 "cmake xvfb" 0
check_eq "status without root or sudo" 1 "$STATUS"
check_eq "nothing run without root or sudo" "" "$CALLS"
check_eq "nothing on stdout without root or sudo" "" "$(cat "$OUT/stdout")"
message=$(cat "$OUT/stderr")
check_match "the missing packages are named" ".*these Debian packages are missing: cmake xvfb
.*" "$message"
check_match "run as root is offered" ".*run this script as root.*" "$message"
check_match "the install command is given" ".*
  apt-get install cmake xvfb
.*" "$message"
if grep -q "not found" "$OUT/stderr"; then
  fail "the shell's own complaint reached the user: $message"
fi

echo "== --play as root: only the missing packages of the play list"
run_setup 0 "cmake xvfb" 0 --play
check_eq "status of --play" 0 "$STATUS"
check_eq "--play installs what playing needs, not the test command's tools" "apt-get update -q
apt-get install -y -q --no-install-recommends cmake" "$CALLS"

echo "== a fresh machine: the play list is a short part of the test command's"
run_setup 0 EVERY 0 --play
PLAY=$(sed -n 's/^apt-get install -y -q --no-install-recommends //p' <<<"$CALLS" | tr ' ' '\n' | sort)
run_setup 0 EVERY 0
FULL=$(sed -n 's/^apt-get install -y -q --no-install-recommends //p' <<<"$CALLS" | tr ' ' '\n' | sort)
check_eq "the test command's list names each package once" "$(uniq <<<"$FULL")" "$FULL"
check_eq "the play list names each package once" "$(uniq <<<"$PLAY")" "$PLAY"
check_eq "every package of the play list is in the test command's" "" "$(comm -23 <(echo "$PLAY") <(echo "$FULL"))"
# What building and starting the game needs (the plain configure's
# requirements and the compiler; shell/CMakeLists.txt, README).
for needed in cmake pkg-config libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev; do
  grep -q -x -F "$needed" <<<"$PLAY" || fail "the play list lacks $needed"
done
grep -q -x -e g++ -e build-essential <<<"$PLAY" || fail "the play list has no C++ compiler"
# The heavy tools of the tests, the ARM builds and the package checks stay out.
for unwanted in libgtest-dev valgrind xvfb qemu-user gdb-multiarch g++-arm-linux-gnueabi gcc-arm-none-eabi \
  uclibc-source imagemagick lintian; do
  grep -q -x -F "$unwanted" <<<"$FULL" || fail "the test command's list lacks $unwanted"
  grep -q -x -F "$unwanted" <<<"$PLAY" && fail "the play list installs the tests' $unwanted"
done

echo "== --play for a user without sudo: the refusal names the play command"
run_setup 1000 "cmake" 0 --play
check_eq "status of --play without root or sudo" 1 "$STATUS"
check_match "the command to run again as root keeps --play" ".*su -c 'tools/setup-debian.sh --play'.*" \
  "$(cat "$OUT/stderr")"

echo "== an unknown option: the usage, status 2, nothing installed"
run_setup 0 "cmake" 0 --everything
check_eq "status of an unknown option" 2 "$STATUS"
check_eq "nothing installed for an unknown option" "" "$CALLS"
check_eq "the usage is given" "usage: tools/setup-debian.sh [--play]" "$(cat "$OUT/stderr")"

finish
