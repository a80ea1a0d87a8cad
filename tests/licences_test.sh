#!/bin/bash
# Every file of the source tree is under the licence debian/copyright gives it: Debian's licensecheck reads each file's own notice, and the check holds it against the last Files stanza that matches; then the same check on copies with planted faults.
# Usage: licences_test.sh SOURCE_DIR OUT_DIR
set -u
SOURCE=$1 OUT=$2
. "$SOURCE/tests/outside/lib.sh"

# The tree's files, relative to it: git's list in a checkout; otherwise (the
# Debian package's build, from its source package) every file but the build's.
tree_files() { # dir
  if [ -e "$1/.git" ]; then
    git -C "$1" ls-files
  else
    (cd "$1" && find . \( -name '.git' -o -path './build*' -o -path './obj-*' -o -path ./debian/noughts \
      -o -path ./debian/.debhelper -o -path ./debian/tmp \) -prune -o -type f -print | sed 's|^\./||' | LC_ALL=C sort)
  fi
}

# licensecheck's name for a licence, as debian/copyright's short name.
short_name() {
  case $1 in
    "zlib License") echo Zlib ;;
    "FSF All Permissive License") echo FSFAP ;;
    "GNU Lesser General Public License v2.1 or later") echo LGPL-2.1+ ;;
    *) echo "$1" ;;
  esac
}

# Prints one line for each disagreement between DIR's files and its
# debian/copyright; nothing when they agree.
licence_faults() { # dir
  local dir=$1 copyright=$1/debian/copyright
  local -a patterns=() licences=()
  local -A texts=()
  local files="" licence="" line pattern
  local -a list
  # The Files stanzas in order (the last that matches a file is its own) and
  # the licences whose text the file holds (a License paragraph's body).
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "Files: "*) files=${line#Files: } ;;
      "License: "*)
        licence=${line#License: }
        if [ -n "$files" ]; then
          # read, not word splitting: the patterns are no globs of this folder.
          read -ra list <<<"$files"
          for pattern in "${list[@]}"; do
            patterns+=("$pattern")
            licences+=("$licence")
          done
        fi
        ;;
      " "*)
        # A licence's text, or more patterns of a Files field.
        if [ -n "$licence" ]; then
          texts[$licence]=1
        elif [ -n "$files" ]; then
          files="$files $line"
        fi
        ;;
      "") files="" licence="" ;;
    esac
  done <"$copyright"
  local i
  for licence in $(printf '%s\n' "${licences[@]}" | sort -u); do
    [ -n "${texts[$licence]:-}" ] || echo "debian/copyright: no text of the licence $licence"
  done

  local -a used=()
  local file verdict stanza name
  while IFS=$'\t' read -r file verdict; do
    file=${file#"$dir"/}
    [ "$file" != debian/copyright ] || continue # it holds every licence's text
    stanza=""
    for i in "${!patterns[@]}"; do
      # Glob matching as the format has it: * crosses folders.
      # shellcheck disable=SC2053
      if [[ $file == ${patterns[$i]} ]]; then
        stanza=${licences[$i]}
        used[i]=1
      fi
    done
    if [ -z "$stanza" ]; then
      echo "$file: no Files stanza of debian/copyright covers it"
    elif [ "$verdict" = UNKNOWN ]; then
      # A file without a notice of its own is under the project's licence,
      # the root's LICENSE.
      [ "$stanza" = Zlib ] || echo "$file: debian/copyright gives it $stanza, but it carries no notice of it"
    else
      name=$(short_name "$verdict")
      [ "$name" = "$stanza" ] ||
        echo "$file: its notice is of $name (licensecheck: $verdict), but debian/copyright gives it $stanza"
    fi
  done < <(tree_files "$dir" | sed "s|^|$dir/|" | tr '\n' '\0' | xargs -0 licensecheck --check '.*' --machine)
  for i in "${!patterns[@]}"; do
    [ -n "${used[i]:-}" ] || echo "debian/copyright: Files: ${patterns[$i]} matches no file"
  done
}

faults=$(licence_faults "$SOURCE")
[ -z "$faults" ] || fail "the tree's licences disagree with debian/copyright:"$'\n'"$faults"

# Planted faults, each in a copy of the tree: the check must find it and say so.
plant() { # name
  rm -rf "${OUT:?}/$1"
  mkdir -p "$OUT/$1"
  tree_files "$SOURCE" | tar -C "$SOURCE" -cf - -T - | tar -C "$OUT/$1" -xf -
}
caught() { # name message
  local got
  got=$(licence_faults "$OUT/$1")
  [[ $got == *"$2"* ]] || fail "planted fault $1: the check said '$got', not '$2'"
}
mkdir -p "$OUT"
plant gpl-notice
printf '%s\n' '// This program is free software; you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation; either version 2 of the License, or (at your option) any later version.' >>"$OUT/gpl-notice/shell/loop.cpp"
caught gpl-notice "shell/loop.cpp: its notice is of GNU General Public License v2.0 or later (licensecheck: GNU General Public License v2.0 or later), but debian/copyright gives it Zlib"
plant no-uclibc-stanza
sed -i 's|^Files: gp2x/patches/uclibc/\*$|Files: gp2x/patches/uclibc-ng/*|' "$OUT/no-uclibc-stanza/debian/copyright"
caught no-uclibc-stanza "gp2x/patches/uclibc/02-old-abi-clone.patch: its notice is of LGPL-2.1+ (licensecheck: GNU Lesser General Public License v2.1 or later), but debian/copyright gives it Zlib"
caught no-uclibc-stanza "debian/copyright: Files: gp2x/patches/uclibc-ng/* matches no file"
plant no-notice
sed -i '/^License: LGPL-2.1+, as SDL 1.2/,/^$/d' "$OUT/no-notice/gp2x/patches/sdl/03-fbcon-no-mouse.patch"
caught no-notice "gp2x/patches/sdl/03-fbcon-no-mouse.patch: debian/copyright gives it LGPL-2.1+, but it carries no notice of it"
plant no-text
sed -i '/^License: LGPL-2.1+$/{N;/\n /d}' "$OUT/no-text/debian/copyright"
sed -i '/^License: LGPL-2.1+$/,/^$/{/^ /d}' "$OUT/no-text/debian/copyright"
caught no-text "debian/copyright: no text of the licence LGPL-2.1+"
finish
