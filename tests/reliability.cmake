# Reliability: random event streams through the real dispatch and idle step, broken data files and missing devices for the real game.
if(NOT TARGET noughts_shell)
  return()
endif()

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

# The event-stream harness, shared by the test and the fuzz target.
add_library(reliability_harness STATIC reliability/event_harness.cpp)
target_include_directories(reliability_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/reliability)
target_link_libraries(reliability_harness PUBLIC noughts_shell)
target_compile_definitions(reliability_harness PUBLIC NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")

add_executable(reliability_events_test reliability_events_test.cpp)
target_link_libraries(reliability_events_test PRIVATE reliability_harness GTest::gtest_main)
gtest_discover_tests(reliability_events_test TEST_PREFIX "reliability." DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 300)
