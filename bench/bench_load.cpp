// SPDX-License-Identifier: MIT
// Loading a 640 x 480 24-bit BMP into a 16-bit surface. Ours: the display's
// LoadBitmapSurface of the background file (read, decode, DIB section,
// StretchBlt into the surface's memory), and the same GDI path from memory;
// SDL's: SDL_LoadBMP_RW from memory, then conversion to RGB565.
#include <windows.h>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_pixels.h"
#include "bench_scene.h"
#include "bmp_writer.h"
#include "pictures.h"
#include "platform/win32/gdi_target.h"
#include "platform/win32/image_loader.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Appends the low bytes of the value, lowest first, the order BMP headers use: 0x4D42 in two bytes
// gives 0x42, 0x4D, the letters BM. With at most four bytes the shift stays within the 32-bit
// value.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Builds the file from 14 bytes of file header, 40 of info header, then the rows: 54 + 921600 =
// 921654 bytes here.
std::vector<std::uint8_t> picture_file() {
  // BMP rows are padded to a multiple of four bytes. A width of 640 takes 1920 bytes and needs no
  // padding; 641 would take 1923, padded to 1924.
  const std::uint32_t stride = (kWidth * 3 + 3) & ~3u;
  const std::uint32_t pixels = stride * kHeight;
  std::vector<std::uint8_t> file;
  put(file, 0x4D42, 2);
  put(file, 54 + pixels, 4);
  put(file, 0, 4);
  put(file, 54, 4);
  put(file, 40, 4);
  put(file, kWidth, 4);
  // A positive height means rows stored bottom up, so y = 0 below is the lowest row of the
  // picture.
  put(file, kHeight, 4);
  put(file, 1, 2);
  put(file, 24, 2);
  put(file, BI_RGB, 4);
  put(file, pixels, 4);
  put(file, 2835, 4);
  put(file, 2835, 4);
  put(file, 0, 4);
  put(file, 0, 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Blue, green, red: the byte order of a 24-bit BMP.
      file.push_back(static_cast<std::uint8_t>(x ^ y));
      file.push_back(static_cast<std::uint8_t>(x + y));
      file.push_back(static_cast<std::uint8_t>(x * 3));
    }
    file.resize(file.size() + (stride - kWidth * 3), 0);
  }
  return file;
}

void BM_Ours_LoadPicture_FromMemory(benchmark::State& state) {
  const std::vector<std::uint8_t> file = picture_file();
  std::vector<std::uint16_t> surface(static_cast<std::size_t>(kWidth) * kHeight);
  platform::gdi::Target target;
  // A raw pointer into the vector, which must keep its size while the loop draws through it.
  target.top_row = reinterpret_cast<std::uint8_t*>(surface.data());
  target.stride = kWidth * 2;
  target.width = kWidth;
  target.height = kHeight;
  target.bit_count = 16;
  target.red_mask = 0xF800;
  target.green_mask = 0x07E0;
  target.blue_mask = 0x001F;

  for (auto _ : state) {
    HBITMAP bitmap = platform::gdi::load_bitmap(file, 0, 0);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = SelectObject(source, bitmap);
    HDC dest = platform::gdi::CreateTargetDC(target);
    StretchBlt(dest, 0, 0, kWidth, kHeight, source, 0, 0, kWidth, kHeight, SRCCOPY);
    DeleteDC(dest);
    // The bitmap has to leave the context before DeleteObject, since GDI does not delete a bitmap
    // that is still selected.
    SelectObject(source, stock);
    DeleteDC(source);
    DeleteObject(bitmap);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  // The vector starts zeroed, and both pixels have a colour in the file: the second of the top row
  // (y = 479) has blue 222 and green 224. Two zeros therefore mean that nothing was drawn.
  if (surface[1] == 0 && surface[kWidth] == 0) state.SkipWithError("the picture was not drawn");
  bench::set_pixels(state, std::int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_Ours_LoadPicture_FromMemory);

void BM_Ours_LoadPicture(benchmark::State& state) {
  bench::SceneRig rig;
  if (!rig.error().empty()) {
    state.SkipWithError(rig.error().c_str());
    return;
  }
  const std::string path = rig.PicturePath(pictures::kBackgroundFile);
  CFlipDisplay& display = rig.scene().m_display;
  for (auto _ : state) {
    CBitmapSurface* pSurface = nullptr;
    const HRESULT hr = display.LoadBitmapSurface(&pSurface, path.c_str(), 0, 0);
    // Released before the result is looked at, so a surface handed back with a failure is freed
    // too. The release counts towards the measured time.
    if (pSurface != nullptr) {
      pSurface->Free();
      delete pSurface;
    }
    if (hr != S_OK) {
      state.SkipWithError("the background did not load");
      break;
    }
  }
  bench::set_pixels(state, std::int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_Ours_LoadPicture);

// The same background file as BM_Ours_LoadPicture, from memory.
void BM_Sdl_LoadPicture(benchmark::State& state) {
  const std::vector<std::uint8_t> file = pictures::encode_bmp24(pictures::draw_background());
  for (auto _ : state) {
    // The final 1 makes SDL close the stream, so every pass opens a new one over the same bytes.
    SDL_Surface* loaded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    SDL_Surface* converted =
        loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0) : nullptr;
    // The conversion made a surface of its own. After a failed load this frees null, which SDL
    // ignores, and the check below reports the error.
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    benchmark::DoNotOptimize(converted->pixels);
    SDL_FreeSurface(converted);
  }
  bench::set_pixels(state, std::int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_Sdl_LoadPicture);

}  // namespace
