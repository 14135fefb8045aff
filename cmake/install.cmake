# Where an installed copy goes, and the program's name and version as the
# desktop, the icon theme and the package know them. Included before the
# folders whose install rules use these.
include(GNUInstallDirs)

# The reverse-DNS id that names the desktop entry, the icon and the metadata.
set(QV_APP_ID org.quorvel.Quorvel)
# The executable and its pictures share one folder: the program reads its
# pictures beside its real path. A link on PATH points there.
set(QV_INSTALL_PROGRAM_DIR lib/quorvel)
# The project's web address for the metadata (its screenshot lives there). A
# placeholder under a reserved domain until the project has a home.
set(QV_PROJECT_URL "https://quorvel.example" CACHE STRING "The project's home page")

# The version comes from the program's version block, so that the package and
# the executable's own resources can never disagree.
function(qv_read_version out)
  set(source ${CMAKE_SOURCE_DIR}/res/version_info.cpp)
  file(READ ${source} text)
  string(REGEX MATCH "kVersionMS = (0x[0-9A-Fa-f]+)" found_ms "${text}")
  set(ms ${CMAKE_MATCH_1})
  string(REGEX MATCH "kVersionLS = (0x[0-9A-Fa-f]+)" found_ls "${text}")
  set(ls ${CMAKE_MATCH_1})
  string(REGEX MATCH "\"FileVersion\", \"([0-9, ]+)\"" found_text "${text}")
  set(as_text ${CMAKE_MATCH_1})
  if(NOT found_ms OR NOT found_ls OR NOT found_text)
    message(FATAL_ERROR "No version found in ${source}")
  endif()
  math(EXPR major "${ms} >> 16")
  math(EXPR minor "${ms} & 0xFFFF")
  math(EXPR patch "${ls} >> 16")
  math(EXPR build "${ls} & 0xFFFF")
  if(NOT as_text STREQUAL "${major}, ${minor}, ${patch}, ${build}")
    message(FATAL_ERROR "The version block's numbers (${major}.${minor}.${patch}.${build}) and its "
                        "FileVersion text (\"${as_text}\") differ in ${source}")
  endif()
  set(${out} ${major}.${minor}.${patch}.${build} PARENT_SCOPE)
endfunction()
qv_read_version(QV_VERSION)
