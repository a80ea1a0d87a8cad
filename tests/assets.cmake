# Tests of the pictures and music: the committed files against their rules, the loader's view of them, the makers' library, and byte-for-byte regeneration.
add_executable(assets_tests assets_files_test.cpp assets_tools_test.cpp)
target_link_libraries(assets_tests PRIVATE noughts_art GTest::gtest_main)
target_include_directories(assets_tests PRIVATE ${PROJECT_SOURCE_DIR}/shell)
target_compile_definitions(assets_tests PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(assets_tests TEST_PREFIX "assets." DISCOVERY_TIMEOUT 60)

add_test(NAME assets.reproducible
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/assets_reproduce.sh
    $<TARGET_FILE:make_pictures> $<TARGET_FILE:make_music> ${NOUGHTS_FONT_DIR} ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(assets.reproducible PROPERTIES TIMEOUT 300)

# The pictures and music through the same SDL, SDL_image and SDL_mixer as the game.
add_executable(assets_loading_tests assets_loading_test.cpp)
target_link_libraries(assets_loading_tests PRIVATE PkgConfig::SDL_IMAGE PkgConfig::SDL_MIXER PkgConfig::SDL GTest::gtest_main)
target_include_directories(assets_loading_tests PRIVATE ${PROJECT_SOURCE_DIR}/shell)
target_compile_definitions(assets_loading_tests PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# SDL and its drivers keep allocations to the end of the process on purpose.
gtest_discover_tests(assets_loading_tests TEST_PREFIX "assets." DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
