# The game's own code stays C++98 without the C++ runtime library, file by file, whatever the build compiles.
set(_cxx98_flags)
if(CMAKE_SYSROOT)
  list(APPEND _cxx98_flags --sysroot=${CMAKE_SYSROOT})
endif()
separate_arguments(_cxx98_target_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
list(APPEND _cxx98_flags ${_cxx98_target_flags})
# SDL's include folders and definitions, as the game's build gets them.
foreach(_library PkgConfig::SDL PkgConfig::SDL_IMAGE PkgConfig::SDL_MIXER)
  set(_dirs "$<TARGET_PROPERTY:${_library},INTERFACE_INCLUDE_DIRECTORIES>")
  list(APPEND _cxx98_flags "$<$<BOOL:${_dirs}>:-I$<JOIN:${_dirs},$<SEMICOLON>-I>>"
    "$<TARGET_PROPERTY:${_library},INTERFACE_COMPILE_OPTIONS>")
endforeach()
add_test(NAME cxx98.game_sources
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/cxx98_check.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/cxx98
    ${CMAKE_NM} ${CMAKE_CXX_COMPILER} ${_cxx98_flags}
  COMMAND_EXPAND_LISTS)
set_tests_properties(cxx98.game_sources PROPERTIES TIMEOUT 300)
