# The macOS application bundle: "Corvane POS.app" with Contents/Info.plist,
# Contents/Resources/icon.icns and the program in Contents/MacOS/. The
# property list is generated on every platform, so that it is checked where
# the bundle cannot be built.
set(CORVANE_MACOS_EXECUTABLE "${CORVANE_PRODUCT_NAME}")
set(CORVANE_INFO_PLIST ${CMAKE_CURRENT_BINARY_DIR}/Info.plist)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/macos/Info.plist.in ${CORVANE_INFO_PLIST} @ONLY)

# The disk image: run on macOS after the build (`cmake --build build --target dmg`).
set(CORVANE_DMG_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/make_dmg.sh)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/macos/make_dmg.sh.in ${CORVANE_DMG_SCRIPT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(APPLE)
  set(icns ${CMAKE_SOURCE_DIR}/${CORVANE_ICNS_ICON})
  target_sources(corvane-pos PRIVATE ${icns})
  set_source_files_properties(${icns} TARGET_DIRECTORY corvane-pos PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  # The generated list holds no variables any more, so the bundle step's own
  # substitution leaves it as it is.
  set_target_properties(corvane-pos PROPERTIES
    MACOSX_BUNDLE TRUE
    OUTPUT_NAME "${CORVANE_MACOS_EXECUTABLE}"
    MACOSX_BUNDLE_INFO_PLIST ${CORVANE_INFO_PLIST})
  add_custom_target(dmg
    COMMAND ${CORVANE_DMG_SCRIPT} "$<TARGET_BUNDLE_DIR:corvane-pos>"
      "${CMAKE_BINARY_DIR}/${CORVANE_PRODUCT_NAME}-${CORVANE_APP_VERSION}.dmg"
    DEPENDS corvane-pos VERBATIM)
endif()
