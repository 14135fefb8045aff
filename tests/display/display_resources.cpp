// SPDX-License-Identifier: MIT
// The display tests' executable carries one bitmap resource, named like a
// file the tests also write, so that they can see which of the two a load
// takes.
#include <array>
#include <vector>

#include "display_test_support.h"
#include "platform/win32/resources.h"

namespace qvtest {

const std::vector<COLORREF>& SharedNameResourcePicture() {
  static const std::vector<COLORREF> picture = {
      RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
      RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(255, 0, 0),   RGB(255, 255, 255),
  };
  return picture;
}

}  // namespace qvtest

namespace platform::win32 {

// In place of the empty default table.
std::span<const Resource> module_resources() {
  // A resource holds the picture without the file's 14-byte header.
  static const std::vector<std::uint8_t> dib = [] {
    const std::vector<std::uint8_t> file =
        qvtest::MakeBmp24(4, 2, qvtest::SharedNameResourcePicture());
    return std::vector<std::uint8_t>(file.begin() + 14, file.end());
  }();
  static const std::array<Resource, 1> table = {{{RT_BITMAP, qvtest::kSharedBitmapName, dib}}};
  return table;
}

}  // namespace platform::win32
