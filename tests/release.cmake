# The release's files: one version and date, set in project() and debian/changelog's newest entry, reach each of them, and the web address only when given (a host check: it configures a copy of this tree with the host's CMake); no zip left from another commit's build gets in; every file is under the licence debian/copyright gives it.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME release.version
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/version_test.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/release-version)
  set_tests_properties(release.version PROPERTIES TIMEOUT 300)
  add_test(NAME release.zip_commit
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_zip_test.sh ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/release-zip-commit)
  set_tests_properties(release.zip_commit PROPERTIES TIMEOUT 120)
  add_test(NAME release.licences
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/licences_test.sh ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/release-licences)
  set_tests_properties(release.licences PROPERTIES TIMEOUT 300)
endif()
