# Packaging: the desktop install (cmake --install), which the Debian package (debian/rules) is made from. The handheld's zip comes from the console build, tools/gp2x-build.sh.
#
# Desktop layout under the prefix, by default (each folder can be changed, as
# a distribution does: debian/rules puts the launcher in games/, the game
# in lib/games/noughts/ and its data in share/games/noughts/):
#   bin/noughts                      launcher: runs the game from its data folder   CMAKE_INSTALL_BINDIR
#   libexec/noughts/noughts          the game                                       NOUGHTS_INSTALL_GAMEDIR
#   share/noughts/data/              pictures, music and the window's icon          NOUGHTS_INSTALL_DATADIR
#   share/applications/noughts.desktop
#   share/icons/hicolor/NxN/apps/noughts.png   N = 32, 48, 64, 128, 256
#   share/metainfo/NOUGHTS_APPSTREAM_ID.metainfo.xml
#   share/man/man6/noughts.6
# The game loads data/... relative to its working directory, which is why the
# launcher, not the game, is what menus and PATH start.
#
# Which background: data/bg.png is the handheld's edition (its pad's labels),
# data/desktop/bg.png the desktop's (the keys and the gamepad's buttons). A
# build with the desktop input installs the desktop's as data/bg.png, and
# assembles the same data folder in the build, desktop/data/, from which
# tools/play.sh starts the game. The handheld's zip takes data/ as it is.

include(GNUInstallDirs)

set(NOUGHTS_INSTALL_GAMEDIR "${CMAKE_INSTALL_LIBEXECDIR}/noughts" CACHE STRING
    "Folder of the game's program, under the prefix (the launcher starts it)")
set(NOUGHTS_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/noughts" CACHE STRING
    "Folder that holds the game's data/ folder, under the prefix")
# The release: the version is project()'s, and debian/changelog's newest
# entry names it with its date, which goes into the manual page and the
# AppStream metadata too. A version raised in one place only stops here.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _changelog_first LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _changelog_trailer REGEX "^ -- ")
list(GET _changelog_trailer 0 _changelog_trailer)
string(REGEX REPLACE "^noughts \\(([^)]*)\\).*" "\\1" _changelog_version "${_changelog_first}")
if(NOT _changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is version '${_changelog_version}', project() says "
    "${PROJECT_VERSION}: give the release its entry (dch -v ${PROJECT_VERSION}, or by hand)")
endif()
string(REGEX REPLACE "^ -- [^>]*>  " "" NOUGHTS_RELEASE_DATE_RFC5322 "${_changelog_trailer}")
execute_process(COMMAND date -u -d "${NOUGHTS_RELEASE_DATE_RFC5322}" +%Y-%m-%d
                OUTPUT_VARIABLE NOUGHTS_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _date_result)
if(NOT _date_result EQUAL 0 OR NOT NOUGHTS_RELEASE_DATE MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
  message(FATAL_ERROR "debian/changelog's date '${NOUGHTS_RELEASE_DATE_RFC5322}' is not one date can read")
endif()

# The project's web address. It has none yet, and an address that leads
# nowhere helps no one: empty leaves the AppStream homepage and screenshot
# (and the package's Homepage field, debian/rules) out.
set(NOUGHTS_HOMEPAGE "" CACHE STRING "The project's web address, ending in /; empty for none")
# A reverse-domain id needs a domain, and the project has none: .invalid is
# the top-level name reserved for names that claim no one's (docs/packaging.md).
set(NOUGHTS_APPSTREAM_ID invalid.noughts.noughts CACHE STRING "The AppStream component id")
if(NOUGHTS_HOMEPAGE)
  if(NOT NOUGHTS_HOMEPAGE MATCHES "^https?://.*/$")
    message(FATAL_ERROR "NOUGHTS_HOMEPAGE is a web address ending in /, not '${NOUGHTS_HOMEPAGE}'")
  endif()
  # The screenshot as the desktop shows it, twice the handheld's screen;
  # tools/release.sh makes it, to be put at the homepage.
  set(NOUGHTS_APPSTREAM_WEB "  <url type=\"homepage\">${NOUGHTS_HOMEPAGE}</url>
  <screenshots>
    <screenshot type=\"default\">
      <caption>A won game: the Xs' line of three and the win banner over the board</caption>
      <image type=\"source\" width=\"640\" height=\"480\">${NOUGHTS_HOMEPAGE}screenshot.png</image>
    </screenshot>
  </screenshots>")
else()
  set(NOUGHTS_APPSTREAM_WEB "")
endif()

# sdl12-compat's own folder, which the launcher puts first in the library path
# so that the game gets the window it promises (scaled, vsync, gamepads) even
# where the machine's SDL 1.2 is the classic one, without changing that for
# other programs: libsdl1.2-compat's README.Debian.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(_sdl12compat_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat)
else()
  set(_sdl12compat_dir "")
endif()
set(NOUGHTS_SDL12COMPAT_DIR "${_sdl12compat_dir}" CACHE PATH
    "Folder of sdl12-compat's libSDL-1.2.so.0 that the launcher prefers; empty for the library path as it stands")

set(NOUGHTS_DATA_FILES bg.png pen.png x.png o.png win.png loose.png zubMelody.wav)
set(NOUGHTS_DATA_SOURCE ${PROJECT_SOURCE_DIR}/data)

# Files made at configure time from the version and the layout, in the build's packaging/.
set(NOUGHTS_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
foreach(_dir BINDIR GAMEDIR DATADIR)
  if(_dir STREQUAL BINDIR)
    set(_path ${CMAKE_INSTALL_BINDIR})
  else()
    set(_path ${NOUGHTS_INSTALL_${_dir}})
  endif()
  if(IS_ABSOLUTE "${_path}")
    set(_full_${_dir} ${_path})
  else()
    set(_full_${_dir} ${CMAKE_INSTALL_PREFIX}/${_path})
  endif()
endforeach()
# Paths from the launcher's folder, so that the install can be moved (cmake
# --install --prefix, DESTDIR, an unpacked package) and still find the game.
file(RELATIVE_PATH NOUGHTS_LAUNCHER_TO_GAME ${_full_BINDIR} ${_full_GAMEDIR}/noughts)
file(RELATIVE_PATH NOUGHTS_LAUNCHER_TO_DATA ${_full_BINDIR} ${_full_DATADIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/noughts-launcher.sh.in ${NOUGHTS_PACKAGING_OUT}/noughts @ONLY)
# The layout, for the install tests (tests/install_test.sh) to check any of them.
file(WRITE ${NOUGHTS_PACKAGING_OUT}/layout.txt
  "prefix=${CMAKE_INSTALL_PREFIX}\n"
  "bindir=${CMAKE_INSTALL_BINDIR}\n"
  "gamedir=${NOUGHTS_INSTALL_GAMEDIR}\n"
  "datadir=${NOUGHTS_INSTALL_DATADIR}\n"
  "sharedir=${CMAKE_INSTALL_DATADIR}\n"
  "mandir=${CMAKE_INSTALL_MANDIR}\n"
  "appstream_id=${NOUGHTS_APPSTREAM_ID}\n"
  "sdl12compat_dir=${NOUGHTS_SDL12COMPAT_DIR}\n")

# The manual page gets its version now and its folders at install time, when
# the prefix is known: the folders' names are kept for that second pass.
set(NOUGHTS_FULL_GAMEDIR @NOUGHTS_FULL_GAMEDIR@)
set(NOUGHTS_FULL_DATADIR @NOUGHTS_FULL_DATADIR@)
configure_file(${PROJECT_SOURCE_DIR}/packaging/noughts.6.in ${NOUGHTS_PACKAGING_OUT}/noughts.6.in @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/noughts.metainfo.xml.in
               ${NOUGHTS_PACKAGING_OUT}/${NOUGHTS_APPSTREAM_ID}.metainfo.xml @ONLY)

install(TARGETS noughts RUNTIME DESTINATION ${NOUGHTS_INSTALL_GAMEDIR})
install(PROGRAMS ${NOUGHTS_PACKAGING_OUT}/noughts DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOUGHTS_DESKTOP_INPUT)
  set(NOUGHTS_BACKGROUND ${NOUGHTS_DATA_SOURCE}/desktop/bg.png)
else()
  set(NOUGHTS_BACKGROUND ${NOUGHTS_DATA_SOURCE}/bg.png)
endif()
# Every file of the data folder but the background, which comes in two editions.
set(NOUGHTS_SHARED_DATA)
foreach(_file IN LISTS NOUGHTS_DATA_FILES ITEMS icon.png)
  if(NOT _file STREQUAL "bg.png")
    list(APPEND NOUGHTS_SHARED_DATA ${NOUGHTS_DATA_SOURCE}/${_file})
  endif()
endforeach()
install(FILES ${NOUGHTS_SHARED_DATA} DESTINATION ${NOUGHTS_INSTALL_DATADIR}/data)
install(FILES ${NOUGHTS_BACKGROUND} DESTINATION ${NOUGHTS_INSTALL_DATADIR}/data RENAME bg.png)
# Menus and software centres find the icon by name in the hicolor theme, one
# file per size, each the makers' pixel art scaled by a whole factor.
foreach(_size 32 48 64 128 256)
  install(FILES ${NOUGHTS_DATA_SOURCE}/desktop/icons/${_size}x${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME noughts.png)
endforeach()
install(FILES ${NOUGHTS_PACKAGING_OUT}/${NOUGHTS_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(NOUGHTS_DESKTOP_INPUT)
  set(_desktop_data ${CMAKE_BINARY_DIR}/desktop/data)
  set(_desktop_copies)
  foreach(_path IN LISTS NOUGHTS_SHARED_DATA)
    get_filename_component(_name ${_path} NAME)
    list(APPEND _desktop_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_path} ${_desktop_data}/${_name})
  endforeach()
  add_custom_command(
    OUTPUT ${_desktop_data}/bg.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_desktop_data}
    ${_desktop_copies}
    COMMAND ${CMAKE_COMMAND} -E copy ${NOUGHTS_BACKGROUND} ${_desktop_data}/bg.png
    DEPENDS ${NOUGHTS_SHARED_DATA} ${NOUGHTS_BACKGROUND}
    COMMENT "Assembling the desktop's data folder (desktop/data/, with the desktop's background)"
    VERBATIM)
  add_custom_target(desktop_data ALL DEPENDS ${_desktop_data}/bg.png)
endif()

# The menu entry names the launcher by absolute path (a prefix such as
# ~/.local has its bin/ off PATH), and the manual page the game's folders, so
# both are written at install time, when the prefix (cmake --install
# --prefix) is known: cmake/install-written.cmake.
install(CODE "
  set(NOUGHTS_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(NOUGHTS_GAMEDIR \"${NOUGHTS_INSTALL_GAMEDIR}\")
  set(NOUGHTS_DATADIR \"${NOUGHTS_INSTALL_DATADIR}\")
  set(NOUGHTS_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/noughts.desktop.in\")
  set(NOUGHTS_DESKTOP_TARGET \"${CMAKE_INSTALL_DATADIR}/applications/noughts.desktop\")
  set(NOUGHTS_MANPAGE_TEMPLATE \"${NOUGHTS_PACKAGING_OUT}/noughts.6.in\")
  set(NOUGHTS_MANPAGE_TARGET \"${CMAKE_INSTALL_MANDIR}/man6/noughts.6\")
  set(NOUGHTS_WRITTEN_DIR \"${NOUGHTS_PACKAGING_OUT}/installed\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install-written.cmake\")
")
