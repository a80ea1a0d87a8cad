# The set-up script that the run and test commands start with, run on stand-ins for the package tools: it installs nothing here.
add_test(NAME setup.debian
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup_test.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/setup)
set_tests_properties(setup.debian PROPERTIES TIMEOUT 120)
