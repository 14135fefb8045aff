# Shared by scripts/run and scripts/test: installs what a fresh Debian or
# Ubuntu machine lacks, then configures and builds one preset.
set -euo pipefail

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
             xvfb openbox xdotool imagemagick x11-utils python3 clang libclang-rt-14-dev)
# Packaging: dpkg-shlibdeps for the package's dependencies, and its checkers.
QV_PACKAGES+=(dpkg-dev desktop-file-utils appstream lintian)
# The browser build and its test (scripts/web).
QV_WEB_PACKAGES=(emscripten binaryen nodejs node-acorn chromium imagemagick python3)
# Wayland: the host's seat check, and the compositors and tools of its test.
QV_PACKAGES+=(libwayland-dev sway grim wtype weston)

# qv_install_missing [PACKAGE...]: QV_PACKAGES unless packages are named.
qv_install_missing() {
  local missing=() wanted=("$@")
  ((${#wanted[@]})) || wanted=("${QV_PACKAGES[@]}")
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run this once, then try again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# qv_build PRESET: configure (once) and build.
qv_build() {
  local preset=$1
  cd "$QV_ROOT"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}
