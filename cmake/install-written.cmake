# Install-time part of cmake/install.cmake: writes the menu entry and the manual page with the folders of the prefix being installed to.
# Given by install.cmake's install(CODE): NOUGHTS_BINDIR, NOUGHTS_GAMEDIR,
# NOUGHTS_DATADIR, the templates and targets, and NOUGHTS_WRITTEN_DIR, a folder
# of the build to write them in; CMAKE_INSTALL_PREFIX and
# DESTDIR are the install's own.

# A folder under the prefix unless it is already absolute.
function(noughts_under_prefix var path)
  if(IS_ABSOLUTE "${path}")
    set(${var} "${path}" PARENT_SCOPE)
  else()
    set(${var} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

noughts_under_prefix(NOUGHTS_LAUNCHER "${NOUGHTS_BINDIR}/noughts")
noughts_under_prefix(NOUGHTS_FULL_GAMEDIR "${NOUGHTS_GAMEDIR}")
noughts_under_prefix(NOUGHTS_FULL_DATADIR "${NOUGHTS_DATADIR}")
# Written into the build folder first, then installed as install(FILES) does
# (DESTDIR, the install manifest, 0644 whatever the template's mode).
foreach(_file DESKTOP MANPAGE)
  noughts_under_prefix(_target "${NOUGHTS_${_file}_TARGET}")
  get_filename_component(_name "${_target}" NAME)
  get_filename_component(_folder "${_target}" DIRECTORY)
  configure_file("${NOUGHTS_${_file}_TEMPLATE}" "${NOUGHTS_WRITTEN_DIR}/${_name}" @ONLY)
  file(INSTALL "${NOUGHTS_WRITTEN_DIR}/${_name}" DESTINATION "${_folder}"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
