// The software device's per-frame operations: an opaque full-frame blit, a
// keyed sprite-sized blit and a flip. BM_Sdl_* in bench_sdl_blit.cpp copy the
// same pixels.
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
    m_hWnd = CreateWindowExA(0, "Bench Device Class", "Device", WS_POPUP, 0, 0, 640, 480, NULL, NULL,
                             wc.hInstance, NULL);
    ShowWindow(m_hWnd, SW_SHOW);
    if (FAILED(QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&m_pQuorvel), IID_IQuorvel7, nullptr)))
      return;
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwFlags = QVSD_CAPS | QVSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.qvsCaps.dwCaps = QVSCAPS_PRIMARYSURFACE | QVSCAPS_FLIP | QVSCAPS_COMPLEX;
    QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
    m_bReady = SUCCEEDED(m_pQuorvel->SetCooperativeLevel(m_hWnd, QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN)) &&
               SUCCEEDED(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0)) &&
               SUCCEEDED(m_pQuorvel->CreateSurface(&desc, &m_pPrimary, nullptr)) &&
               SUCCEEDED(m_pPrimary->GetAttachedSurface(&caps, &m_pBack));
  }
  // False when the device did not come up: the benchmark is skipped.
  bool ready() const { return m_bReady; }
  ~BenchDevice() {
    if (m_pPicture) m_pPicture->Release();
    if (m_pBack) m_pBack->Release();
    if (m_pPrimary) m_pPrimary->Release();
    if (m_pQuorvel) m_pQuorvel->Release();
    if (m_hWnd) DestroyWindow(m_hWnd);
    platform::win32::reset_user_state();
  }
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;

  // An offscreen picture of random pixels; with a key, about half of them
  // are key (black). Null when it cannot be made.
  IQuorvelSurface7* Picture(DWORD width, DWORD height, bool keyed) {
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwFlags = QVSD_CAPS | QVSD_WIDTH | QVSD_HEIGHT;
    desc.qvsCaps.dwCaps = QVSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = width;
    desc.dwHeight = height;
    QVSURFACEDESC2 lock{};
    lock.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    if (FAILED(m_pQuorvel->CreateSurface(&desc, &m_pPicture, nullptr))) return nullptr;
    if (FAILED(m_pPicture->Lock(nullptr, &lock, QVLOCK_WAIT, nullptr))) return nullptr;
    const std::vector<std::uint16_t> pixels =
        bench::random_pixels(static_cast<int>(width), static_cast<int>(height), keyed);
    for (DWORD y = 0; y < height; ++y) {
      auto* row = static_cast<std::uint8_t*>(lock.lpSurface) + y * static_cast<DWORD>(lock.lPitch);
      std::memcpy(row, pixels.data() + std::size_t{y} * width, std::size_t{width} * 2);
    }
    m_pPicture->Unlock(nullptr);
    if (keyed) {
      QVCOLORKEY black{0, 0};
      m_pPicture->SetColorKey(QVCKEY_SRCBLT, &black);
    }
    return m_pPicture;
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
  IQuorvelSurface7* m_pPicture = nullptr;
};

void BM_Ours_OpaqueBlit(benchmark::State& state) {
  BenchDevice device;
  IQuorvelSurface7* background = device.ready() ? device.Picture(640, 480, false) : nullptr;
  if (background == nullptr) {
    state.SkipWithError("no device");
    return;
  }
  RECT whole{0, 0, 640, 480};
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.back()->BltFast(0, 0, background, &whole, QVBLTFAST_NOCOLORKEY));
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, bench::kFramePixels);
}
BENCHMARK(BM_Ours_OpaqueBlit);

// The 150 x 150 sprite blitted into the back buffer with the given flags. Its
// pixels are what the ratio counts: per pixel against the frame copy per pixel.
void BlitSprite150(benchmark::State& state, DWORD flags) {
  BenchDevice device;
  IQuorvelSurface7* sprite = device.ready() ? device.Picture(150, 150, true) : nullptr;
  if (sprite == nullptr) {
    state.SkipWithError("no device");
    return;
  }
  RECT whole{0, 0, 150, 150};
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.back()->BltFast(245, 165, sprite, &whole, flags));
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, 150 * 150);
}

void BM_Ours_KeyedBlit150(benchmark::State& state) { BlitSprite150(state, QVBLTFAST_SRCCOLORKEY); }
BENCHMARK(BM_Ours_KeyedBlit150);

// The same rectangle copied without its key: the floor a keyed row can reach.
void BM_Ours_OpaqueBlit150(benchmark::State& state) { BlitSprite150(state, QVBLTFAST_NOCOLORKEY); }
BENCHMARK(BM_Ours_OpaqueBlit150);

void BM_Ours_FlipNoPresent(benchmark::State& state) {
  BenchDevice device;
  if (!device.ready()) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.primary()->Flip(nullptr, 0));
  }
  bench::set_pixels(state, bench::kFramePixels);
}
BENCHMARK(BM_Ours_FlipNoPresent);

}  // namespace
