# SPDX-License-Identifier: MIT
# The desktop's view of the program (its menu entry and metadata), the manual
# page and changelog, and, in a build folder configured for it, the Debian
# package made from every install rule. The executable, its pictures, the link
# on PATH and the icons are installed where they are built.
if(NOT TARGET Quorvel OR NOT QV_HOST STREQUAL "sdl")
  return()
endif()

set(_qv_linux ${CMAKE_SOURCE_DIR}/packaging/linux)
set(_qv_out ${CMAKE_BINARY_DIR}/packaging)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
qv_read_changelog(${_qv_linux}/changelog)

# A new version needs its own changelog entry, and the manual page names the
# newest one.
if(NOT QV_CHANGELOG_VERSION STREQUAL QV_VERSION)
  message(FATAL_ERROR "packaging/linux/changelog's newest entry is for ${QV_CHANGELOG_VERSION}: "
                      "it must be for version ${QV_VERSION}")
endif()
file(STRINGS ${_qv_linux}/quorvel.1 _qv_th REGEX "^\\.TH ")
if(NOT _qv_th STREQUAL ".TH QUORVEL 1 \"${QV_RELEASE_DATE}\" \"Quorvel ${QV_VERSION}\" \"User Commands\"")
  message(FATAL_ERROR "packaging/linux/quorvel.1 has \"${_qv_th}\": its .TH line must carry the "
                      "newest changelog entry's date and version, "
                      "\"${QV_RELEASE_DATE}\" \"Quorvel ${QV_VERSION}\"")
endif()

# A home page and screenshot only where the project has one.
set(QV_METAINFO_WEB "")
if(QV_PROJECT_URL)
  if(NOT QV_PROJECT_URL MATCHES "^https://[^/ ]+")
    message(FATAL_ERROR "QV_PROJECT_URL must be an https:// address, is \"${QV_PROJECT_URL}\"")
  endif()
  string(REGEX REPLACE "/+$" "" _qv_url "${QV_PROJECT_URL}")
  string(CONCAT QV_METAINFO_WEB
         "  <url type=\"homepage\">${_qv_url}</url>\n"
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The scene: the sliding sprite and the airplane over the background</caption>\n"
         "      <image>${_qv_url}/screenshot.png</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
endif()

configure_file(${_qv_linux}/quorvel.desktop.in ${_qv_out}/${QV_APP_ID}.desktop @ONLY)
configure_file(${_qv_linux}/quorvel.metainfo.xml.in ${_qv_out}/${QV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_qv_out}/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_qv_out}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog, compressed as Debian wants them: at the
# highest level, with no name or time stamp inside. The changelog's entries
# are signed by whoever makes this build's packages.
configure_file(${_qv_linux}/changelog ${_qv_out}/changelog.in @ONLY)
find_program(QV_GZIP gzip REQUIRED)
set(_qv_gzipped)
foreach(_qv_pair "${_qv_linux}/quorvel.1|quorvel.1" "${_qv_out}/changelog.in|changelog")
  string(REPLACE "|" ";" _qv_pair "${_qv_pair}")
  list(GET _qv_pair 0 _qv_from)
  list(GET _qv_pair 1 _qv_file)
  add_custom_command(OUTPUT ${_qv_out}/${_qv_file}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${_qv_from} ${_qv_out}/${_qv_file}
                     COMMAND ${QV_GZIP} -9nf ${_qv_out}/${_qv_file}
                     DEPENDS ${_qv_from}
                     VERBATIM)
  list(APPEND _qv_gzipped ${_qv_out}/${_qv_file}.gz)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${_qv_gzipped})
install(FILES ${_qv_out}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_qv_out}/changelog.gz ${_qv_linux}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

# Packages are made only in a build folder of their own (scripts/package), so
# that a packaging run never rewrites the manifest of an install made from
# another folder.
if(NOT QV_PACKAGE)
  return()
endif()
if(NOT QV_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "A package needs a maintainer: configure with "
                      "-DQV_MAINTAINER=\"Name <address>\" (scripts/package takes it from "
                      "QV_MAINTAINER, DEBFULLNAME and DEBEMAIL, or git's user.name and user.email)")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${QV_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated scene that fills the screen")
set(CPACK_PACKAGE_CONTACT "${QV_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
if(QV_PROJECT_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${_qv_url})
endif()
set(CPACK_PACKAGE_DESCRIPTION "Quorvel takes over the screen at 640 x 480 in 16-bit colour and plays an
animated scene until it is closed: a full-screen background, a sprite that
slides back and forth, and an airplane that loops through twelve frames in
place. The scene pauses while the program is in the background.")
include(CPack)
