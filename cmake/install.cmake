# SPDX-License-Identifier: MIT
# Where an installed copy goes, and the program's name and version as the
# desktop, the icon theme and the package know them. Included before the
# folders whose install rules use these.
include(GNUInstallDirs)

# The reverse-DNS id that names the desktop entry, the icon and the metadata.
set(QV_APP_ID org.quorvel.Quorvel)
# The executable and its pictures share one folder: the program reads its
# pictures beside its real path. A link on PATH points there.
set(QV_INSTALL_PROGRAM_DIR lib/quorvel)
# The project's web address for the metadata and the package (its screenshot
# lives there): left out of both while none is given.
set(QV_PROJECT_URL "" CACHE STRING "The project's home page (https://...), if it has one")
# Who signs the changelog and the package: "Name <address>", which a package
# needs (scripts/package asks for it).
set(QV_MAINTAINER "The Quorvel authors" CACHE STRING "The package's maintainer, \"Name <address>\"")
option(QV_PACKAGE "Make this build folder one for packages (cpack)" OFF)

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
