# SPDX-License-Identifier: MIT
# The browser build (emscripten). Its system libraries are built once into a
# cache inside the build folder, and its JS optimiser finds Node's shared
# modules; the compiler sees both on every call, not only under the presets.
set(QV_EM_CACHE ${CMAKE_BINARY_DIR}/emcache CACHE PATH "Where emscripten keeps its system libraries")
if(DEFINED ENV{NODE_PATH})
  set(_qv_node_path $ENV{NODE_PATH})
else()
  set(_qv_node_path /usr/share/nodejs)
endif()
set(_qv_em_env ${CMAKE_COMMAND} -E env EM_CACHE=${QV_EM_CACHE} EM_FROZEN_CACHE= NODE_PATH=${_qv_node_path})
set(CMAKE_C_COMPILER_LAUNCHER ${_qv_em_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_qv_em_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${_qv_em_env})

# The archive that provides make_default_host() is linked whole.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The pictures are drawn by a tool built for the machine doing the build.
include(ExternalProject)
ExternalProject_Add(native_pictures
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/native_pictures
  BINARY_DIR ${CMAKE_BINARY_DIR}/native_pictures
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQV_RUNTIME_DIR=${QV_RUNTIME_DIR} -DQV_WERROR=${QV_WERROR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# Every browser that runs WebAssembly today has its 128-bit vectors; the
# pixel loops widen to them.
add_compile_options(-msimd128)
add_link_options(-msimd128)
