# What one frame costs to draw: the game's drawFrame under callgrind, for the pictures in data/ and for true-colour versions of them.
add_executable(frame_cost frame_cost.cpp frame_scene.cpp)
target_link_libraries(frame_cost PRIVATE noughts_shell)

# The report draws the pictures again in other layouts with make_pictures.
if(NOUGHTS_MAKERS)
  set(FRAME_SETS ${CMAKE_CURRENT_BINARY_DIR}/frame_pictures)
  add_custom_target(frame_cost_report
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FRAME_SETS}/rgb ${FRAME_SETS}/rgba
    COMMAND make_pictures ${FRAME_SETS}/rgb ${NOUGHTS_FONT_DIR} --layout rgb
    COMMAND make_pictures ${FRAME_SETS}/rgba ${NOUGHTS_FONT_DIR} --layout rgba
    COMMAND frame_cost report ${PROJECT_SOURCE_DIR}/data ${FRAME_SETS}/rgb ${FRAME_SETS}/rgba
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DEPENDS frame_cost make_pictures
    COMMENT "Counting the instructions of one frame under callgrind"
    VERBATIM)
endif()
