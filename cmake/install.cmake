# Packaging: the desktop install (cmake --install), which the Debian package (tools/deb-build.sh) is made from. The handheld's zip comes from the console build, tools/gp2x-build.sh.
#
# Desktop layout under the prefix, by default (each folder can be changed, as
# a distribution does: tools/deb-build.sh puts the launcher in games/, the game
# in lib/games/noughts/ and its data in share/games/noughts/):
#   bin/noughts                      launcher: runs the game from its data folder   CMAKE_INSTALL_BINDIR
#   libexec/noughts/noughts          the game                                       NOUGHTS_INSTALL_GAMEDIR
#   share/noughts/data/              pictures, music and the window's icon          NOUGHTS_INSTALL_DATADIR
#   share/applications/noughts.desktop
#   share/icons/hicolor/64x64/apps/noughts.png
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
# The release: the version is project()'s; its date goes with it into the
# manual page, the AppStream metadata and the Debian changelog.
set(NOUGHTS_RELEASE_DATE 2026-12-15)
# A placeholder until the project has a web address of its own (example.org is
# reserved for such use): the AppStream metadata's homepage and screenshot and
# the Debian package's Homepage field all come from this one setting.
set(NOUGHTS_HOMEPAGE "https://noughts.example.org/" CACHE STRING "The project's web address")
set(NOUGHTS_APPSTREAM_ID org.example.noughts)
set(NOUGHTS_MAINTAINER "Noughts developers <noughts@example.org>")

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
  "appstream_id=${NOUGHTS_APPSTREAM_ID}\n")

# Release dates in the forms the manual page (2026-12-15), the metainfo (the
# same) and the Debian changelog (RFC 5322) write them.
execute_process(COMMAND date -u -R -d "${NOUGHTS_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE NOUGHTS_RELEASE_DATE_RFC5322 OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _date_result)
if(NOT _date_result EQUAL 0)
  message(FATAL_ERROR "date could not write ${NOUGHTS_RELEASE_DATE} in the Debian changelog's form")
endif()
# The manual page gets its version now and its folders at install time, when
# the prefix is known: the folders' names are kept for that second pass.
set(NOUGHTS_FULL_GAMEDIR @NOUGHTS_FULL_GAMEDIR@)
set(NOUGHTS_FULL_DATADIR @NOUGHTS_FULL_DATADIR@)
configure_file(${PROJECT_SOURCE_DIR}/packaging/noughts.6.in ${NOUGHTS_PACKAGING_OUT}/noughts.6.in @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/noughts.metainfo.xml.in
               ${NOUGHTS_PACKAGING_OUT}/${NOUGHTS_APPSTREAM_ID}.metainfo.xml @ONLY)
# The Debian package's control files, read by tools/deb-build.sh.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/control.in ${NOUGHTS_PACKAGING_OUT}/debian/control @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${NOUGHTS_PACKAGING_OUT}/debian/changelog @ONLY)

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
# The same icon for menus and software centres, found by name in the icon theme.
install(FILES ${NOUGHTS_DATA_SOURCE}/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME noughts.png)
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
