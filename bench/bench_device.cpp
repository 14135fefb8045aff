// SPDX-License-Identifier: MIT
// The software device's per-frame operations: an opaque full-frame blit,
// keyed sprite-sized blits of three kinds of picture (random key, a disc,
// the program's own sprites) and a flip. BM_Sdl_* in bench_sdl_blit.cpp copy
// the same pixels.
#include <windows.h>
#include <quorvel.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_pixels.h"

#include "platform/host/headless.h"
#include "platform/win32/user_hooks.h"

namespace {

// A device in 640 x 480 x 16 with its chain, on a window of its own and a
// headless host that keeps no frames (so a flip's cost is the device's, not the capture's).
class BenchDevice {
 public:
  BenchDevice() {
    platform::win32::reset_user_state();
    m_host = &platform::host::install_headless();
    m_host->set_frame_limit(0);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "Bench Device Class";
    RegisterClassExA(&wc);
    m_hWnd = CreateWindowExA(0, "Bench Device Class", "Device", WS_POPUP, 0, 0, 640, 480, NULL,
                             NULL, wc.hInstance, NULL);
    ShowWindow(m_hWnd, SW_SHOW);
    if (FAILED(QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&m_pQuorvel), IID_IQuorvel7,
                               nullptr)))
      return;
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwFlags = QVSD_CAPS | QVSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.qvsCaps.dwCaps = QVSCAPS_PRIMARYSURFACE | QVSCAPS_FLIP | QVSCAPS_COMPLEX;
    QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
    m_bReady =
        SUCCEEDED(m_pQuorvel->SetCooperativeLevel(m_hWnd, QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN)) &&
        SUCCEEDED(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0)) &&
        SUCCEEDED(m_pQuorvel->CreateSurface(&desc, &m_pPrimary, nullptr)) &&
        SUCCEEDED(m_pPrimary->GetAttachedSurface(&caps, &m_pBack));
  }
  // False when the device did not come up: the benchmark is skipped.
  bool ready() const { return m_bReady; }
  ~BenchDevice() {
    for (IQuorvelSurface7* picture : m_pictures) picture->Release();
    if (m_pBack) m_pBack->Release();
    if (m_pPrimary) m_pPrimary->Release();
    if (m_pQuorvel) m_pQuorvel->Release();
    if (m_hWnd) DestroyWindow(m_hWnd);
    platform::win32::reset_user_state();
  }
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;

  // An offscreen surface holding the picture; with `keyed`, black is its
  // key. Null when it cannot be made. The device keeps it.
  IQuorvelSurface7* Picture(const bench::Picture& picture, bool keyed) {
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwFlags = QVSD_CAPS | QVSD_WIDTH | QVSD_HEIGHT;
    desc.qvsCaps.dwCaps = QVSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(picture.width);
    desc.dwHeight = static_cast<DWORD>(picture.height);
    IQuorvelSurface7* surface = nullptr;
    if (FAILED(m_pQuorvel->CreateSurface(&desc, &surface, nullptr))) return nullptr;
    m_pictures.push_back(surface);
    if (!Write(surface, picture.pixels, picture.width, picture.height)) return nullptr;
    QVCOLORKEY black{0, 0};
    if (keyed && FAILED(surface->SetColorKey(QVCKEY_SRCBLT, &black))) return nullptr;
    return surface;
  }

  // The back buffer's pixels, row after row; false when it cannot be locked.
  bool WriteBack(const std::vector<std::uint16_t>& frame) {
    return Write(m_pBack, frame, bench::kFrameWidth, bench::kFrameHeight);
  }
  bool ReadBack(std::vector<std::uint16_t>& frame) {
    frame.assign(static_cast<std::size_t>(bench::kFramePixels), 0);
    QVSURFACEDESC2 lock{};
    lock.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    if (FAILED(m_pBack->Lock(nullptr, &lock, QVLOCK_WAIT, nullptr))) return false;
    for (int y = 0; y < bench::kFrameHeight; ++y)
      std::memcpy(frame.data() + static_cast<std::size_t>(y) * bench::kFrameWidth,
                  static_cast<const std::uint8_t*>(lock.lpSurface) +
                      static_cast<std::size_t>(y) * static_cast<std::size_t>(lock.lPitch),
                  bench::kFrameWidth * 2);
    return SUCCEEDED(m_pBack->Unlock(nullptr));
  }

  IQuorvelSurface7* primary() const { return m_pPrimary; }
  IQuorvelSurface7* back() const { return m_pBack; }

 private:
  platform::host::HeadlessHost* m_host = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bReady = false;
  IQuorvel7* m_pQuorvel = nullptr;
  IQuorvelSurface7* m_pPrimary = nullptr;
  IQuorvelSurface7* m_pBack = nullptr;
  std::vector<IQuorvelSurface7*> m_pictures;

  static bool Write(IQuorvelSurface7* surface, const std::vector<std::uint16_t>& pixels, int width,
                    int height) {
    QVSURFACEDESC2 lock{};
    lock.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    if (FAILED(surface->Lock(nullptr, &lock, QVLOCK_WAIT, nullptr))) return false;
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<std::uint8_t*>(lock.lpSurface) +
                      static_cast<std::size_t>(y) * static_cast<std::size_t>(lock.lPitch),
                  pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                  static_cast<std::size_t>(width) * 2);
    return SUCCEEDED(surface->Unlock(nullptr));
  }
};

// Draws the placements into the back buffer with the given flags: once,
// checked against the plain rule, then timed, every blit's result checked.
// Their pixels are what the ratio counts.
void RunBlits(benchmark::State& state, const std::vector<bench::Placement>& placed, DWORD flags) {
  BenchDevice device;
  if (!device.ready()) {
    state.SkipWithError("no device");
    return;
  }
  struct Blit {
    IQuorvelSurface7* source;
    RECT rect;
    DWORD x, y;
  };
  std::vector<Blit> blits;
  for (const bench::Placement& p : placed) {
    IQuorvelSurface7* source = device.Picture(*p.picture, flags == QVBLTFAST_SRCCOLORKEY);
    if (source == nullptr) {
      state.SkipWithError("no picture surface");
      return;
    }
    blits.push_back({source, RECT{p.left, p.top, p.left + p.width, p.top + p.height},
                     static_cast<DWORD>(p.x), static_cast<DWORD>(p.y)});
  }
  auto draw = [&] {
    for (Blit& b : blits)
      if (device.back()->BltFast(b.x, b.y, b.source, &b.rect, flags) != QV_OK) return false;
    return true;
  };
  const std::vector<std::uint16_t> before = bench::frame_pattern();
  std::vector<std::uint16_t> drawn;
  if (!device.WriteBack(before) || !draw() || !device.ReadBack(drawn) ||
      drawn != bench::expected_frame(before, placed, flags == QVBLTFAST_SRCCOLORKEY)) {
    state.SkipWithError("the blit failed or drew the wrong pixels");
    return;
  }
  for (auto _ : state) {
    if (!draw()) {
      state.SkipWithError("a blit failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, bench::placed_pixels(placed));
}

void BM_Ours_OpaqueBlit(benchmark::State& state) {
  RunBlits(state, bench::background_placement(), QVBLTFAST_NOCOLORKEY);
}
BENCHMARK(BM_Ours_OpaqueBlit);

// The worst case for a keyed blit: key and colour alternate every two
// pixels or so.
void BM_Ours_KeyedRandom150(benchmark::State& state) {
  RunBlits(state, bench::random150_placement(), QVBLTFAST_SRCCOLORKEY);
}
BENCHMARK(BM_Ours_KeyedRandom150);

// The same rectangle copied without its key: what a row copy costs.
void BM_Ours_OpaqueBlit150(benchmark::State& state) {
  RunBlits(state, bench::random150_placement(), QVBLTFAST_NOCOLORKEY);
}
BENCHMARK(BM_Ours_OpaqueBlit150);

void BM_Ours_KeyedShape150(benchmark::State& state) {
  RunBlits(state, bench::disc150_placement(), QVBLTFAST_SRCCOLORKEY);
}
BENCHMARK(BM_Ours_KeyedShape150);

void BM_Ours_KeyedProgramSprites(benchmark::State& state) {
  RunBlits(state, bench::program_sprite_placements(), QVBLTFAST_SRCCOLORKEY);
}
BENCHMARK(BM_Ours_KeyedProgramSprites);

// The same two rectangles copied without their key: a row copy writes every
// cache line of them, the least a keyed blit could cost where its runs
// reach into every line.
void BM_Ours_OpaqueProgramSprites(benchmark::State& state) {
  RunBlits(state, bench::program_sprite_placements(), QVBLTFAST_NOCOLORKEY);
}
BENCHMARK(BM_Ours_OpaqueProgramSprites);

void BM_Ours_FlipNoPresent(benchmark::State& state) {
  BenchDevice device;
  if (!device.ready()) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) {
    if (device.primary()->Flip(nullptr, 0) != QV_OK) {
      state.SkipWithError("the flip failed");
      break;
    }
  }
  bench::set_pixels(state, bench::kFramePixels);
}
BENCHMARK(BM_Ours_FlipNoPresent);

}  // namespace
