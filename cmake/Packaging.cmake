# The Debian package of the installed program (cpack -G DEB in the build
# folder): its dependencies are computed from the programs' libraries by
# dpkg-shlibdeps, plus what the window needs at run time and no library
# names (Qt's platform plugins). Recommended: the system's CA certificates,
# a font with Chinese characters and Qt's own Chinese translations.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pricorne)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pricorne developers")
set(CPACK_PACKAGE_CONTACT "${PRICORNE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare a game store's prices across 18 regions in yuan")
set(CPACK_PACKAGE_DESCRIPTION
  "Pricorne helps PC game buyers find the store region where a game costs least.
It downloads the store's catalogue, lists every purchasable offer, asks the
store for the prices of the selected offers in 18 regions, converts them into
Chinese yuan with fetched or typed exchange rates and ranks the regions from
cheapest to dearest.

The package holds the desktop program, pricorne, and its command-line
companion, pricorne-cli, which runs the same steps without a window and
prints what the window would show.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PRICORNE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
