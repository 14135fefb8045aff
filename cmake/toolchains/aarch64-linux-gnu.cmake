# SPDX-License-Identifier: MIT
# Linux on 64-bit ARM, from a Debian machine of another architecture: the
# cross compilers, and the arm64 libraries of the multiarch layout (the
# -dev:arm64 packages install into /usr/lib/aarch64-linux-gnu). Programs built
# here run under qemu's user-mode emulator, which finds the arm64 loader and
# libraries below / as the multiarch layout places them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Packages and libraries of the build machine's own architecture must never
# be picked up; tools (python, Xvfb, gzip) are the build machine's.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config sees only the arm64 packages.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(QV_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
# Cached, so that scripts outside CMake (the package check) run programs the same way.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_QEMU_AARCH64} -L / CACHE STRING "How this build's programs run here")

# dpkg-shlibdeps and the package's Architecture field.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
