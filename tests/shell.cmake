# Tests of the game shell: unit tests under SDL's dummy drivers, and the real game started from outside.
if(TARGET noughts_shell)
  add_executable(shell_tests shell_pad_test.cpp shell_frame_test.cpp shell_sound_test.cpp)
  target_link_libraries(shell_tests PRIVATE noughts_shell GTest::gtest_main)
  # SDL and its drivers keep allocations to the end of the process on purpose.
  gtest_discover_tests(shell_tests TEST_PREFIX "shell." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
endif()
