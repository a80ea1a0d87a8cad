# Reliability: random event streams through the real dispatch and idle step, broken data files and missing devices for the real game.
if(NOT TARGET noughts_shell)
  return()
endif()

# The event-stream harness, shared by the test and the fuzz target.
add_library(reliability_harness STATIC reliability/event_harness.cpp)
target_include_directories(reliability_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/reliability)
target_link_libraries(reliability_harness PUBLIC noughts_shell)
target_compile_definitions(reliability_harness PUBLIC NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")

add_executable(reliability_events_test reliability_events_test.cpp)
target_link_libraries(reliability_events_test PRIVATE reliability_harness GTest::gtest_main)
gtest_discover_tests(reliability_events_test TEST_PREFIX "reliability." DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 300)

# The real game started from outside, with broken files and missing devices.
# Not when cross-compiling: the test starts the game itself and preloads the
# spy into it, which an emulator running the test cannot do.
if(TARGET noughts AND NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(RELIABILITY_SDL REQUIRED sdl)
  find_package(PNG REQUIRED)

  # Preloaded into the real game: records the hand-off and frames, feeds scripted
  # events. Free of sanitizers so that it loads into the sanitized game as well.
  add_library(reliability_spy MODULE reliability/spy.cpp)
  target_include_directories(reliability_spy PRIVATE ${RELIABILITY_SDL_INCLUDE_DIRS})
  target_compile_options(reliability_spy PRIVATE -fno-sanitize=all)
  target_link_options(reliability_spy PRIVATE -fno-sanitize=all)
  target_link_libraries(reliability_spy PRIVATE ${CMAKE_DL_LIBS})

  add_executable(reliability_game_test
    reliability_files_test.cpp reliability_devices_test.cpp reliability/run_game.cpp)
  target_include_directories(reliability_game_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/reliability)
  target_link_libraries(reliability_game_test PRIVATE noughts_shell PNG::PNG GTest::gtest_main)
  add_dependencies(reliability_game_test noughts reliability_spy)
  target_compile_definitions(reliability_game_test PRIVATE
    NOUGHTS_GAME="$<TARGET_FILE:noughts>"
    RELIABILITY_SPY="$<TARGET_FILE:reliability_spy>"
    NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    RELIABILITY_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/reliability")
  gtest_discover_tests(reliability_game_test TEST_PREFIX "reliability." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endif()

# A libFuzzer target over the same harness: clang only, on request.
option(NOUGHTS_FUZZ "Build the libFuzzer target over the event-stream harness (clang only)" OFF)
if(NOUGHTS_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The game's own code carries coverage for the fuzzer to steer by.
  foreach(target noughts_rules noughts_shell reliability_harness)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(reliability_events_fuzz reliability/events_fuzz.cpp)
  target_compile_options(reliability_events_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(reliability_events_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(reliability_events_fuzz PRIVATE reliability_harness)
endif()
