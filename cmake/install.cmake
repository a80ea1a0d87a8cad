# Packaging: the desktop install (cmake --install). The handheld's zip comes from the console build, tools/gp2x-build.sh.
#
# Desktop layout under the prefix:
#   bin/noughts                      launcher: runs the game from its data folder
#   libexec/noughts/noughts          the game
#   share/noughts/data/              pictures, music and the icon
#   share/applications/noughts.desktop
# The game loads data/... relative to its working directory, which is why the
# launcher, not the game, is what menus and PATH start.
#
# Which background: data/bg.png is the handheld's edition (its pad's labels),
# data/desktop/bg.png the desktop's (the keys and the gamepad's buttons). A
# build with the desktop input installs the desktop's as data/bg.png, and
# assembles the same data folder in the build, desktop/data/, from which
# tools/play.sh starts the game. The handheld's zip takes data/ as it is.

include(GNUInstallDirs)

set(NOUGHTS_DATA_FILES bg.png pen.png x.png o.png win.png loose.png zubMelody.wav)
set(NOUGHTS_DATA_SOURCE ${PROJECT_SOURCE_DIR}/data)

install(TARGETS noughts RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/noughts)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/noughts-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME noughts)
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
install(FILES ${NOUGHTS_SHARED_DATA} DESTINATION ${CMAKE_INSTALL_DATADIR}/noughts/data)
install(FILES ${NOUGHTS_BACKGROUND} DESTINATION ${CMAKE_INSTALL_DATADIR}/noughts/data RENAME bg.png)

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

# The menu entry names the launcher and the icon by absolute path, so it is
# written at install time, when the prefix (cmake --install --prefix) is known.
install(CODE "
  set(_noughts_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(NOUGHTS_LAUNCHER \"\${_noughts_prefix}/${CMAKE_INSTALL_BINDIR}/noughts\")
  set(NOUGHTS_ICON \"\${_noughts_prefix}/${CMAKE_INSTALL_DATADIR}/noughts/data/icon.png\")
  configure_file(\"${PROJECT_SOURCE_DIR}/tools/noughts.desktop.in\"
                 \"\$ENV{DESTDIR}\${_noughts_prefix}/${CMAKE_INSTALL_DATADIR}/applications/noughts.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${_noughts_prefix}/${CMAKE_INSTALL_DATADIR}/applications/noughts.desktop\")
")
