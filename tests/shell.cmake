# Tests of the game shell: unit tests under SDL's dummy drivers, and the real game started from outside.
if(TARGET noughts_shell)
  add_executable(shell_tests shell_pad_test.cpp shell_frame_test.cpp shell_sound_test.cpp shell_picture_test.cpp)
  target_link_libraries(shell_tests PRIVATE noughts_shell GTest::gtest_main)
  # The loop tests count the frames the shell flips.
  target_link_options(shell_tests PRIVATE -Wl,--wrap=SDL_Flip)
  # The tests choose SDL's dummy drivers themselves, and turn off leak reports
  # (SDL keeps allocations to the end of the process on purpose).
  gtest_discover_tests(shell_tests TEST_PREFIX "shell." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endif()

# The real game seen from outside. These tests run host programs (Xvfb,
# xdotool, ImageMagick, the game itself), so a cross build leaves them out.
if(TARGET noughts AND NOT CMAKE_CROSSCOMPILING)
  # A spy preloaded into the game records the hand-off and can refuse the
  # video mode. It is kept free of sanitizers so that it can be preloaded into
  # the sanitized game as well.
  add_library(noughts_spy MODULE e2e/spy.cpp)
  target_compile_options(noughts_spy PRIVATE -fno-sanitize=all)
  target_link_options(noughts_spy PRIVATE -fno-sanitize=all)
  target_link_libraries(noughts_spy PRIVATE ${CMAKE_DL_LIBS})

  # Start-up failures, music failures and the hand-off, under the dummy drivers.
  add_test(NAME shell.startup
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/startup_test.sh
      $<TARGET_FILE:noughts> $<TARGET_FILE:noughts_spy> ${PROJECT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/e2e/startup)
  # A game played by keys in an X window under Xvfb.
  add_test(NAME shell.play
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/play_test.sh
      $<TARGET_FILE:noughts> $<TARGET_FILE:noughts_spy> ${PROJECT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/e2e/play)
  # The README's run command; it builds the game itself, in a directory of the test's own.
  add_test(NAME shell.run_command
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_command_test.sh
      ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/e2e/run_command)
  set_tests_properties(shell.startup shell.play PROPERTIES TIMEOUT 600)
  set_tests_properties(shell.run_command PROPERTIES TIMEOUT 900)
endif()
