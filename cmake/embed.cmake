# Page scripts are real .js files beside the code that answers them. Each one
# becomes a compiled-in constant of `target`, declared in a generated header
# next to the script's place in the tree: shell/groups/window/drag.js gives
# "generated/shell/groups/window/drag_script.hpp".
function(corvane_embed_script target file constant)
  get_filename_component(source ${file} ABSOLUTE)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  get_filename_component(folder ${relative} DIRECTORY)
  get_filename_component(stem ${relative} NAME_WE)
  set(header ${CMAKE_BINARY_DIR}/generated/${folder}/${stem}_script.hpp)
  set(output ${CMAKE_BINARY_DIR}/generated/${folder}/${stem}_script.cpp)
  add_custom_command(OUTPUT ${output} ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -DHEADER=${header} -DNAME=${constant}
      -P ${CMAKE_SOURCE_DIR}/cmake/embed_script.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/embed_script.cmake VERBATIM)
  target_sources(${target} PRIVATE ${output} ${header})
endfunction()
