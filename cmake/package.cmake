# The desktop's view of the program (its menu entry and metadata) and the
# Debian package made from every install rule. The executable, its pictures,
# the link on PATH and the icons are installed where they are built.
if(NOT TARGET Quorvel OR EMSCRIPTEN)
  return()
endif()

set(_qv_linux ${CMAKE_SOURCE_DIR}/packaging/linux)
set(_qv_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${_qv_linux}/quorvel.desktop.in ${_qv_out}/${QV_APP_ID}.desktop @ONLY)
configure_file(${_qv_linux}/quorvel.metainfo.xml.in ${_qv_out}/${QV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_qv_out}/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_qv_out}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A new version needs its own changelog entry: the newest must name it.
file(STRINGS ${_qv_linux}/changelog _qv_newest LIMIT_COUNT 1)
string(REPLACE "." "\\." _qv_version_pattern ${QV_VERSION})
if(NOT _qv_newest MATCHES "^quorvel \\(${_qv_version_pattern}\\) ")
  message(FATAL_ERROR "packaging/linux/changelog starts with \"${_qv_newest}\": "
                      "its newest entry must be for version ${QV_VERSION}")
endif()

# The manual page and the changelog, compressed as Debian wants them: at the
# highest level, with no name or time stamp inside.
find_program(QV_GZIP gzip REQUIRED)
set(_qv_gzipped)
foreach(_qv_file quorvel.1 changelog)
  add_custom_command(OUTPUT ${_qv_out}/${_qv_file}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${_qv_linux}/${_qv_file} ${_qv_out}/${_qv_file}
                     COMMAND ${QV_GZIP} -9nf ${_qv_out}/${_qv_file}
                     DEPENDS ${_qv_linux}/${_qv_file}
                     VERBATIM)
  list(APPEND _qv_gzipped ${_qv_out}/${_qv_file}.gz)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${_qv_gzipped})
install(FILES ${_qv_out}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_qv_out}/changelog.gz ${_qv_linux}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${QV_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated scene that fills the screen")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <maintainers@quorvel.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QV_PROJECT_URL})
set(CPACK_PACKAGE_DESCRIPTION "Quorvel takes over the screen at 640 x 480 in 16-bit colour and plays an
animated scene until it is closed: a full-screen background, a sprite that
slides back and forth, and an airplane that loops through twelve frames in
place. The scene pauses while the program is in the background.")
include(CPack)
