# Tests of the board and the computer opponent.
add_executable(rules_tests board_test.cpp opponent_test.cpp exhaustive_test.cpp rules_reference.cpp)
target_link_libraries(rules_tests PRIVATE noughts_rules GTest::gtest_main)
gtest_discover_tests(rules_tests TEST_PREFIX "rules." DISCOVERY_TIMEOUT 60)
