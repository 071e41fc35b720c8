# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it (build the release preset first: cd build/release && cpack -G DEB,
# or cpack --preset deb).
#
# velmora-updater is not installed on its own: the program carries it and
# writes it out only when it updates a copy it may replace, which an
# installed program is not.

include(GNUInstallDirs)

set(VELMORA_INSTALLED_PROGRAMS velmora velmora-server velmora-backtest velmora-trend velmora-sample-history)
install(TARGETS ${VELMORA_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/sample-history.csv DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)

# The desktop entry starts the window program; a console-only build has none.
set(VELMORA_INSTALLS_DESKTOP_ENTRY ${VELMORA_BUILD_GUI})
if(VELMORA_INSTALLS_DESKTOP_ENTRY)
  install(FILES ${PROJECT_SOURCE_DIR}/data/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/velmora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(VELMORA_PACKAGE_MAINTAINER "Velmora maintainers <maintainers@velmora.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "follows the PK10 racing lottery: draws, trend charts and plans")
# Debian wants the long description in lines of under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
Velmora fetches each draw of the PK10 racing lottery from an application
server, shows the latest draw with a countdown to the next one, the trend
chart and miss counts of every position, and keeps plans: streams of simple
predictions verified against the following draws. It places no bets.

The package also holds velmora-server, a stand-in application server, and
the tools velmora-backtest, velmora-trend and velmora-sample-history.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Linked libraries come from dpkg-shlibdeps; what is loaded at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VELMORA_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
endif()
include(CPack)
