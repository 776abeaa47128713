# The Debian package: `cpack -G DEB` in a build tree (the optimised one) makes kelvano_VERSION_ARCH.deb
# from what `cmake --install` puts under /usr: the programs in bin/, the help file in share/kelvano/,
# the manual pages in share/man/man1/. dpkg-shlibdeps finds the libraries the programs need.
set(CPACK_PACKAGE_NAME kelvano)
set(CPACK_PACKAGE_VENDOR "Kelvano")
set(CPACK_PACKAGE_CONTACT "Kelvano maintainers <maintainers@kelvano.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode maintenance database for two-way radios")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvano keeps an office's two-way radios and their repairs in a terminal: lists by several keys,\n"
    "pop-up forms, a maintenance history per radio and printed reports. kelvano-db checks, exports,\n"
    "imports and changes its data files without the screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printed reports go to the default printer through lp.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
include(CPack)
