// SPDX-License-Identifier: MIT
// Resource look-up over the table the executable links in. A resource handle
// and its loaded form are both the address of the table entry, checked
// against the table before use.
#include "platform/win32/resources.h"

#include <windows.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

using platform::win32::Resource;

// A resource type or name: an integer id or a string. "#123" is id 123.
struct Key {
  bool is_id = false;
  WORD id = 0;
  std::string_view text;
};

// IS_INTRESOURCE is tested before anything else because an integer id arrives as a small pointer
// value that must not be read as a string. In the string case, text only views the caller's
// characters, so a Key must not outlive them.
Key key_of(LPCSTR value) {
  if (IS_INTRESOURCE(value))
    return {true, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value)), {}};
  const std::string_view text(value);
  if (text.size() > 1 && text[0] == '#') {
    unsigned id = 0;
    const char* first = text.data() + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, id);
    // The whole tail must be digits and fit a WORD. "#12" becomes id 12, while "#12x" and "#70000"
    // stay ordinary strings.
    if (error == std::errc() && end == last && id <= 0xFFFF)
      return {true, static_cast<WORD>(id), {}};
  }
  return {false, 0, text};
}

// An id never equals a string. Strings compare without regard to case, and the cast to unsigned
// char keeps bytes above 0x7F valid for toupper.
bool same(const Key& a, const Key& b) {
  if (a.is_id != b.is_id) return false;
  if (a.is_id) return a.id == b.id;
  if (a.text.size() != b.text.size()) return false;
  for (std::size_t i = 0; i < a.text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a.text[i])) !=
        std::toupper(static_cast<unsigned char>(b.text[i])))
      return false;
  }
  return true;
}

bool is_executable(HMODULE module) {
  return module == nullptr || module == GetModuleHandleA(nullptr);
}

// Compares addresses only and never reads through the handle, so a stale or foreign pointer just
// yields null.
const Resource* entry_of(const void* handle) {
  for (const Resource& entry : platform::win32::module_resources()) {
    if (&entry == handle) return &entry;
  }
  return nullptr;
}

}  // namespace

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  if (!is_executable(hModule) || lpName == nullptr || lpType == nullptr) return nullptr;
  const Key name = key_of(lpName);
  const Key type = key_of(lpType);
  for (const Resource& entry : platform::win32::module_resources()) {
    // A null pointer would pass IS_INTRESOURCE and turn into id 0, so incomplete entries are
    // passed over first.
    if (entry.type == nullptr || entry.name == nullptr) continue;
    if (same(key_of(entry.type), type) && same(key_of(entry.name), name))
      return reinterpret_cast<HRSRC>(const_cast<Resource*>(&entry));
  }
  return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (!is_executable(hModule)) return nullptr;
  const Resource* entry = entry_of(hResInfo);
  return entry == nullptr ? nullptr : const_cast<Resource*>(entry);
}

// Hands out the table's own bytes without a copy, so there is nothing for the caller to free.
LPVOID WINAPI LockResource(HGLOBAL hResData) {
  const Resource* entry = entry_of(hResData);
  if (entry == nullptr) return nullptr;
  return const_cast<std::uint8_t*>(entry->data.data());
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  if (!is_executable(hModule)) return 0;
  const Resource* entry = entry_of(hResInfo);
  return entry == nullptr ? 0 : static_cast<DWORD>(entry->data.size());
}
