# Tests of the pictures and music: the committed files against their rules, the loader's view of them, the tools' library, and byte-for-byte regeneration.
if(TARGET make_pictures AND TARGET make_music)
  add_executable(assets_tests assets_files_test.cpp assets_tools_test.cpp)
  target_link_libraries(assets_tests PRIVATE noughts_art GTest::gtest_main)
  target_compile_definitions(assets_tests PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  gtest_discover_tests(assets_tests TEST_PREFIX "assets." DISCOVERY_TIMEOUT 60)

  add_test(NAME assets.reproducible
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/assets_reproduce.sh
      $<TARGET_FILE:make_pictures> $<TARGET_FILE:make_music> ${NOUGHTS_FONT_DIR} ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(assets.reproducible PROPERTIES TIMEOUT 300)

  find_package(PkgConfig)
  if(PkgConfig_FOUND)
    pkg_check_modules(ASSETS_SDL IMPORTED_TARGET sdl SDL_image SDL_mixer)
  endif()
  if(ASSETS_SDL_FOUND)
    add_executable(assets_loading_tests assets_loading_test.cpp)
    target_link_libraries(assets_loading_tests PRIVATE PkgConfig::ASSETS_SDL GTest::gtest_main)
    target_compile_definitions(assets_loading_tests PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
    # SDL and its drivers keep allocations to the end of the process on purpose.
    gtest_discover_tests(assets_loading_tests TEST_PREFIX "assets." DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
