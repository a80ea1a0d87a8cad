# The desktop install: installed into a temporary prefix and started from there.
add_test(NAME install.desktop
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
    ${PROJECT_SOURCE_DIR}/data $<IF:$<BOOL:${NOUGHTS_DESKTOP_INPUT}>,desktop,handheld> ${CMAKE_CROSSCOMPILING_EMULATOR})
# 77: a check could not run here (the test says which and why).
set_tests_properties(install.desktop PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

# The README's install build asks for SDL and a compiler only (a host check:
# it configures this source tree with the host's CMake).
if(NOT CMAKE_CROSSCOMPILING AND NOUGHTS_SOURCE_CHECKS)
  add_test(NAME install.plain_configure
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/plain_configure_test.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/plain-configure)
  set_tests_properties(install.plain_configure PROPERTIES TIMEOUT 300)
endif()
