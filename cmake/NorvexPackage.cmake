# NorvexPackage.cmake: `make package` (CMake's package target) writes
# norvex_<version>_amd64.deb into the build directory from the install rules of
# NorvexInstall.cmake, installed under /usr. Dependencies come from dpkg-shlibdeps on the
# programs, so they follow whatever the build links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NORVEX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D snake game")
# The long description as Debian shows it: lines of at most 79 characters, wrapped here
# because CPack copies them as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Steer a snake across the floor of a room, eat the apples to grow and score,"
  "and stay clear of the walls, the obstacles and your own body. The ten best"
  "scores are kept in a highscore table with the players' names, to tracker"
  "music."
  ""
  "Every model, texture and the music can be replaced; norvex-tool checks a game"
  "directory the way the game reads it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NORVEX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
