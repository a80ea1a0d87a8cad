# The desktop install: installed into a temporary prefix and started from there.
add_test(NAME install.desktop
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
    ${PROJECT_SOURCE_DIR}/data $<IF:$<BOOL:${NOUGHTS_DESKTOP_INPUT}>,desktop,handheld> ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(install.desktop PROPERTIES TIMEOUT 300)
