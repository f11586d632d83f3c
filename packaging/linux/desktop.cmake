# What a Linux desktop needs to list, launch and draw the application: the
# desktop entry, the AppStream metainfo and the icons in the hicolor theme,
# all named by the bundle identifier.
set(id ${CORVANE_BUNDLE_IDENTIFIER})

# The entry's Exec names the installed program, whose prefix is known only at
# install time (cmake --install --prefix, CPack's /usr), so the entry is
# finished then; its other values are filled in now.
set(CORVANE_DESKTOP_EXEC "@CORVANE_DESKTOP_EXEC@")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/linux/desktop-entry.desktop.in
  ${CMAKE_CURRENT_BINARY_DIR}/${id}.desktop.in @ONLY)
install(CODE "
  set(CORVANE_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_BINARY_DIR}/${id}.desktop.in\")
  set(CORVANE_DESKTOP_STAGING \"${CMAKE_CURRENT_BINARY_DIR}/desktop-entries\")
  set(CORVANE_DESKTOP_FILE_NAME \"${id}.desktop\")
  set(CORVANE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(CORVANE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(CORVANE_EXECUTABLE_NAME \"${CORVANE_EXECUTABLE_NAME}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/linux/install_desktop_entry.cmake\")
")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/linux/metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(icon IN LISTS CORVANE_PNG_ICONS)
  string(REGEX REPLACE "=.*$" "" file "${icon}")
  string(REGEX REPLACE "^.*=" "" side "${icon}")
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME ${id}.png)
endforeach()
