# The Debian package: `cpack -G DEB` in a Release build folder writes
# veskar_<version>_<arch>.deb, installing under VESKAR_PACKAGE_PREFIX (/usr).
# The libraries it needs are found by dpkg-shlibdeps from what the binaries
# link (Qt 6 for the display module; the release runtime has FreeType and
# zlib built in); the console fonts are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "veskar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for VESKAR programs of the Windows 3.1 era")
set(CPACK_PACKAGE_DESCRIPTION
    "veskar runs program images (.VKC) of VESKAR, a tokenized BASIC-like language of the
Windows 3.1 era, and executables with an image appended, natively on Linux: windows
through Qt 6 on X11, or headless with scripted input. veskar-asm assembles readable
listings into program images, lists images back and binds stand-alone executables.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${VESKAR_PACKAGE_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
