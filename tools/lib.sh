# What the project's scripts share: stopping with a message, needed tools, a folder of the script's own, writing a file only when it changed, a zip with the same bytes each time, parallel jobs, the private apt configuration, the patch step, a build folder without spaces, the commit a build names, planted faults and their kept proof.
# shellcheck shell=sh
#
# Sourced, never run: `. tools/lib.sh` from the source tree's root, as every
# script does after its `cd`. Plain POSIX sh, so the scripts under sh and
# under bash share it.

# The name messages start with: the running script's, without its folder and ".sh".
NOUGHTS_SCRIPT=${NOUGHTS_SCRIPT:-${0##*/}}
NOUGHTS_SCRIPT=${NOUGHTS_SCRIPT%.sh}

# Stops the script with status 1 and one message on standard error.
die() {
  echo "$NOUGHTS_SCRIPT: $*" >&2
  exit 1
}

# Stops, naming the first of the given commands that is not on PATH.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || die "$tool is missing (tools/setup-debian.sh installs it)"
  done
}

# claim_folder DIR MARK SETTING
# Makes DIR a folder of the running script's own, marked by the file DIR/MARK:
# a new or empty folder is taken and marked, a marked one is taken again, and
# one that holds files without the mark (a mistyped setting: /, $HOME, the
# project, another build) stops the script. Only a claimed folder is ever
# emptied, so no file of anything else is lost. SETTING names what chose DIR.
claim_folder() {
  [ $# -eq 3 ] || die "claim_folder: DIR, MARK and SETTING are needed"
  if [ -d "$1" ] && [ ! -f "$1/$2" ] && [ -n "$(ls -A "$1")" ]; then
    die "$1 holds files this script did not make; give $3 a new or empty folder"
  fi
  mkdir -p "$1"
  : > "$1/$2"
}

# How many jobs a build runs at once: one per core.
parallel_jobs() {
  nproc 2>/dev/null || echo 2
}

# Writes standard input to FILE only when it differs from what FILE holds, so
# that what depends on FILE's time stamp is not rebuilt for nothing.
write_if_changed() {
  _wic_new="$1.new.$$"
  cat > "$_wic_new"
  if [ -f "$1" ] && cmp -s "$1" "$_wic_new"; then
    rm -f "$_wic_new"
  else
    mv "$_wic_new" "$1"
  fi
}

# private_apt APT_DIR SOURCES [SETTING...]
# Writes a private apt configuration into APT_DIR (APT_CONFIG=APT_DIR/apt.conf
# selects it): its own lists, cache and an empty dpkg status file. Of the
# machine's configuration only the package sources and keys are used: its
# apt.conf.d may hold hooks (cache cleaning, proxies for other architectures)
# that do not belong to a private tree.
#   SOURCES  machine: the machine's package sources as they stand;
#            deb-src: the same turned into source-package lines, in APT_DIR/etc
#   SETTING  an apt.conf line written before the common ones,
#            e.g. 'APT::Architecture "armel";'
private_apt() {
  [ $# -ge 2 ] || die "private_apt: APT_DIR and SOURCES are needed"
  _pa_dir=$1
  _pa_sources=$2
  shift 2
  mkdir -p "$_pa_dir/etc/apt.conf.d" "$_pa_dir/etc/preferences.d" "$_pa_dir/lists/partial" \
    "$_pa_dir/cache/archives/partial" "$_pa_dir/dpkg"
  : > "$_pa_dir/dpkg/status"
  : > "$_pa_dir/etc/apt.conf"
  case $_pa_sources in
    machine)
      _pa_list=/etc/apt/sources.list
      _pa_parts=/etc/apt/sources.list.d
      ;;
    deb-src)
      _pa_list=$_pa_dir/etc/sources.list
      _pa_parts=$_pa_dir/etc/sources.list.d
      mkdir -p "$_pa_parts"
      : > "$_pa_list"
      for _pa_file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$_pa_file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$_pa_file" >> "$_pa_list"
      done
      rm -f "$_pa_parts"/*.sources
      for _pa_file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$_pa_file" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$_pa_file" > "$_pa_parts/$(basename "$_pa_file")"
      done
      ;;
    *) die "private_apt: SOURCES is machine or deb-src, not $_pa_sources" ;;
  esac
  {
    for _pa_setting in "$@"; do
      echo "$_pa_setting"
    done
    cat <<EOF
APT::Get::Assume-Yes "true";
APT::Sandbox::User "root";
Dir::Etc::Main "$_pa_dir/etc/apt.conf";
Dir::Etc::Parts "$_pa_dir/etc/apt.conf.d";
Dir::Etc::Preferences "$_pa_dir/etc/preferences";
Dir::Etc::PreferencesParts "$_pa_dir/etc/preferences.d";
Dir::Etc::SourceList "$_pa_list";
Dir::Etc::SourceParts "$_pa_parts";
Dir::State "$_pa_dir";
Dir::State::Lists "$_pa_dir/lists";
Dir::State::status "$_pa_dir/dpkg/status";
Dir::Cache "$_pa_dir/cache";
Dir::Cache::Archives "$_pa_dir/cache/archives";
EOF
  } > "$_pa_dir/apt.conf"
}

# apply_patches PACKAGE VERSION SOURCE_DIR PATCH...
# Applies the project's patches to an unpacked source. The libraries are built
# from whatever version Debian's archive serves, so a newer one may have moved
# the lines a patch changes: each patch is tried first without touching the
# tree, and the first that does not apply stops the script naming the package,
# its version and the patch, with patch's own account of the failed hunks.
apply_patches() {
  [ $# -ge 3 ] || die "apply_patches: PACKAGE, VERSION and SOURCE_DIR are needed"
  _ap_package=$1
  _ap_version=$2
  _ap_dir=$3
  shift 3
  [ -d "$_ap_dir" ] || die "no source folder $_ap_dir"
  for _ap_patch in "$@"; do
    echo "   patch $(basename "$_ap_patch")"
    if ! _ap_out=$(patch -d "$_ap_dir" -p1 --batch --forward --dry-run < "$_ap_patch" 2>&1); then
      printf '%s\n' "$_ap_out" | sed 's/^/     /' >&2
      die "the project's patch $_ap_patch does not apply to $_ap_package $_ap_version
  (the archive now serves this version: bring the patch up to date with it)"
    fi
    patch -d "$_ap_dir" -p1 --batch --forward --quiet < "$_ap_patch" >/dev/null
  done
}

# Zips FOLDER/ENTRY (a folder) into ZIP so that the same files give the same
# bytes: every entry dated SOURCE_DATE_EPOCH (default: the commit's time),
# folders and programs 755 and the rest 644 (whatever the umask), the entries
# in one sorted order, no folder entries, no extra fields, times in UTC.
reproducible_zip() { # folder entry zip
  : "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || echo 946684800)}"
  find "$1/$2" -type d -exec chmod 755 {} +
  find "$1/$2" -type f -perm -u+x -exec chmod 755 {} +
  find "$1/$2" -type f ! -perm -u+x -exec chmod 644 {} +
  find "$1/$2" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$3.new"
  (cd "$1" && find "$2" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$3.new") || die "making $3 failed"
  mv "$3.new" "$3"
}

# Stops before anything is built when BUILD_DIR's path holds a space: the
# libraries' configure scripts and libtool split their paths there, midway
# through a build.
refuse_spaced_build_dir() { # build-dir
  case $1 in
    *[[:space:]]*) die "the build folder's path holds a space ($1): the libraries' configure scripts and" \
      "libtool cannot build there; nothing was built; choose a folder without one" ;;
  esac
}

# The commit a build names for the tree it is made from, as every build
# script writes it into its zip's licences/sources.txt ("source tree at
# commit ..."): a -dirty suffix when tracked files had changes.
source_commit() { # [folder]
  git -C "${1:-.}" describe --always --dirty --abbrev=12 2>/dev/null || echo "unknown (not a git checkout)"
}

# Stops unless ZIP's licences/sources.txt says it was made from COMMIT: a zip
# left from another commit's build would hand out a game its sources do not
# match.
zip_made_from() { # zip commit
  [ -f "$1" ] || die "$1 is missing"
  _zm_note=$(unzip -p "$1" '*/licences/sources.txt' 2>/dev/null) ||
    die "$1 holds no licences/sources.txt, so it names no commit it was made from"
  _zm_named=$(printf '%s\n' "$_zm_note" | sed -n 's/.*source tree at commit \([^ ,]*\).*/\1/p' | head -n 1)
  [ -n "$_zm_named" ] || die "$1's licences/sources.txt names no commit it was made from"
  [ "$_zm_named" = "$2" ] || die "$1 was made from commit $_zm_named, not from $2, the commit checked out"
}

# Planted faults show that a check bites: each is one sed script on one file
# of a copy of what is checked (plant_fault), and the check run on the copy
# must fail, saying why (fault_caught).

# Applies sed SCRIPT to FILE in place, with the sed options given (-E, for
# instance). Returns 1, saying so on standard error, when the script changed
# nothing: the fault no longer applies, and a check passing would prove
# nothing.
plant_fault() { # name file script [sed-option...]
  _pf_name=$1
  _pf_file=$2
  _pf_script=$3
  shift 3
  cp "$_pf_file" "$_pf_file.unplanted" || return 1
  sed -i "$@" -e "$_pf_script" "$_pf_file" || { mv "$_pf_file.unplanted" "$_pf_file"; return 1; }
  if cmp -s "$_pf_file" "$_pf_file.unplanted"; then
    rm -f "$_pf_file.unplanted"
    echo "the fault '$_pf_name' no longer applies: its sed script changes nothing in $_pf_file; update it" >&2
    return 1
  fi
  rm -f "$_pf_file.unplanted"
}

# Runs COMMAND with its standard output and error in the file OUTPUT. It must
# fail, and its output hold every MESSAGE: a fixed string, or with -E an
# extended regular expression. With --alone, every line that begins with
# "FAIL" must hold one of the MESSAGEs as well, since a failure for another
# reason proves nothing. Prints "planted fault 'NAME' caught: LINE" for each
# MESSAGE; otherwise says why on standard error, with the output's end, and
# returns 1.
fault_caught() { # name output [-E] [--alone] message... -- command...
  _fc_name=$1
  _fc_out=$2
  shift 2
  _fc_grep=-F
  _fc_alone=0
  _fc_messages=""
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
      -E) _fc_grep=-E ;;
      --alone) _fc_alone=1 ;;
      *) _fc_messages="$_fc_messages$1
" ;;
    esac
    shift
  done
  [ $# -gt 1 ] && [ -n "$_fc_messages" ] || die "usage: fault_caught NAME OUTPUT [-E] [--alone] MESSAGE... -- COMMAND..."
  shift
  if "$@" >"$_fc_out" 2>&1; then
    tail -n 20 "$_fc_out" >&2
    echo "the planted fault '$_fc_name' passed its check (see $_fc_out)" >&2
    return 1
  fi
  _fc_caught=""
  _fc_rest=$_fc_messages
  while [ -n "$_fc_rest" ]; do
    _fc_message=${_fc_rest%%
*}
    _fc_rest=${_fc_rest#*
}
    if ! _fc_line=$(grep -m 1 "$_fc_grep" -e "$_fc_message" "$_fc_out"); then
      tail -n 20 "$_fc_out" >&2
      echo "the planted fault '$_fc_name' failed without '$_fc_message' (see $_fc_out)" >&2
      return 1
    fi
    _fc_caught="${_fc_caught}planted fault '$_fc_name' caught: $_fc_line
"
  done
  if [ $_fc_alone -eq 1 ]; then
    _fc_others=$(grep '^FAIL' "$_fc_out" | grep -v "$_fc_grep" -e "$(printf '%s' "$_fc_messages")")
    if [ -n "$_fc_others" ]; then
      echo "the planted fault '$_fc_name' also failed for other reasons: $_fc_others" >&2
      return 1
    fi
  fi
  printf '%s' "$_fc_caught"
}

# A stage's planted faults prove that its checks bite; on the same tree and
# the same built files a second run proves nothing new, so a kept build
# folder keeps the proof, as the deb stages keep their builds.
#
# proof_key PATH...: the tree (tracked files as they stand, as git stash
# create takes them) and the bytes of each built PATH (a file, or every file
# in a folder), as one sha256; empty outside a git checkout.
proof_key() {
  _pk_commit=$(git stash create 2>/dev/null) || return 0
  [ -n "$_pk_commit" ] || _pk_commit=$(git rev-parse -q --verify HEAD 2>/dev/null) || return 0
  {
    git rev-parse "$_pk_commit^{tree}"
    [ $# -eq 0 ] || find "$@" -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
  } | sha256sum | cut -d' ' -f1
}

# proof_kept FILE KEY: true when FILE records that every planted fault was
# caught on KEY, unless NOUGHTS_PROVE_AGAIN is set; proof_made FILE KEY
# records it once they all were.
proof_kept() { # file key
  [ -z "${NOUGHTS_PROVE_AGAIN:-}" ] && [ -n "$2" ] && [ -f "$1" ] && [ "$(sed -n 1p "$1")" = "$2" ]
}
proof_made() { # file key
  [ -n "$2" ] || return 0
  mkdir -p "$(dirname "$1")"
  printf '%s\n%s\n' "$2" "$(date -u '+%Y-%m-%d %H:%M UTC')" >"$1"
}
# The line a stage prints when it keeps a proof: WHAT (by default, that every
# planted fault was caught) held on this same tree and build.
proof_kept_said() { # file [what]
  echo "   ${2:-every planted fault was caught} on this same tree and build, $(sed -n 2p "$1"): kept, not run again (NOUGHTS_PROVE_AGAIN=1 runs it)"
}

# record_figure FILE NAME VALUE
# Adds one measured figure to FILE (in a build folder) as "NAME: VALUE", with
# the date and the machine's core count, replacing an older line of that NAME.
# The docs quote these files, never a figure without its source.
record_figure() {
  _rf_file=$1
  _rf_name=$2
  shift 2
  mkdir -p "$(dirname "$_rf_file")"
  touch "$_rf_file"
  awk -v name="$_rf_name: " 'index($0, name) != 1' "$_rf_file" > "$_rf_file.tmp.$$"
  echo "$_rf_name: $* (measured $(date -u +%Y-%m-%d), $(parallel_jobs) cores)" >> "$_rf_file.tmp.$$"
  mv "$_rf_file.tmp.$$" "$_rf_file"
}
