// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to LoadImageA as a BMP file, then draws what it gave
// into a 640 x 480-style RGB565 screen target, the way a surface is filled.
// Checks what the program relies on: no crash, a refusal says why, a bitmap
// tells its true size, StretchBlt accepts it, and nothing is left behind.
#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/bmp/decoder.h"
#include "platform/win32/gdi_target.h"
#include "platform/win32/image_loader.h"

namespace {

// Larger pictures (RLE can claim 2 Mi pixels in a few bytes) only make each
// run slow without reaching new code. The picture limits themselves are
// tested at and past each limit outside the fuzzers.
constexpr std::int64_t kMaxFuzzedPixels = std::int64_t{1} << 18;

constexpr int kTargetWidth = 64;
constexpr int kTargetHeight = 48;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string& file_path() {
  static std::string path;
  return path;
}

void write_file(std::span<const std::uint8_t> bytes) {
  const int fd = ::open(file_path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  require(fd >= 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    require(n > 0);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

bool same_objects(const platform::gdi::LiveObjects& a, const platform::gdi::LiveObjects& b) {
  return a.bitmaps == b.bitmaps && a.device_contexts == b.device_contexts && a.brushes == b.brushes;
}

// A screen-format target of exactly its own size, so that any write outside
// it lands in the sanitizer's red zone.
struct Screen {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(kTargetWidth * 2 * kTargetHeight);
  HDC dc = nullptr;
  Screen() {
    platform::gdi::Target t;
    t.top_row = memory.data();
    t.stride = kTargetWidth * 2;
    t.width = kTargetWidth;
    t.height = kTargetHeight;
    t.bit_count = 16;
    t.red_mask = 0xF800;
    t.green_mask = 0x07E0;
    t.blue_mask = 0x001F;
    dc = platform::gdi::CreateTargetDC(t);
    require(dc != nullptr);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() { require(DeleteDC(dc) == TRUE); }
};

// Draws the bitmap the ways a surface fill does: over the whole target, pixel
// for pixel at the top-left, and from a source rectangle partly outside it.
void draw(HBITMAP bitmap, const BITMAP& bm) {
  Screen screen;
  HDC memory = CreateCompatibleDC(nullptr);
  require(memory != nullptr);
  SelectObject(memory, bitmap);
  const int w = static_cast<int>(bm.bmWidth);
  const int h = static_cast<int>(bm.bmHeight);
  require(StretchBlt(screen.dc, 0, 0, kTargetWidth, kTargetHeight, memory, 0, 0, w, h, SRCCOPY) ==
          TRUE);
  StretchBlt(screen.dc, 0, 0, w, h, memory, 0, 0, w, h, SRCCOPY);
  StretchBlt(screen.dc, -3, 5, kTargetWidth + 9, kTargetHeight, memory, -w / 2, h / 3, w, -h,
             SRCCOPY);
  const COLORREF corner = GetPixel(memory, w - 1, h - 1);
  require(corner != CLR_INVALID);
  require(GetPixel(memory, w, 0) == CLR_INVALID);
  require(DeleteDC(memory) == TRUE);
}

void check_bitmap(HBITMAP bitmap, std::int32_t width, std::int32_t height) {
  BITMAP bm{};
  require(GetObjectA(bitmap, 24, &bm) == 24);
  require(bm.bmWidth == width && bm.bmHeight == height);
  require(bm.bmBitsPixel == 1 || bm.bmBitsPixel == 4 || bm.bmBitsPixel == 8 ||
          bm.bmBitsPixel == 16 || bm.bmBitsPixel == 24 || bm.bmBitsPixel == 32);
  require(bm.bmWidthBytes % 4 == 0 &&
          bm.bmWidthBytes * 8 >= static_cast<LONG>(width) * bm.bmBitsPixel);
  draw(bitmap, bm);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/load_image_fuzz_XXXXXX";
  const int fd = ::mkstemp(path.data());
  require(fd >= 0);
  ::close(fd);
  file_path() = path;
  // The file goes when the process does, however it ends.
  std::atexit([] { ::unlink(file_path().c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const auto header = platform::bmp::probe(file);
  if (header.ok() && std::int64_t{header.value().width} * header.value().height > kMaxFuzzedPixels)
    return 0;

  const platform::gdi::LiveObjects before = platform::gdi::live_objects();
  write_file(file);
  HANDLE loaded = LoadImageA(nullptr, file_path().c_str(), IMAGE_BITMAP, 0, 0,
                             LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (loaded == nullptr) {
    require(!platform::gdi::last_load_error().empty());
    require(same_objects(platform::gdi::live_objects(), before));
    return 0;
  }
  require(header.ok());
  HBITMAP bitmap = static_cast<HBITMAP>(loaded);
  check_bitmap(bitmap, header.value().width, header.value().height);
  require(DeleteObject(bitmap) == TRUE);

  // The same bytes from memory, scaled on load as LoadImageA does for a size.
  HBITMAP scaled = platform::gdi::load_bitmap(file, 7, 5);
  require(scaled != nullptr);
  check_bitmap(scaled, 7, 5);
  require(DeleteObject(scaled) == TRUE);
  require(same_objects(platform::gdi::live_objects(), before));
  return 0;
}
