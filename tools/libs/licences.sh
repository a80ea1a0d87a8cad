# What the console's, Windows' and the browser's builds share in their licence folders: the libraries' licence texts and the note's words on where their sources are.
# shellcheck shell=sh
#
# Sourced, never run, after tools/lib.sh: `. tools/libs/licences.sh`.

# Copies the licence texts of the libraries tools/libs/build.sh built into
# BUILD_DIR (zlib, libpng, SDL, SDL_mixer, and the target's own further ones,
# each given as NAME:SOURCE_FOLDER:LICENCE_FILE), from their unpacked sources
# in BUILD_DIR/src, into LICENCES_DIR/NAME: each upstream licence file with
# Debian's debian/copyright, which names every holder and licence of the
# package. Writes only what changed, so a rebuild reuses the zip.
keep_library_licences() { # build-dir licences-dir [name:folder:file...]
  _kl_build=$1
  _kl_licences=$2
  shift 2
  for _kl_entry in zlib:zlib:LICENSE libpng:libpng:LICENSE SDL:sdl:COPYING SDL_mixer:mixer:COPYING "$@"; do
    _kl_name=${_kl_entry%%:*}
    _kl_rest=${_kl_entry#*:}
    _kl_dir=$_kl_build/src/${_kl_rest%%:*}
    [ -d "$_kl_dir" ] || die "no unpacked source $_kl_dir to take $_kl_name's licence from: rebuild it (rm $_kl_build/prefix/.stamp-*)"
    mkdir -p "$_kl_licences/$_kl_name"
    for _kl_file in "${_kl_rest#*:}" debian/copyright; do
      [ -s "$_kl_dir/$_kl_file" ] || die "$_kl_name's source has no $_kl_file to take its licence from"
      write_if_changed "$_kl_licences/$_kl_name/${_kl_file##*/}" < "$_kl_dir/$_kl_file"
    done
  done
}

# The note's paragraph on the game's own source: the release's tarball of the
# commit the note names above, released beside the zip with WHAT.
print_game_source() { # version what
  cat <<EOF
The game's source: noughts-$1.tar.xz, the Noughts source tree at the
commit above (made by tools/release.sh with git archive), released beside
this zip with $2.
EOF
}

# The note's paragraph on PROGRAM (its file name): one statically linked
# program, and where its licences are.
print_linked_program() { # program
  cat <<EOF
$1 is one statically linked program: the game's own code (the zlib
licence, noughts/LICENSE) and the libraries above, each under its own
licence, whose texts are in the folders beside this note (the upstream
licence file and Debian's copyright file of each package).
EOF
}

# The note's first place to get the sources: Debian's, by the versions and
# checksums the note names.
print_debian_sources() {
  cat <<'EOF'
Where to get the sources
  - The Debian source packages named above, at exactly those versions (the
    checksum of each .dsc is given, so the very files can be told apart):
    Debian's archive (with a deb-src line for Debian 12, "bookworm":
    apt-get source PACKAGE=VERSION), and for every version Debian ever
    published, snapshot.debian.org (https://snapshot.debian.org/package/
    PACKAGE/VERSION/, the version without its "1:" epoch).
EOF
}
