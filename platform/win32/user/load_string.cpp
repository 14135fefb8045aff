// SPDX-License-Identifier: MIT
// LoadStringA: string tables hold blocks of 16 counted UTF-16 strings; this
// narrows one into the caller's buffer. Characters outside ASCII become '?'
// (a surrogate pair is one character).
#include <cstdint>
#include <span>

#include "user_state.h"

namespace platform::win32::user {
namespace {

constexpr UINT kStringsPerBlock = 16;

std::uint16_t unit_at(std::span<const std::uint8_t> data, std::size_t unit) {
  return static_cast<std::uint16_t>(data[unit * 2] | (data[unit * 2 + 1] << 8));
}

// The string's code units inside the block, or an empty span when the block
// ends before it (a damaged table reads as a missing string).
std::span<const std::uint8_t> string_in_block(std::span<const std::uint8_t> block, UINT index) {
  std::size_t at = 0;  // in code units
  const std::size_t units = block.size() / 2;
  for (UINT i = 0;; ++i) {
    if (at >= units) return {};
    const std::size_t length = unit_at(block, at);
    ++at;
    if (length > units - at) return {};
    if (i == index) return block.subspan(at * 2, length * 2);
    at += length;
  }
}

}  // namespace
}  // namespace platform::win32::user

using namespace platform::win32::user;

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax <= 0) return 0;
  lpBuffer[0] = '\0';
  const HRSRC info = FindResourceA(hInstance, MAKEINTRESOURCE((uID >> 4) + 1), RT_STRING);
  if (!info) return 0;
  const HGLOBAL loaded = LoadResource(hInstance, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return 0;
  const std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(data),
                                            SizeofResource(hInstance, info));
  const std::span<const std::uint8_t> text = string_in_block(block, uID % kStringsPerBlock);
  const std::size_t units = text.size() / 2;

  const auto room = static_cast<std::size_t>(cchBufferMax - 1);
  std::size_t written = 0;
  for (std::size_t i = 0; i < units && written < room; ++i) {
    const std::uint16_t unit = unit_at(text, i);
    if (unit < 0x80) {
      lpBuffer[written++] = static_cast<char>(unit);
      continue;
    }
    const bool high_surrogate = unit >= 0xD800 && unit < 0xDC00;
    if (high_surrogate && i + 1 < units) {
      const std::uint16_t next = unit_at(text, i + 1);
      if (next >= 0xDC00 && next < 0xE000) ++i;
    }
    lpBuffer[written++] = '?';
  }
  lpBuffer[written] = '\0';
  return static_cast<int>(written);
}
