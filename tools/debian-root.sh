# A fresh minbase Debian 12 root, made once with debootstrap from the machine's own mirror and copied for each use: what the deb stage's fresh install, the ARM packages' stage and tools/fresh-root-test.sh share.
# shellcheck shell=bash
#
# Sourced, never run, after tools/lib.sh, by a script running as root:
#   root_begin BASE       BASE/pristine made once (debootstrap, then the
#                         machine's bookworm suites and apt update; the .done
#                         files mark each step complete) and kept
#   root_copy WORK        a new copy of the pristine root in WORK, with the
#                         machine's resolv.conf and apt's kept packages
#   root_copy_bare WORK   the same without apt's kept packages, for a root
#                         whose apt cache is a folder of its own, bound in
#                         with root_mount (the ARM packages' stage)
#   root_mount TYPE SOURCE TARGET
#                         a mount (proc, sysfs, devpts, tmpfs, bind or rbind)
#                         that root_unmount_all takes down again
#   root_overlay LOWER TARGET
#                         LOWER seen at TARGET, what is written there kept
#                         apart (TARGET.upper); a copy (cp -a) where the
#                         filesystem has no overlay
#   root_overlay_remove TARGET
#                         TARGET unmounted and removed with what was written
#   root_unmount_all      every mount made so far, innermost first
#   root_remove DIR       rm -rf, refused while anything is mounted inside
#   root_keep_archives WORK
#                         what apt fetched in WORK, kept in BASE/archives
# The caller's EXIT trap must call root_unmount_all.

ROOT_BASE=""
ROOT_MOUNTS=""

# The machine's own Debian 12 mirror and suites, from its apt sources (one-line
# and deb822), as "URI SUITE" lines: the root gets the same archive.
root_machine_suites() {
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
                         print $i, $(i + 1) }'
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'function flush() { if (types ~ /(^| )deb( |$)/) { n = split(uris, u, " "); m = split(suites, s, " ");
                                for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j] }
                              types = uris = suites = "" }
           /^[ \t]*$/ { flush(); next }
           /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
           /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
           /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
           END { flush() }' "$file"
    done
  } | awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u
}

root_mount() { # type source target
  mkdir -p "$3"
  case $1 in
    bind | rbind) mount "--$1" "$2" "$3" ;;
    *) mount -t "$1" "$2" "$3" ;;
  esac
  ROOT_MOUNTS="$3 $ROOT_MOUNTS"
}

root_overlay() { # lower target
  root_overlay_remove "$2"
  mkdir -p "$2" "$2.upper" "$2.work"
  if mount -t overlay overlay -o "lowerdir=$1,upperdir=$2.upper,workdir=$2.work" "$2" 2>/dev/null; then
    ROOT_MOUNTS="$2 $ROOT_MOUNTS"
  else
    rmdir "$2"
    cp -a "$1" "$2"
  fi
}

root_overlay_remove() { # target
  if grep -q -F " $1 overlay " /proc/mounts; then
    umount "$1" || die "could not unmount the overlay at $1"
  fi
  root_remove "$1"
  rm -rf --one-file-system "$1.upper" "$1.work"
}

root_unmount_all() {
  local mount
  for mount in $ROOT_MOUNTS; do
    # An rbind carries the mounts beneath it: -R takes them down with it.
    umount -R "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
  done
  ROOT_MOUNTS=""
}

# A folder to delete must have nothing mounted inside: rm would follow a bind
# mount of /dev into the machine's own.
root_remove() {
  if grep -q -F " $1/" /proc/mounts; then
    die "$1 still has something mounted inside; not removing it"
  fi
  rm -rf --one-file-system "$1"
}

root_begin() { # base
  ROOT_BASE=$1
  local pristine=$ROOT_BASE/pristine suites mirror
  mkdir -p "$ROOT_BASE/archives"
  echo "== the fresh root: debootstrap --variant=minbase bookworm, made once"
  suites=$(root_machine_suites)
  mirror=$(echo "$suites" | awk '$2 == "bookworm" { print $1; exit }')
  [ -n "$mirror" ] || die "the machine's apt sources name no bookworm mirror"
  if [ ! -f "$ROOT_BASE/debootstrap.done" ]; then
    root_remove "$pristine"
    rm -f "$ROOT_BASE/pristine.done"
    echo "   from $mirror (a few minutes, once)"
    debootstrap --variant=minbase bookworm "$pristine" "$mirror" >"$ROOT_BASE/debootstrap.log" 2>&1 ||
      die "debootstrap failed (see $ROOT_BASE/debootstrap.log)"
    touch "$ROOT_BASE/debootstrap.done"
  fi
  if [ ! -f "$ROOT_BASE/pristine.done" ]; then
    echo "$suites" | awk '{ print "deb", $1, $2, "main" }' >"$pristine/etc/apt/sources.list"
    cp /etc/resolv.conf "$pristine/etc/resolv.conf"
    root_mount proc proc "$pristine/proc"
    root_mount bind /dev "$pristine/dev"
    chroot "$pristine" apt-get update -q >"$ROOT_BASE/update.log" 2>&1 ||
      die "apt-get update in the root failed (see $ROOT_BASE/update.log)"
    root_unmount_all
    touch "$ROOT_BASE/pristine.done"
  fi
}

root_copy_bare() { # work
  root_remove "$1"
  cp -a "$ROOT_BASE/pristine" "$1"
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}

root_copy() { # work
  root_copy_bare "$1"
  cp "$ROOT_BASE"/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true
}

root_keep_archives() { # work
  cp -n "$1"/var/cache/apt/archives/*.deb "$ROOT_BASE/archives/" 2>/dev/null || true
}
