# The release's files: one version and date, set in project() and debian/changelog's newest entry, reach each of them, and the web address only when given (a host check: it configures a copy of this tree with the host's CMake).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME release.version
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/version_test.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/release-version)
  set_tests_properties(release.version PROPERTIES TIMEOUT 300)
endif()
