# Texts the program carries (page scripts, D-Bus interface descriptions) are
# real files beside the code that uses them. Each one becomes a compiled-in
# constant of `target`, declared in a generated header next to the file's
# place in the tree: shell/groups/window/drag.js gives
# "generated/shell/groups/window/drag_script.hpp" (namespace corvane::shell::scripts),
# shell/platform/sni/dbus_menu.xml gives "generated/shell/platform/sni/dbus_menu_interface.hpp".
function(corvane_embed_text target file constant namespace suffix)
  get_filename_component(source ${file} ABSOLUTE)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  get_filename_component(folder ${relative} DIRECTORY)
  get_filename_component(stem ${relative} NAME_WE)
  set(header ${CMAKE_BINARY_DIR}/generated/${folder}/${stem}_${suffix}.hpp)
  set(output ${CMAKE_BINARY_DIR}/generated/${folder}/${stem}_${suffix}.cpp)
  add_custom_command(OUTPUT ${output} ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -DHEADER=${header} -DNAME=${constant}
      -DNAMESPACE=${namespace} -P ${CMAKE_SOURCE_DIR}/cmake/embed_script.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/embed_script.cmake VERBATIM)
  target_sources(${target} PRIVATE ${output} ${header})
endfunction()

function(corvane_embed_script target file constant)
  corvane_embed_text(${target} ${file} ${constant} corvane::shell::scripts script)
endfunction()

# A D-Bus interface description, in corvane::shell::sni::protocol.
function(corvane_embed_interface target file constant)
  corvane_embed_text(${target} ${file} ${constant} corvane::shell::sni::protocol interface)
endfunction()
