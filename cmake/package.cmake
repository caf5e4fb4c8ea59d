# package.cmake: the Debian package (cpack -G DEB, driven by tools/package).
#
# CPack packs exactly what cmake --install lays out under /usr, so the
# package and a hand install cannot drift apart, and it takes the version
# from the build (cmake/version.cmake) rather than from a second file.
# debian/ with dpkg-buildpackage would need its own changelog for the version
# and debhelper to do what these few lines do.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpath)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Quillpath maintainers <maintainers@users.noreply.c-seed-4f3f0ff4.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turtle drawing with small scripts")
# CPack puts the summary above the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillpath runs scripts written in its own small language and shows, in a
window, the path of a drawing turtle that the script steers: the script sets
the pen, the speed and the turning rate, and the window moves the turtle one
small step every 10 ms. Scripts compute with integer and real variables, call
functions recursively, branch, loop, print and read game-controller buttons.
.
Drawings can also be made without a window, as PNG, GIF or SVG pictures. The
examples and the language reference come with the program.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QP_HOMEPAGE}")
# The libraries the program links come from dpkg-shlibdeps; SDL2 it loads
# itself when it first needs a window or a joystick (app/sdl_library.h), so
# no tool can see it and it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
# The version, the file name and what only the package needs (the compressed
# manual page, the changelog, the copyright) are settled when cpack runs,
# after the build has asked git (cmake/package-config.cmake).
set(QP_PACKAGE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
configure_file(cmake/package-config.cmake.in ${CMAKE_BINARY_DIR}/package-config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package-config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package-files.cmake)
include(CPack)
