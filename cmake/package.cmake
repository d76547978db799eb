# The Debian package: `cpack -G DEB` in the build folder writes zentik_<version>_<arch>.deb
# with what the install rules lay out under /usr.
set(CPACK_PACKAGE_NAME zentik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zentik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analog desk clock with an RGB colour picker")
set(CPACK_PACKAGE_DESCRIPTION
  "Velmora is a small frameless desk clock whose second hand sweeps smoothly, with the\n"
  "day of the month on its face. Three scroll bars edit the colour of the dial or of\n"
  "the numerals, shown as RGB and BGR hexadecimal, decimal and percent values, and a\n"
  "picker loads the colour under the mouse pointer anywhere on the screen. The window\n"
  "can be round, stay on top and hide to the notification area. Japanese and English interface.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(ZENTIK_MAINTAINER "zentik developers <zentik@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZENTIK_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and X libraries the binary links come from dpkg-shlibdeps; the fonts the window
# asks for by name are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")
include(CPack)
