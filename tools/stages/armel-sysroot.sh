#!/bin/sh
# Builds the ARM (armel) sysroot for the cross build: SDL 1.2, SDL_image, SDL_mixer and their dependencies, unpacked from Debian's armel packages.
#
# Usage: tools/stages/armel-sysroot.sh [SYSROOT_DIR]   (default: build-armel/sysroot)
#
# Multiarch installation of the armel SDL packages does not work on this host
# (the security archive carries no armel, and the host's own libraries are newer),
# so apt runs under a private configuration instead: armel only, an empty dpkg
# status file, download only. The downloaded packages are unpacked with
# dpkg-deb -x; nothing is installed on the host. A stamp records the package list,
# so a rerun with the same list does nothing.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
ROOT=$(pwd)

SYSROOT=${1:-$ROOT/build-armel/sysroot}
case $SYSROOT in /*) ;; *) SYSROOT=$ROOT/$SYSROOT ;; esac
APTDIR=$(dirname "$SYSROOT")/sysroot-apt

# The libraries the game links, and the C++ runtime the programs run with.
PACKAGES="libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libstdc++6"
SKIP="libllvm[0-9]+|libz3-4|libgl1-mesa-dri|libicu[0-9]+|libxml2|timgm6mb-soundfont|python3.*|libpython3.*|dpkg|tar|libglib2.0-(bin|data|dev-bin)|xkb-data|libasan[0-9]+|libubsan[0-9]+|pkgconf|pkgconf-bin|pkg-config|libsensors.*|libdrm-(amdgpu|nouveau|radeon)1|libedit2|libelf1"

STAMP=$SYSROOT/.noughts-sysroot
WANT="armel: $(echo $PACKAGES) skip: $SKIP"
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
  echo "armel sysroot up to date: $SYSROOT"
  exit 0
fi
# The folder is emptied below, so it must be this script's: made by it (its
# mark, or the stamp of a run from before the mark), or new or empty. An
# argument naming another folder (build-armel, the whole cross build) stops here.
MARK=.noughts-armel-sysroot
if [ -f "$STAMP" ]; then
  : > "$SYSROOT/$MARK"
fi
claim_folder "$SYSROOT" "$MARK" SYSROOT_DIR

# The machine's own package sources (`private_apt` in tools/lib.sh). The security suite
# has no armel and apt only notes that it skips it.
private_apt "$APTDIR" machine \
  'APT::Architecture "armel";' \
  'APT::Architectures { "armel"; };' \
  'APT::Install-Recommends "false";' \
  'APT::Install-Suggests "false";' \
  'APT::Get::Download-Only "true";'
export APT_CONFIG="$APTDIR/apt.conf"

echo "== resolving armel packages"
apt-get -q update
# Resolve the dependency closure as if installing on an empty armel system,
# then fetch it without the packages that neither compiling nor running the
# game needs (GPU drivers and their compiler, Python, a sound font, tools).
# shellcheck disable=SC2086
LIST=$(apt-get -s install $PACKAGES | awk '$1 == "Inst" { print $2 }' | grep -v -x -E "$SKIP" || true)
[ -n "$LIST" ] || die "apt resolved no packages"

echo "== downloading $(echo "$LIST" | wc -l) armel packages into $APTDIR/debs"
rm -rf "$APTDIR/debs"
mkdir -p "$APTDIR/debs"
# shellcheck disable=SC2086
(cd "$APTDIR/debs" && apt-get -q download $LIST)

echo "== unpacking into $SYSROOT"
rm -rf "$SYSROOT"
claim_folder "$SYSROOT" "$MARK" SYSROOT_DIR
for deb in "$APTDIR"/debs/*.deb; do
  dpkg-deb -x "$deb" "$SYSROOT"
done

# Absolute symbolic links (libfoo.so -> /lib/arm-linux-gnueabi/libfoo.so.1)
# would point into the host; make them relative to the sysroot.
find "$SYSROOT" -type l | while read -r link; do
  target=$(readlink "$link")
  case $target in
    /*)
      dir=$(dirname "${link#"$SYSROOT"}")
      if [ "$dir" = / ]; then up=.; else up=$(echo "$dir" | sed -e 's|/[^/]*|../|g' -e 's|/$||'); fi
      ln -sfn "$up$target" "$link"
      ;;
  esac
done

echo "$WANT" > "$STAMP"
echo "armel sysroot ready: $SYSROOT ($(ls "$APTDIR"/debs/*.deb | wc -l) packages)"
