// SPDX-License-Identifier: MIT
// The executable's resource table, read by FindResourceA and the USER loaders
// (LoadIconA, LoadStringA). Entries hold the standard binary layouts:
//   RT_GROUP_ICON: WORD 0, WORD 1, WORD count, then per image 14 packed bytes
//     {BYTE width, BYTE height, BYTE colours, BYTE 0, WORD planes,
//      WORD bit count, DWORD bytes, WORD RT_ICON id};
//   RT_ICON: BITMAPINFOHEADER (height doubled), palette, colour bits, mask bits;
//   RT_STRING: block (id / 16) + 1 holds 16 strings, each a WORD length then
//     that many UTF-16LE code units;
//   RT_VERSION: the version-information tree.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace platform::win32 {

struct Resource {
  LPCSTR type;  // MAKEINTRESOURCE value or a name
  LPCSTR name;  // MAKEINTRESOURCE value or a name
  std::span<const std::uint8_t> data;
};

// The resources linked into the executable. platform/ gives a weak, empty
// definition; the program's resource library gives the real one. Called at
// run time only, never during static initialisation.
std::span<const Resource> module_resources();

}  // namespace platform::win32
