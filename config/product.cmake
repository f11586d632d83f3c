# The product's identity and its bundle settings: the one place they are
# written. The compiled-in context takes them through build_constants.hpp;
# the install rules, the Debian package, the desktop entry, the AppStream
# metainfo, the macOS property list and the disk-image script take them here.

set(CORVANE_PRODUCT_NAME "Corvane POS")
set(CORVANE_APP_VERSION "1.0.0")
set(CORVANE_BUNDLE_IDENTIFIER "com.corvane.pos")
set(CORVANE_AUTHORS "Corvane Limited")
set(CORVANE_DESCRIPTION "Corvane POS - Multi-tenant Point of Sale System")
set(CORVANE_PACKAGE_NAME "corvane-pos")

# Bundle settings. Only the icon list is the product's own choice; the rest
# are the standard values.
set(CORVANE_BUNDLE_ICONS
  icons/32x32.png
  icons/128x128.png
  icons/128x128@2x.png
  icons/icon.icns
  icons/icon.ico)
set(CORVANE_MINIMUM_MACOS_VERSION "10.13")
set(CORVANE_MINIMUM_IOS_VERSION "14.0")
set(CORVANE_LINUX_PACKAGE_RELEASE "1")
set(CORVANE_DMG_WINDOW_WIDTH 660)
set(CORVANE_DMG_WINDOW_HEIGHT 400)
set(CORVANE_DMG_APP_X 180)
set(CORVANE_DMG_APP_Y 170)
set(CORVANE_DMG_APPLICATIONS_LINK_X 480)
set(CORVANE_DMG_APPLICATIONS_LINK_Y 170)
# The day the version above was released, for the AppStream release entry.
set(CORVANE_RELEASE_DATE "2026-12-16")
