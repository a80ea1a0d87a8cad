# Tests of the game shell: unit tests under SDL's dummy drivers, and the real game started from outside.
if(TARGET noughts_shell)
  add_executable(shell_tests shell_pad_test.cpp shell_frame_test.cpp shell_sound_test.cpp)
  target_link_libraries(shell_tests PRIVATE noughts_shell GTest::gtest_main)
  # The loop tests count the frames the shell flips.
  target_link_options(shell_tests PRIVATE -Wl,--wrap=SDL_Flip)
  # The tests choose SDL's dummy drivers themselves, and turn off leak reports
  # (SDL keeps allocations to the end of the process on purpose).
  gtest_discover_tests(shell_tests TEST_PREFIX "shell." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endif()

# The real game seen from outside: a spy preloaded into it records the hand-off
# and can refuse the video mode. It is kept free of sanitizers so that it can
# be preloaded into the sanitized game as well.
if(TARGET noughts)
  add_library(noughts_spy MODULE e2e/spy.cpp)
  target_compile_options(noughts_spy PRIVATE -fno-sanitize=all)
  target_link_options(noughts_spy PRIVATE -fno-sanitize=all)
  target_link_libraries(noughts_spy PRIVATE ${CMAKE_DL_LIBS})

  add_test(NAME shell.startup
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/startup_test.sh
      $<TARGET_FILE:noughts> $<TARGET_FILE:noughts_spy> ${PROJECT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/e2e/startup)
  set_tests_properties(shell.startup PROPERTIES TIMEOUT 600)
endif()

if(TARGET noughts)
  add_test(NAME shell.play
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/play_test.sh
      $<TARGET_FILE:noughts> $<TARGET_FILE:noughts_spy> ${PROJECT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/e2e/play)
  set_tests_properties(shell.play PROPERTIES TIMEOUT 600)
endif()

# The README's run command. It builds the game itself, in a directory of the test's own.
add_test(NAME shell.run_command
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_command_test.sh
    ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/e2e/run_command)
set_tests_properties(shell.run_command PROPERTIES TIMEOUT 900)
