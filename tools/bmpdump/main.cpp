// bmpdump FILE OUT.pam
//
// Loads FILE the way the program loads its pictures (LoadImageA from a
// file, as a DIB section, at its own size), reads every pixel back through
// a memory DC with GetPixel and writes them as a PAM image (RGB_ALPHA, top
// row first, alpha 255). Exit 0 when the file was loaded, 1 with the
// loader's reason when it was refused, 2 on a usage or output error.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/image_loader.h"
#include "platform/win32/paths.h"

namespace {

std::vector<std::uint8_t> read_pixels(HBITMAP bitmap, int width, int height) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      rgba.push_back(GetRValue(colour));
      rgba.push_back(GetGValue(colour));
      rgba.push_back(GetBValue(colour));
      rgba.push_back(255);
    }
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  return rgba;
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
  HANDLE image = LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (image == nullptr) {
    std::fprintf(stderr, "bmpdump: %s: %s\n", input.c_str(), platform::gdi::last_load_error().c_str());
    return 1;
  }
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  BITMAP info{};
  GetObjectA(bitmap, 24, &info);
  const std::vector<std::uint8_t> rgba = read_pixels(bitmap, info.bmWidth, info.bmHeight);
  DeleteObject(bitmap);

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << "P7\nWIDTH " << info.bmWidth << "\nHEIGHT " << info.bmHeight
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "bmpdump: cannot write %s\n", output.c_str());
    return 2;
  }
  return 0;
}
