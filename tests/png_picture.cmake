# Tests of the console build's PNG loader, compared with SDL_image's own loading on the host.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PNG_PICTURE_SDL_IMAGE REQUIRED IMPORTED_TARGET SDL_image)
pkg_check_modules(PNG_PICTURE_PNG REQUIRED IMPORTED_TARGET libpng)

add_executable(png_picture_test png_picture_test.cpp ${PROJECT_SOURCE_DIR}/gp2x/image/png_picture.c)
target_include_directories(png_picture_test PRIVATE ${PROJECT_SOURCE_DIR}/gp2x/image)
target_link_libraries(png_picture_test PRIVATE
  PkgConfig::PNG_PICTURE_SDL_IMAGE PkgConfig::PNG_PICTURE_PNG GTest::gtest_main)
target_compile_definitions(png_picture_test PRIVATE NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(png_picture_test TEST_PREFIX "png_picture." DISCOVERY_TIMEOUT 60)
