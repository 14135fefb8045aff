# SPDX-License-Identifier: MIT
# Shared by the scripts: installs what a fresh Debian or Ubuntu machine lacks,
# then configures and builds one preset. Three sets of packages, each a list
# that may grow: what running needs (scripts/run), what the tests add
# (scripts/test, scripts/package), and the browser build's (scripts/web).
set -euo pipefail

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Running: a compiler, CMake, Ninja, SDL2, and the Wayland, keymap, X11 and
# XRandR client libraries the host asks directly (a seat, a keyboard, a
# window manager, the monitors), found through pkg-config.
QV_RUN_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libwayland-dev libxkbcommon-dev libx11-dev
                 libxrandr-dev)
# Running without a display: a virtual X desktop (scripts/e2e) and the
# screenshot taken of it.
QV_HEADLESS_PACKAGES=(xvfb openbox xdotool imagemagick x11-utils python3)

# Testing: the test and benchmark libraries, clang and its runtime for the
# fuzz targets, the package's tools and checkers, the Wayland compositors
# and tools of the Wayland test, and an X server whose screen can change
# size (Xvfb's cannot) with the tool that changes it.
QV_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
                  dpkg-dev desktop-file-utils appstream lintian
                  sway grim wtype weston tigervnc-standalone-server x11-xserver-utils)
# Everything scripts/test installs.
QV_PACKAGES=("${QV_RUN_PACKAGES[@]}" "${QV_HEADLESS_PACKAGES[@]}" "${QV_TEST_PACKAGES[@]}")

# The browser build and its test (scripts/web), with the compiler, CMake and
# Ninja that build its picture and icon tools for this machine.
QV_WEB_PACKAGES=(emscripten binaryen nodejs node-acorn chromium imagemagick python3
                 cmake ninja-build g++)
# The arm64 cross build, its tests under emulation (scripts/arm64) and its
# package (scripts/package --arch arm64): the cross compilers, qemu's
# user-mode emulator and the arm64 libraries it links.
QV_ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libwayland-dev:arm64 libxkbcommon-dev:arm64
                   libx11-dev:arm64 libxrandr-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64)

# Some names differ between releases: the clang runtime carries clang's major
# version, and Chromium is chromium-browser on some. Each such name becomes
# the one this machine has installed or its package lists offer.
qv_known() { [[ -n $(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '(none)') ]]; }
qv_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
qv_package_name() {
  local name=$1 candidates=() major
  case $name in
    libclang-rt-*-dev)
      major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -1)
      [[ -n $major ]] && candidates+=("libclang-rt-$major-dev")
      candidates+=("$name") ;;
    chromium) candidates=(chromium chromium-browser) ;;
    *) echo "$name"; return ;;
  esac
  for candidate in "${candidates[@]}"; do
    if qv_installed "$candidate"; then echo "$candidate"; return; fi
  done
  for candidate in "${candidates[@]}"; do
    if qv_known "$candidate"; then echo "$candidate"; return; fi
  done
  echo "$name"
}

# Another apt or dpkg may hold the package manager's locks for a while (a
# fresh machine's unattended upgrades): each apt-get waits up to this long,
# and says so once. apt's own timeout covers dpkg's locks; the package lists'
# lock, which "apt-get update" takes, is waited for here.
QV_APT_LOCK_WAIT=${QV_APT_LOCK_WAIT:-300}
QV_APT_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
              /var/cache/apt/archives/lock)
qv_apt_waiting_said=
# qv_apt_locked: whether some process holds one of those locks (a POSIX lock
# on the file, as /proc/locks lists it: major:minor:inode in hexadecimal).
qv_apt_locked() {
  local file dev id
  for file in "${QV_APT_LOCKS[@]}"; do
    read -r dev id < <(stat -c '%D %i' "$file" 2>/dev/null) || continue
    dev=$((16#$dev))
    printf -v id '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$id"
    grep -q " $id " /proc/locks 2>/dev/null && return 0
  done
  return 1
}
# qv_apt ARG...: apt-get ARG..., once no other package manager holds a lock,
# for up to QV_APT_LOCK_WAIT seconds.
qv_apt() {
  local deadline=$((SECONDS + QV_APT_LOCK_WAIT)) rc
  while :; do
    while qv_apt_locked && ((SECONDS < deadline)); do
      if [[ -z $qv_apt_waiting_said ]]; then
        echo "Another package manager is busy: waiting for it (up to $QV_APT_LOCK_WAIT s)"
        qv_apt_waiting_said=1
      fi
      sleep 1
    done
    rc=0
    apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" || rc=$?
    # A lock taken between the look and the start is waited for again.
    if ((rc == 0)) || ! qv_apt_locked || ((SECONDS >= deadline)); then return $rc; fi
  done
}

# qv_install_missing [PACKAGE...]: QV_PACKAGES unless packages are named.
qv_install_missing() {
  local missing=() unknown=() wanted=("$@") updated=
  ((${#wanted[@]})) || wanted=("${QV_PACKAGES[@]}")
  for pkg in "${wanted[@]}"; do
    qv_installed "$pkg" || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    qv_apt update -qq
    updated=1
  fi
  local resolved=()
  for pkg in "${missing[@]}"; do
    pkg=$(qv_package_name "$pkg")
    if qv_installed "$pkg"; then continue; fi
    if qv_known "$pkg"; then resolved+=("$pkg"); else unknown+=("$pkg"); fi
  done
  if ((${#unknown[@]})); then
    echo "No package of this name in this machine's package lists: ${unknown[*]}" >&2
    [[ -n $updated ]] || echo "(the lists may be old: sudo apt-get update, then try again)" >&2
    exit 1
  fi
  ((${#resolved[@]})) || return 0
  if [[ -n $updated ]]; then
    echo "Installing: ${resolved[*]}"
    qv_apt install -y -qq "${resolved[@]}" >/dev/null
  else
    echo "Missing packages. Run this once, then try again:"
    echo "  sudo apt-get install -y ${resolved[*]}"
    exit 1
  fi
}

# qv_install_arm64: the arm64 architecture enabled in dpkg, then its packages.
qv_install_arm64() {
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "The arm64 architecture is not enabled. Run this once, then try again:"
      echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update"
      exit 1
    fi
    echo "Enabling the arm64 architecture"
    dpkg --add-architecture arm64
  fi
  # A new architecture's package lists come with the update before installing.
  qv_install_missing "${QV_ARM64_PACKAGES[@]}"
}

# qv_build PRESET [CMAKE_OPTION...]: configure (once, or again with the
# options given) and build.
qv_build() {
  local preset=$1
  shift
  cd "$QV_ROOT"
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset"
}
