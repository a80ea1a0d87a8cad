# What the tests that run the real game from outside share: the spy preloaded into it and the harness that starts it and reads back what it did.
# Not when cross-compiling: these tests start the game themselves and preload
# the spy into it, which an emulator running the test cannot do.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

# The spy's virtual gamepad talks to SDL 2 underneath sdl12-compat, so it is
# compiled against SDL 2's headers, away from SDL 1.2's of the same names.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED sdl2>=2.24)
add_library(noughts_virtual_pad OBJECT outside/virtual_pad.cpp)
target_include_directories(noughts_virtual_pad PRIVATE ${SDL2_INCLUDE_DIRS})
set_target_properties(noughts_virtual_pad PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(noughts_virtual_pad PRIVATE -fno-sanitize=all)

# Free of sanitizers so that it can be preloaded into the sanitized game as well.
add_library(noughts_spy MODULE outside/spy.cpp outside/frame_script.cpp $<TARGET_OBJECTS:noughts_virtual_pad>)
target_include_directories(noughts_spy PRIVATE $<TARGET_PROPERTY:PkgConfig::SDL,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(noughts_spy PRIVATE -fno-sanitize=all)
target_link_options(noughts_spy PRIVATE -fno-sanitize=all)
target_link_libraries(noughts_spy PRIVATE ${CMAKE_DL_LIBS})

find_package(PNG REQUIRED)
# The harness, as library NAME, starting the game GAME (a target) in working
# folders under the build's WORK folder.
function(add_outside_harness name game work)
  add_library(${name} STATIC ${CMAKE_CURRENT_SOURCE_DIR}/outside/run_game.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/outside)
  target_link_libraries(${name} PUBLIC noughts_shell PNG::PNG)
  add_dependencies(${name} ${game} noughts_spy)
  target_compile_definitions(${name} PRIVATE
    NOUGHTS_GAME="$<TARGET_FILE:${game}>"
    NOUGHTS_SPY="$<TARGET_FILE:noughts_spy>"
    NOUGHTS_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    OUTSIDE_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/${work}")
endfunction()
add_outside_harness(outside_harness noughts outside)
