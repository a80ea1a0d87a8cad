# Install-time part of cmake/install.cmake: writes the menu entry and the manual page with the folders of the prefix being installed to.
# Given by install.cmake's install(CODE): NOUGHTS_BINDIR, NOUGHTS_GAMEDIR,
# NOUGHTS_DATADIR and the templates and targets; CMAKE_INSTALL_PREFIX and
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
foreach(_file DESKTOP MANPAGE)
  noughts_under_prefix(_target "${NOUGHTS_${_file}_TARGET}")
  message(STATUS "Installing: $ENV{DESTDIR}${_target}")
  configure_file("${NOUGHTS_${_file}_TEMPLATE}" "$ENV{DESTDIR}${_target}" @ONLY)
endforeach()
