// SPDX-License-Identifier: MIT
#include "res/version_info.h"

#include <string_view>

#include "res/resource_writer.h"

namespace res {
namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructVersion = 0x00010000;
constexpr std::uint32_t kVersionMS = 0x00010000;  // 1.0
constexpr std::uint32_t kVersionLS = 0x00000001;  // .0.1
constexpr std::uint32_t kFlagsMask = 0x3F;
constexpr std::uint32_t kOsWindows32 = 0x00000004;
constexpr std::uint32_t kTypeApplication = 0x00000001;

constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;

struct StringValue {
  std::string_view key;
  std::string_view value;
};

constexpr StringValue kStrings[] = {
    {"FileDescription", "Quorvel MFC Application"},
    {"FileVersion", "1, 0, 0, 1"},
    {"InternalName", "Quorvel"},
    {"OriginalFilename", "Quorvel.EXE"},
    {"ProductName", "Quorvel Application"},
    {"ProductVersion", "1, 0, 0, 1"},
};

// Every node: wLength, wValueLength, wType, the key, padding to 32 bits, the
// value, then the children, each starting on 32 bits. wLength counts from
// the node's first byte to the end of its last child or of its value.
class Node {
 public:
  Node(Writer& out, std::string_view key, std::uint16_t value_length, std::uint16_t type)
      : out_(out), start_(out.size()) {
    out_.u16(0);
    out_.u16(value_length);
    out_.u16(type);
    out_.text(key);
    out_.align4();
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() { out_.patch_u16(start_, static_cast<std::uint16_t>(out_.size() - start_)); }

 private:
  Writer& out_;
  std::size_t start_;
};

void write_fixed_file_info(Writer& out) {
  out.u32(kFixedSignature);
  out.u32(kFixedStructVersion);
  out.u32(kVersionMS);
  out.u32(kVersionLS);
  out.u32(kVersionMS);  // product version
  out.u32(kVersionLS);
  out.u32(kFlagsMask);
  out.u32(0);  // no flags
  out.u32(kOsWindows32);
  out.u32(kTypeApplication);
  out.u32(0);  // subtype
  out.u32(0);  // date
  out.u32(0);
}

}  // namespace

std::vector<std::uint8_t> encode_version_info() {
  constexpr std::uint16_t kFixedInfoSize = 52;
  Writer out;
  {
    Node root(out, "VS_VERSION_INFO", kFixedInfoSize, kBinary);
    write_fixed_file_info(out);
    out.align4();
    {
      Node string_info(out, "StringFileInfo", 0, kText);
      Node table(out, "040904B0", 0, kText);
      for (const StringValue& entry : kStrings) {
        out.align4();
        // The value's length counts UTF-16 units, its terminator included.
        Node string(out, entry.key, static_cast<std::uint16_t>(entry.value.size() + 1), kText);
        out.text(entry.value);
      }
    }
    out.align4();
    {
      Node var_info(out, "VarFileInfo", 0, kText);
      Node translation(out, "Translation", 4, kBinary);
      out.u16(0x0409);  // U.S. English
      out.u16(0x04B0);  // Unicode (code page 1200)
    }
  }
  return out.take();
}

}  // namespace res
