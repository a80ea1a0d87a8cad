# Tests of the console pad driver's decoding and reading of /dev/GPIO, on the host.
add_library(noughts_gpio_pad STATIC ${PROJECT_SOURCE_DIR}/gp2x/pad/gpio_pad.c)
target_include_directories(noughts_gpio_pad PUBLIC ${PROJECT_SOURCE_DIR}/gp2x/pad)

add_executable(pad_gpio_test pad_gpio_test.cpp)
target_link_libraries(pad_gpio_test PRIVATE noughts_gpio_pad GTest::gtest_main)
gtest_discover_tests(pad_gpio_test TEST_PREFIX "pad_gpio." DISCOVERY_TIMEOUT 60)
