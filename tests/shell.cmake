# Tests of the game shell: unit tests under SDL's dummy drivers, and the real game started from outside.
add_executable(shell_tests shell_pad_test.cpp shell_frame_test.cpp shell_sound_test.cpp shell_picture_test.cpp
  shell_pointer_test.cpp)
if(NOUGHTS_DESKTOP_INPUT)
  target_sources(shell_tests PRIVATE shell_desktop_pad_test.cpp shell_presenter_test.cpp shell_windows_pad_test.cpp)
endif()
target_link_libraries(shell_tests PRIVATE noughts_shell GTest::gtest_main)
target_compile_definitions(shell_tests PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# The loop tests count the frames the shell flips.
target_link_options(shell_tests PRIVATE -Wl,--wrap=SDL_Flip)
# The tests choose SDL's dummy drivers themselves, and turn off leak reports
# (SDL keeps allocations to the end of the process on purpose).
gtest_discover_tests(shell_tests TEST_PREFIX "shell." DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 120)

# The real game seen from outside. These tests run host programs (the game
# itself with the spy preloaded, Xvfb, xdotool, ImageMagick), so a cross build
# leaves them out (see outside.cmake).
if(NOT CMAKE_CROSSCOMPILING)
  # Start-up failures, music failures and the hand-off, under the dummy drivers.
  add_executable(shell_startup_test shell_startup_test.cpp)
  target_link_libraries(shell_startup_test PRIVATE outside_harness GTest::gtest_main)
  gtest_discover_tests(shell_startup_test TEST_PREFIX "shell." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # A whole game played with a virtual standard gamepad, under the dummy drivers.
  if(NOUGHTS_DESKTOP_INPUT)
    add_executable(shell_gamepad_test shell_gamepad_test.cpp)
    target_link_libraries(shell_gamepad_test PRIVATE outside_harness GTest::gtest_main)
    target_compile_definitions(shell_gamepad_test PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
    gtest_discover_tests(shell_gamepad_test TEST_PREFIX "shell." DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 120)
  endif()
  # A game played by keys in an X window under Xvfb.
  add_test(NAME shell.play
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/play_test.sh
      $<TARGET_FILE:noughts> $<TARGET_FILE:noughts_spy> ${PROJECT_SOURCE_DIR}/data
      ${CMAKE_CURRENT_BINARY_DIR}/e2e/play)
  # A game played by mouse clicks and the wheel, in a plain window, one scaled
  # twice and full screen (desktop only: the console has no mouse).
  if(NOUGHTS_DESKTOP_INPUT)
    # Xvfb has no window manager to carry out a full-screen request: a stand-in.
    find_package(X11 REQUIRED)
    add_executable(full_screen_wm e2e/full_screen_wm.cpp)
    target_link_libraries(full_screen_wm PRIVATE X11::X11)
    add_test(NAME shell.pointer
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pointer_test.sh
        $<TARGET_FILE:noughts> $<TARGET_FILE:noughts_spy> ${PROJECT_SOURCE_DIR}/data
        ${CMAKE_CURRENT_BINARY_DIR}/e2e/pointer $<TARGET_FILE:full_screen_wm>)
    set_tests_properties(shell.pointer PROPERTIES TIMEOUT 600)
  endif()
  # The README's run command on the game this build made: no set-up, no build.
  add_test(NAME shell.run_command
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_command_test.sh
      ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/e2e/run_command)
  set_tests_properties(shell.play shell.run_command PROPERTIES TIMEOUT 600)
endif()
