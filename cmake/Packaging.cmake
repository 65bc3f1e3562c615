# The Debian package of the installed tree (`cpack -G DEB` in a release build; scripts/package).
set(CPACK_PACKAGE_NAME marlet)
set(CPACK_PACKAGE_VENDOR "Marlet Desktop")
set(CPACK_PACKAGE_CONTACT "Marlet Desktop maintainers <maintainers@marlet.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the Marlet cloud drive, with a stand-in server")
# The long description in lines of under 80 characters, as Debian tools show it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Marlet browses the own, shared and photo spaces of a Marlet cloud drive and"
  "uploads and downloads files as transfer tasks that survive restarts and"
  "resume where they stopped. The package also holds marlet-cli, for transfers"
  "without a window, and marlet-server, a stand-in for the service.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, as the Debian packages that hold them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The skin's font, and the opener for downloaded files; the program runs without either.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, xdg-utils")

include(CPack)
