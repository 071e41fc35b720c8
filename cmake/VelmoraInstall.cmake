# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it (build the release preset first: cd build/release && cpack -G DEB,
# or cpack --preset deb).
#
# velmora-updater is not installed on its own: the program carries it and
# writes it out only when it updates a copy it may replace, which an
# installed program is not.

include(GNUInstallDirs)
include(VelmoraManualPages)

set(VELMORA_INSTALLED_PROGRAMS velmora velmora-server velmora-backtest velmora-trend velmora-sample-history
  velmora-archive)
# The NAME line of each program's manual page.
set(VELMORA_PROGRAM_SUMMARIES
  "velmora=follow the PK10 racing lottery: draws, trend charts and plans"
  "velmora-server=stand-in application server that serves PK10 draws to Velmora"
  "velmora-backtest=replay a PK10 draw history through Velmora's plans"
  "velmora-trend=count appearances and misses in a PK10 draw history"
  "velmora-sample-history=write a made-up PK10 draw history as CSV"
  "velmora-archive=read and add to the archive of every PK10 draw Velmora has seen")

set(VELMORA_HOMEPAGE "https://velmora.example/" CACHE STRING "Home page named in the package and its AppStream metadata")
set(VELMORA_PACKAGE_MAINTAINER "Velmora maintainers <maintainers@velmora.example>"
    CACHE STRING "Maintainer named in the Debian package")
# The Debian revision of the package: 1 for the first package of a version,
# raised when only the packaging changes.
set(VELMORA_PACKAGE_REVISION 1 CACHE STRING "Debian revision of the package")
set(VELMORA_PACKAGE_VERSION ${PROJECT_VERSION}-${VELMORA_PACKAGE_REVISION})

# Release dates, VERSION=YYYY-MM-DD: the AppStream release, the package
# changelog and the manual pages carry the date of the version built.
set(VELMORA_RELEASE_DATES "1.15=2026-12-13")

# velmora_release_date(VERSION): sets VELMORA_RELEASE_DATE (YYYY-MM-DD),
# VELMORA_RELEASE_EPOCH (its midnight UTC, as SOURCE_DATE_EPOCH) and
# VELMORA_RELEASE_CHANGELOG_DATE (as a Debian changelog writes it).
function(velmora_release_date version)
  set(date "")
  foreach(entry IN LISTS VELMORA_RELEASE_DATES)
    if(entry MATCHES "^${version}=(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))$")
      set(date ${CMAKE_MATCH_1})
      math(EXPR year "${CMAKE_MATCH_2}")
      math(EXPR month "${CMAKE_MATCH_3}")
      math(EXPR day "${CMAKE_MATCH_4}")
    endif()
  endforeach()
  if(date STREQUAL "")
    message(FATAL_ERROR "version ${version} has no release date: add \"${version}=YYYY-MM-DD\" "
                        "to VELMORA_RELEASE_DATES in cmake/VelmoraInstall.cmake")
  endif()
  # Days since 1970-01-01, counting years from March so that the leap day
  # comes last.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR epoch "(${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
                    + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468) * 86400")
  set(outer_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${outer_epoch}")
  set(VELMORA_RELEASE_DATE ${date} PARENT_SCOPE)
  set(VELMORA_RELEASE_EPOCH ${epoch} PARENT_SCOPE)
  set(VELMORA_RELEASE_CHANGELOG_DATE ${changelog_date} PARENT_SCOPE)
endfunction()
velmora_release_date(${PROJECT_VERSION})

install(TARGETS ${VELMORA_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/sample-history.csv DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)

velmora_manual_pages(OUTPUT_VARIABLE manual_pages DATE_EPOCH ${VELMORA_RELEASE_EPOCH}
  PROGRAMS ${VELMORA_INSTALLED_PROGRAMS} SUMMARIES ${VELMORA_PROGRAM_SUMMARIES})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The copyright file and the package changelog, gzipped as Debian wants it.
set(VELMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmora)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/package/changelog.Debian @ONLY)
execute_process(COMMAND ${VELMORA_GZIP} -9nc ${CMAKE_BINARY_DIR}/package/changelog.Debian
  OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz
  DESTINATION ${VELMORA_DOC_DIR})

# The desktop entry starts the window program; a console-only build has none.
set(VELMORA_INSTALLS_DESKTOP_ENTRY ${VELMORA_BUILD_GUI})
if(VELMORA_INSTALLS_DESKTOP_ENTRY)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/velmora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  list(TRANSFORM VELMORA_INSTALLED_PROGRAMS REPLACE "^(.+)$" "    <binary>\\1</binary>"
    OUTPUT_VARIABLE VELMORA_METAINFO_BINARIES)
  list(JOIN VELMORA_METAINFO_BINARIES "\n" VELMORA_METAINFO_BINARIES)
  configure_file(${PROJECT_SOURCE_DIR}/data/${VELMORA_APP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/package/${VELMORA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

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
the tools velmora-backtest, velmora-trend, velmora-sample-history and
velmora-archive.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Linked libraries come from dpkg-shlibdeps; what is loaded at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VELMORA_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
endif()
include(CPack)
