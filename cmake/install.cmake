# Packaging: the desktop install (cmake --install). The handheld's zip comes from the console build, tools/gp2x-build.sh.
#
# Desktop layout under the prefix:
#   bin/noughts                      launcher: runs the game from its data folder
#   libexec/noughts/noughts          the game
#   share/noughts/data/              pictures, music and the icon
#   share/applications/noughts.desktop
# The game loads data/... relative to its working directory, which is why the
# launcher, not the game, is what menus and PATH start.

if(NOT TARGET noughts)
  return()
endif()

include(GNUInstallDirs)

set(NOUGHTS_DATA_SOURCE ${PROJECT_SOURCE_DIR}/data)

install(TARGETS noughts RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/noughts)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/noughts-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME noughts)
install(DIRECTORY ${NOUGHTS_DATA_SOURCE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/noughts/data
        FILES_MATCHING PATTERN "*.png" PATTERN "*.wav")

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
