# The tests built for Windows and run under wine: the rules, and the shell's unit tests that need no spy and no POSIX system (pad, pictures, presenter, pointer, desktop pad, the Windows pad through SDL's queue).
# Windows' long is 32 bits, and it opens files in text mode unless told
# otherwise: these show that neither changes the game.
include(${CMAKE_CURRENT_SOURCE_DIR}/rules.cmake)

add_executable(shell_tests shell_pad_test.cpp shell_picture_test.cpp shell_presenter_test.cpp
  shell_pointer_test.cpp shell_desktop_pad_test.cpp shell_windows_pad_test.cpp)
target_link_libraries(shell_tests PRIVATE noughts_shell GTest::gtest_main)
target_compile_definitions(shell_tests PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# The two POSIX calls these tests make (setenv, unsetenv), in Windows' terms.
target_compile_options(shell_tests PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/windows_posix.h)
gtest_discover_tests(shell_tests TEST_PREFIX "shell." DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 120)
