# `cpack -G DEB` in the build folder makes packages/quenzartsrv-gui_<version>_<arch>.deb
# from everything the project installs.
set(CPACK_PACKAGE_NAME quenzartsrv-gui)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${QUENZART_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${QUENZART_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A window for starting the Quenzart multi-user server with the settings"
  "entered in it, among them the welcome message shown to users, for"
  "stopping it again and for opening the server's status page."
  "The server itself is installed separately.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quenzart.example.org/)
# Depends: the Song face the windows are drawn in where 宋体 is missing (the
# look of their texts depends on it), and what the shared libraries the
# program is linked with need, appended by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fallback for the characters that face lacks is a second CJK font, Qt's
# own dialogs take their Chinese from Qt's translations, and the status page
# opens through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
