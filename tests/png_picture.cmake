# Tests of the console build's PNG loader: its surfaces against SDL_image's, broken files through it and through the game built with it, and its fuzz target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PNG_PICTURE_SDL_IMAGE REQUIRED IMPORTED_TARGET SDL_image)
pkg_check_modules(PNG_PICTURE_PNG REQUIRED IMPORTED_TARGET libpng)

add_executable(png_picture_test png_picture_test.cpp ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c)
target_include_directories(png_picture_test PRIVATE ${PROJECT_SOURCE_DIR}/gp2x/image)
target_link_libraries(png_picture_test PRIVATE
  PkgConfig::PNG_PICTURE_SDL_IMAGE PkgConfig::PNG_PICTURE_PNG GTest::gtest_main)
target_compile_definitions(png_picture_test PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(png_picture_test TEST_PREFIX "png_picture." DISCOVERY_TIMEOUT 60)

# The real game with the console's loader in place of SDL_image, started from
# outside with the broken-file table (not in a cross build: see outside.cmake).
if(NOT CMAKE_CROSSCOMPILING)
  get_target_property(NOUGHTS_SHELL_SOURCES noughts_shell SOURCES)
  list(TRANSFORM NOUGHTS_SHELL_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/shell/)
  add_executable(noughts_console_loader ${PROJECT_SOURCE_DIR}/shell/main.cpp ${NOUGHTS_SHELL_SOURCES}
    ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c ${PROJECT_SOURCE_DIR}/gp2x/image/SDL_image.c)
  # The console's SDL_image.h ahead of the system's, and no libSDL_image.
  target_include_directories(noughts_console_loader BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/gp2x/image)
  target_include_directories(noughts_console_loader PRIVATE ${PROJECT_SOURCE_DIR}/shell)
  target_compile_definitions(noughts_console_loader PRIVATE
    $<TARGET_PROPERTY:noughts_shell,INTERFACE_COMPILE_DEFINITIONS>)
  target_link_libraries(noughts_console_loader PRIVATE
    noughts_rules PkgConfig::SDL_MIXER PkgConfig::SDL PkgConfig::PNG_PICTURE_PNG)
  target_compile_options(noughts_console_loader PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${NOUGHTS_GAME_CXX_OPTIONS}>)
  set_target_properties(noughts_console_loader PROPERTIES CXX_STANDARD 98 C_STANDARD 99 C_EXTENSIONS OFF)

  # The outside harness again, starting that game.
  add_outside_harness(outside_harness_console noughts_console_loader outside-console)

  # The desktop's broken-file table, with cuts inside and between every chunk
  # of every picture: through that game, and through the loader alone.
  add_executable(reliability_console_files_test reliability_files_test.cpp
    ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c)
  target_include_directories(reliability_console_files_test PRIVATE ${PROJECT_SOURCE_DIR}/gp2x/image)
  target_compile_definitions(reliability_console_files_test PRIVATE NOUGHTS_CONSOLE_LOADER
    NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(reliability_console_files_test PRIVATE outside_harness_console GTest::gtest_main)
  gtest_discover_tests(reliability_console_files_test TEST_PREFIX "reliability.console." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)

  # The same table run through a loader with a fault planted (short reads
  # ignored), which must find it.
  add_executable(reliability_console_planted_test reliability_files_test.cpp
    ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c)
  target_include_directories(reliability_console_planted_test PRIVATE ${PROJECT_SOURCE_DIR}/gp2x/image)
  target_compile_definitions(reliability_console_planted_test PRIVATE NOUGHTS_CONSOLE_LOADER
    NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data" PNG_PICTURE_PLANT_IGNORED_SHORT_READS)
  target_link_libraries(reliability_console_planted_test PRIVATE outside_harness_console GTest::gtest_main)
  gtest_discover_tests(reliability_console_planted_test TEST_PREFIX "reliability.console." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endif()

# A libFuzzer target for the loader (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), whatever compiler builds the rest, seeded with
# the game's pictures; the tests run it for a fixed number of inputs
# (docs/reliability.md has the long runs).
# Its own sanitizers whatever the build's, so the sanitized build leaves it out.
if(NOT CMAKE_CROSSCOMPILING AND NOT NOUGHTS_SANITIZE)
  find_program(NOUGHTS_CLANG NAMES clang-14 clang REQUIRED)
  pkg_check_modules(PNG_PICTURE_SDL REQUIRED sdl)
  set(PNG_PICTURE_FUZZ ${CMAKE_CURRENT_BINARY_DIR}/png_picture_fuzz)
  add_custom_command(OUTPUT ${PNG_PICTURE_FUZZ}
    COMMAND ${NOUGHTS_CLANG} -std=c99 -g -O1 -Wall -Wextra -Werror -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR}/gp2x/image
      ${PNG_PICTURE_SDL_CFLAGS} ${PNG_PICTURE_PNG_CFLAGS}
      ${CMAKE_CURRENT_SOURCE_DIR}/png_picture_fuzz.c ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c
      ${PNG_PICTURE_SDL_LDFLAGS} ${PNG_PICTURE_PNG_LDFLAGS} -o ${PNG_PICTURE_FUZZ}
    DEPENDS png_picture_fuzz.c ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c
      ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.h
    COMMENT "Building the PNG loader's fuzz target with clang"
    VERBATIM)
  add_custom_target(png_picture_fuzz ALL DEPENDS ${PNG_PICTURE_FUZZ})
  # A fresh corpus each run, seeded with the pictures; no single allocation
  # over 16 MB, no input over 10 s. An input that fails is left in the corpus folder.
  set(PNG_PICTURE_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/png_picture_fuzz_corpus)
  add_test(NAME png_picture.fuzz COMMAND sh -c
    "rm -rf \"$1\" && mkdir -p \"$1/new\" \"$1/seeds\" && cp \"$2\"/*.png \"$1/seeds\" && exec \"$0\" -runs=50000 -seed=1 -timeout=10 -malloc_limit_mb=16 -rss_limit_mb=2048 -artifact_prefix=\"$1/\" \"$1/new\" \"$1/seeds\""
    ${PNG_PICTURE_FUZZ} ${PNG_PICTURE_CORPUS} ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(png_picture.fuzz PROPERTIES TIMEOUT 300)
endif()
