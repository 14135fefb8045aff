# SPDX-License-Identifier: MIT
# The build-time tools (the picture and icon makers). A cross build builds
# them for the machine doing the build, in a project of their own, and runs
# them from there; a native build runs its own targets.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(QV_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host_tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/native_pictures
    BINARY_DIR ${QV_HOST_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=${QV_WERROR}
    BUILD_BYPRODUCTS ${QV_HOST_TOOLS_DIR}/make_pictures/make_pictures ${QV_HOST_TOOLS_DIR}/make_icons/make_icon
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endif()

# qv_tool_command(VAR TOOL): called from the tool's own folder. Whether TOOL
# is built here goes into VAR_BUILT; the command that runs it into VAR, and
# what a command running it depends on into VAR_DEPENDS.
function(qv_tool_command var tool)
  if(QV_HOST_TOOLS_DIR)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(${var}_BUILT FALSE PARENT_SCOPE)
    set(${var} ${QV_HOST_TOOLS_DIR}/${folder}/${tool} PARENT_SCOPE)
    set(${var}_DEPENDS host_tools ${QV_HOST_TOOLS_DIR}/${folder}/${tool} PARENT_SCOPE)
  else()
    set(${var}_BUILT TRUE PARENT_SCOPE)
    set(${var} ${tool} PARENT_SCOPE)
    set(${var}_DEPENDS ${tool} PARENT_SCOPE)
  endif()
endfunction()
