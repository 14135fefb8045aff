// SPDX-License-Identifier: MIT
// bmpdump FILE OUT.pam
//
// Loads FILE the way the program loads its pictures (LoadImageA from a
// file, as a DIB section, at its own size, under the same picture limits),
// reads every pixel back through a memory DC with GetPixel and writes them
// as a PAM image (RGB_ALPHA, top row first, alpha 255), a row at a time, so
// that it holds no more than the loaded picture and one row. Exit 0 when
// the file was loaded, 1 with the loader's reason when it was refused (no
// output is written then), 2 on a usage or output error.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/image_loader.h"
#include "platform/win32/paths.h"

namespace {

// Writes the picture selected into dc; false when the output failed.
bool write_pam(HDC dc, int width, int height, std::ofstream& out) {
  out << "P7\nWIDTH " << width << "\nHEIGHT " << height
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height && out; ++y) {
    std::uint8_t* pixel = row.data();
    for (int x = 0; x < width; ++x, pixel += 4) {
      const COLORREF colour = GetPixel(dc, x, y);
      pixel[0] = GetRValue(colour);
      pixel[1] = GetGValue(colour);
      pixel[2] = GetBValue(colour);
      pixel[3] = 255;
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bmpdump FILE OUT.pam\n");
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];

  // The loader takes Windows-style paths, as the program passes them.
  const std::string name = platform::win32::to_windows_path(input);
  HANDLE image =
      LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (image == nullptr) {
    std::fprintf(stderr, "bmpdump: %s: %s\n", input.c_str(),
                 platform::gdi::last_load_error().c_str());
    return 1;
  }
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  BITMAP info{};
  GetObjectA(bitmap, 24, &info);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  const bool written = out && write_pam(dc, info.bmWidth, info.bmHeight, out);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  if (!written) {
    std::fprintf(stderr, "bmpdump: cannot write %s\n", output.c_str());
    return 2;
  }
  return 0;
}
