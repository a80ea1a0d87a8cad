#!/bin/bash
# tools/setup-debian.sh with stand-ins for apt-get, dpkg-query, id and sudo: who installs what, the build's packages from debian/control against the other stages' by name, --play without the tests' or the Debian package's own, and a plain refusal for a user without sudo. Nothing is installed.
# Usage: setup_test.sh SOURCE_DIR OUT_DIR
set -u
SOURCE=$1 OUT=$2
. "$SOURCE/tests/outside/lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"

# A folder of commands that stands for the whole PATH: the script's own
# tools, and stand-ins that log what they are asked to do.
#   $1: the user id that id -u reports; $2: packages apt-get build-dep would
#   install for the game's build (NOLISTS: apt has no package lists and fails);
#   $3: those it would add for the tests (left out with -P nocheck); $4: the
#   packages dpkg-query finds missing (EVERY: all of them); $5: 1 to offer sudo
make_path() { # user build-missing test-missing missing sudo
  local bin="$OUT/bin"
  rm -rf "$bin"
  mkdir -p "$bin"
  local tool
  for tool in sh grep cat sed tr dirname mktemp mkdir rm; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  cat >"$bin/id" <<STUB
#!/bin/sh
[ "\$1" = -u ] && echo $1
STUB
  cat >"$bin/dpkg-query" <<STUB
#!/bin/sh
for package in $4; do
  [ "\$3" = "\$package" ] || [ EVERY = "\$package" ] && { echo "unknown ok not-installed"; exit 1; }
done
echo "install ok installed"
STUB
  # apt-get keeps the debian/control of the source folder build-dep is
  # given, and logs --play's own folder (in TMPDIR) as PLAY/.
  cat >"$bin/apt-get" <<STUB
#!/bin/sh
for last in "\$@"; do :; done
case " \$* " in
  *" build-dep "*) cat "\$last/debian/control" >"$OUT/control-given" ;;
esac
case " \$* " in
  *" -s "*)
    [ "$2" != NOLISTS ] || { echo "E: Unable to locate package libsdl1.2-compat-dev"; exit 100; }
    for package in $2; do echo "Inst \$package (1.0 Debian:12/stable [amd64])"; done
    case " \$* " in
      *" -P nocheck "*) ;;
      *) for package in $3; do echo "Inst \$package (1.0 Debian:12/stable [amd64])"; done ;;
    esac
    exit 0 ;;
esac
echo "apt-get \$*" | sed "s|$OUT/tmp/noughts-play\.[^/]*/|PLAY/|" >>"$OUT/calls"
STUB
  if [ "$5" = 1 ]; then
    cat >"$bin/sudo" <<STUB
#!/bin/sh
echo "sudo \$1" >>"$OUT/calls"
exec "\$@"
STUB
  fi
  chmod +x "$bin"/*
  echo "$bin"
}

run_setup() { # user build-missing test-missing missing sudo [option]
  local bin
  bin=$(make_path "$1" "$2" "$3" "$4" "$5")
  rm -rf "$OUT/calls" "$OUT/control-given" "$OUT/tmp"
  mkdir "$OUT/tmp"
  PATH="$bin" TMPDIR="$OUT/tmp" "$SOURCE/tools/setup-debian.sh" ${6:+"$6"} >"$OUT/stdout" 2>"$OUT/stderr"
  STATUS=$?
  CALLS=$(cat "$OUT/calls" 2>/dev/null)
}

UPDATE="apt-get update -q"
BUILD_DEP="apt-get build-dep -y -q --no-install-recommends $SOURCE/"
PLAY_BUILD_DEP="apt-get build-dep -y -q --no-install-recommends -P nocheck PLAY/"
INSTALL="apt-get install -y -q --no-install-recommends"

# Who runs it, what apt and dpkg find missing, the option; then the status and the apt-get calls expected.
while IFS='|' read -r what user build test missing sudo option status calls; do
  [ -n "$what" ] || continue
  echo "== $what"
  run_setup "$user" "$build" "$test" "$missing" "$sudo" "$option"
  check_eq "$what: status" "$status" "$STATUS"
  check_eq "$what: apt-get calls" "$(eval "echo \"$calls\"" | sed 's/;/\n/g; s/\n$//' | tr -s '\n')" "$CALLS"
done <<'TABLE'
everything present, a user without sudo|1000||||0||0|
root, the build's packages missing|0|cmake|xvfb||0||0|$UPDATE;$BUILD_DEP
root, only the tests' packages missing|0||xvfb||0||0|$UPDATE;$BUILD_DEP
root, only another stage's package missing|0|||qemu-user lintian|0||0|$UPDATE;$INSTALL lintian qemu-user
root, both|0|cmake||debootstrap|0||0|$UPDATE;$BUILD_DEP;$INSTALL debootstrap
a fresh machine without package lists|0|NOLISTS|||0||0|$UPDATE;$BUILD_DEP
a user with sudo|1000|cmake|||1||0|sudo apt-get;$UPDATE;sudo apt-get;$BUILD_DEP
--play: the build's packages without the tests'|0|cmake|xvfb|qemu-user|0|--play|0|$UPDATE;$PLAY_BUILD_DEP
--play: only the tests' and other stages' missing, nothing to do|0||xvfb|qemu-user|0|--play|0|
an unknown option|0|cmake|||0|--everything|2|
TABLE
check_eq "the usage for an unknown option" "usage: tools/setup-debian.sh [--play]" "$(cat "$OUT/stderr")"

echo "== a user without sudo: what is missing and how to proceed, status 1"
run_setup 1000 "cmake libsdl1.2-compat-dev" "" "debootstrap" 0
check_eq "status without root or sudo" 1 "$STATUS"
check_eq "nothing run without root or sudo" "" "$CALLS"
check_eq "nothing on stdout without root or sudo" "" "$(cat "$OUT/stdout")"
message=$(cat "$OUT/stderr")
check_match "the missing packages are named" ".*these Debian packages are missing: cmake libsdl1.2-compat-dev debootstrap
.*" "$message"
check_match "run as root is offered" ".*run this script as root.*" "$message"
check_match "the install commands are given" ".*
  apt-get build-dep $SOURCE/
  apt-get install debootstrap
.*" "$message"
if grep -q "not found" "$OUT/stderr"; then
  fail "the shell's own complaint reached the user: $message"
fi
run_setup 1000 "cmake" "" "" 0 --play
check_match "--play's refusal keeps --play and names the packages" ".*su -c 'tools/setup-debian.sh --play'.*
  apt-get install --no-install-recommends cmake
.*" "$(cat "$OUT/stderr")"
run_setup 1000 NOLISTS "" "" 0 --play
check_match "--play's refusal without package lists asks for them first" ".*
  apt-get update
then run the command again." "$(cat "$OUT/stderr")"

echo "== one list: debian/control's Build-Depends, the tests' marked <!nocheck>, no other stage naming them again"
# The relations in a control file's Build-Depends, one a line, spaces squeezed.
build_depends() { # control
  awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[^ \t]/ && !/^Build-Depends/ { on = 0 }
    on { print }' "$1" | tr ',' '\n' | awk 'NF { $1 = $1; print }'
}
# The names in Build-Depends, each with "test" when only the test suite needs it.
BUILD_DEPENDS=$(build_depends "$SOURCE/debian/control" | awk '{ print $1, (/<!nocheck>/ ? "test" : "build") }')
for package in debhelper-compat cmake pkg-config libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev; do
  check_eq "the game's build needs $package, with or without tests" "$package build" \
    "$(grep "^$package " <<<"$BUILD_DEPENDS")"
done
for package in libgtest-dev libsdl2-dev xvfb xdotool x11-utils imagemagick clang-14 fonts-dejavu-core libfreetype-dev; do
  check_eq "$package is the tests' alone (<!nocheck>)" "$package test" "$(grep "^$package " <<<"$BUILD_DEPENDS")"
done
run_setup 0 "" "" EVERY 0
EXTRA=$(sed -n "s/^$INSTALL //p" <<<"$CALLS" | tr ' ' '\n' | sort)
check_eq "the other stages' list names each package once" "$(uniq <<<"$EXTRA")" "$EXTRA"
check_eq "packages named both in Build-Depends and by the set-up" "" \
  "$(comm -12 <(echo "$EXTRA") <(cut -d' ' -f1 <<<"$BUILD_DEPENDS" | sort))"
for needed in lintian debootstrap qemu-user gcc-arm-none-eabi; do
  grep -q -x -F "$needed" <<<"$EXTRA" || fail "the test command's set-up lacks $needed"
done

echo "== --play: debian/control's list without debhelper, which only the package's build uses"
run_setup 0 "cmake" "" "" 0
check_eq "the test command's set-up reads the source's own debian/control" "$(cat "$SOURCE/debian/control")" \
  "$(cat "$OUT/control-given" 2>/dev/null)"
run_setup 0 "cmake" "" "" 0 --play
check_eq "--play's Build-Depends: the source's without debhelper-compat, the rest as it stands" \
  "$(build_depends "$SOURCE/debian/control" | grep -v '^debhelper-compat ')" \
  "$(build_depends "$OUT/control-given" 2>/dev/null)"
check_eq "--play's copy of debian/control: the same but for that one relation" \
  "$(grep -v -E '^Build-Depends:|^ ' "$SOURCE/debian/control")" \
  "$(grep -v -E '^Build-Depends:|^ ' "$OUT/control-given" 2>/dev/null)"
check_eq "--play's folder is gone after the run" "" "$(ls -A "$OUT/tmp")"

finish
