# Reliability: random event streams through the real dispatch and idle step, broken data files and missing devices for the real game.

# The event-stream harness, shared by the test and the fuzz target.
add_library(reliability_harness STATIC reliability/event_harness.cpp)
target_include_directories(reliability_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/reliability)
target_link_libraries(reliability_harness PUBLIC noughts_shell)
target_compile_definitions(reliability_harness PUBLIC NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")

add_executable(reliability_events_test reliability_events_test.cpp)
target_link_libraries(reliability_events_test PRIVATE reliability_harness GTest::gtest_main)
gtest_discover_tests(reliability_events_test TEST_PREFIX "reliability." DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 300)

# The real game started from outside, with broken files and missing devices
# (not in a cross build: see outside.cmake).
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(reliability_game_test reliability_files_test.cpp reliability_devices_test.cpp)
  target_link_libraries(reliability_game_test PRIVATE outside_harness GTest::gtest_main)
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
elseif(NOUGHTS_FUZZ)
  # Asked for and impossible: said at configure time, and in the test results
  # as a test that did not run, never as nothing at all.
  set(NOUGHTS_FUZZ_NOT_RUN "not run: NOUGHTS_FUZZ asks for the libFuzzer target over the event-stream harness, which needs clang; this build's C++ compiler is ${CMAKE_CXX_COMPILER_ID} (configure with CXX=clang++ CC=clang to build it)")
  message(WARNING "${NOUGHTS_FUZZ_NOT_RUN}")
  add_test(NAME reliability.events_fuzz COMMAND sh -c "echo \"$0\"; exit 77" "${NOUGHTS_FUZZ_NOT_RUN}")
  set_tests_properties(reliability.events_fuzz PROPERTIES SKIP_RETURN_CODE 77)
endif()
