# SPDX-License-Identifier: Apache-2.0
# cpack -G DEB: a Debian package of the install under /usr, its binaries stripped and its library
# dependencies found by dpkg-shlibdeps. The install is staged under DESTDIR, so that the desktop
# entry names /usr/bin/emblazer and the prefix's databases are left to the package's triggers.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME emblazer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Parvex Printers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and loader of thermal printer logos")
set(CPACK_PACKAGE_DESCRIPTION
    "Emblazer edits the monochrome logos that thermal receipt and ticket\nprinters keep in flash and loads a logo into a printer on a serial,\nparallel or USB port. It comes with a command line, emblazer-cli, and\na printer emulator, emblazer-printer-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Emblazer developers <emblazer@parvex.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.parvex.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plug-ins the editor needs to open a window, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The desktop's opener for the help page and the web link.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
