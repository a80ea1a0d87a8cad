# Tests of the console's touchscreen driver (calibration, the filter, reading the device), on the host.
add_library(noughts_touch_screen STATIC ${PROJECT_SOURCE_DIR}/gp2x/pad/touch_screen.c)
target_include_directories(noughts_touch_screen PUBLIC ${PROJECT_SOURCE_DIR}/gp2x/pad)

add_executable(touch_screen_test touch_screen_test.cpp)
# The shell for its one decision of the cell under a point.
target_link_libraries(touch_screen_test PRIVATE noughts_touch_screen noughts_shell GTest::gtest_main)
gtest_discover_tests(touch_screen_test TEST_PREFIX "touch_screen." DISCOVERY_TIMEOUT 60)
