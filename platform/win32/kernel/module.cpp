// SPDX-License-Identifier: MIT
// The executable as a module: one fixed handle and its path.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/startup_failure.h"
#include "platform/win32/kernel_hooks.h"
#include "platform/win32/paths.h"

namespace {

// Where a 32-bit executable is normally based; never dereferenced.
const HMODULE kExecutableModule =
    reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x00400000));

std::optional<std::string>& path_override() {
  static std::optional<std::string> path;
  return path;
}

std::string executable_path() {
  if (path_override()) return *path_override();
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return platform::win32::to_windows_path(path.string());
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

namespace platform::win32 {

void set_module_file_name_override(std::optional<std::string> windows_path) {
  path_override() = std::move(windows_path);
}

}  // namespace platform::win32

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return kExecutableModule;
  // The executable is the only module; it answers to its file name or its
  // full path, in either separator style.
  const std::string wanted = platform::win32::to_windows_path(lpModuleName);
  const std::string path = executable_path();
  if (path.empty()) return nullptr;
  const std::size_t slash = path.find_last_of('\\');
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
  if (equal_ignoring_case(wanted, name) || equal_ignoring_case(wanted, path))
    return kExecutableModule;
  return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr && hModule != kExecutableModule) return 0;
  if (lpFilename == nullptr || nSize == 0) return 0;
  const std::string path = executable_path();
  // Truncated to fit and always terminated. A path that did not fit answers
  // the buffer's whole size, so the caller can tell it was cut.
  const std::size_t copied = std::min<std::size_t>(path.size(), nSize - 1);
  std::memcpy(lpFilename, path.data(), copied);
  lpFilename[copied] = '\0';
  if (copied == path.size()) return static_cast<DWORD>(copied);
  // A program that cannot find its own folder cannot find its files.
  platform::startup::note_failure("the program's path is longer than the " +
                                  std::to_string(nSize - 1) + " characters it has room for (" +
                                  platform::win32::to_host_path(path) + ")");
  return nSize;
}
