// SPDX-License-Identifier: MIT
// The version block starts with its root node: WORD length, WORD value
// length, WORD type, the key "VS_VERSION_INFO" in UTF-16 with its null,
// padding to 32 bits, then the 52-byte fixed part: signature 0xFEEF04BD,
// structure version, then the file version's high and low DWORDs.
#include "program_version.h"

#include <windows.h>

#include <string_view>

namespace platform::mfc {
namespace {

// The version block's resource id, 1 on every executable.
constexpr WORD kVersionBlockId = 1;
constexpr std::uint32_t kSignature = 0xFEEF04BD;
constexpr std::size_t kFixedPartSize = 52;
constexpr std::u16string_view kRootKey = u"VS_VERSION_INFO";

std::uint16_t u16_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return u16_at(bytes, at) | static_cast<std::uint32_t>(u16_at(bytes, at + 2)) << 16;
}

}  // namespace

std::optional<std::string> version_from_block(std::span<const std::uint8_t> block) {
  constexpr std::size_t kKeyAt = 6;
  const std::size_t key_end = kKeyAt + (kRootKey.size() + 1) * 2;
  const std::size_t fixed_at = (key_end + 3) & ~std::size_t{3};
  if (block.size() < fixed_at + kFixedPartSize) return std::nullopt;
  if (u16_at(block, 0) > block.size() || u16_at(block, 0) < fixed_at + kFixedPartSize)
    return std::nullopt;
  if (u16_at(block, 2) != kFixedPartSize) return std::nullopt;
  for (std::size_t i = 0; i <= kRootKey.size(); ++i) {
    const char16_t expected = i < kRootKey.size() ? kRootKey[i] : u'\0';
    if (u16_at(block, kKeyAt + 2 * i) != expected) return std::nullopt;
  }
  if (u32_at(block, fixed_at) != kSignature) return std::nullopt;
  const std::uint32_t high = u32_at(block, fixed_at + 8);
  const std::uint32_t low = u32_at(block, fixed_at + 12);
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
         std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

std::optional<std::string> program_version() {
  HRSRC found = ::FindResourceA(NULL, MAKEINTRESOURCE(kVersionBlockId), RT_VERSION);
  if (found == NULL) return std::nullopt;
  HGLOBAL loaded = ::LoadResource(NULL, found);
  const auto* bytes = static_cast<const std::uint8_t*>(::LockResource(loaded));
  if (bytes == nullptr) return std::nullopt;
  return version_from_block({bytes, ::SizeofResource(NULL, found)});
}

}  // namespace platform::mfc
