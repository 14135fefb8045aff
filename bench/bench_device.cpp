// The software device's per-frame operations: an opaque full-frame blit, a
// keyed sprite-sized blit and a flip, each against BM_Memcpy_Frame.
#include <benchmark/benchmark.h>
#include <quorvel.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "platform/host/headless.h"

namespace {

// A device in 640 x 480 x 16 with its chain, on a headless host that keeps
// no frames (so a flip's cost is the device's, not the capture's).
class BenchDevice {
 public:
  BenchDevice() {
    m_host = &platform::host::install_headless();
    m_host->set_frame_limit(0);
    QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&m_pQuorvel), IID_IQuorvel7, nullptr);
    m_pQuorvel->SetCooperativeLevel(reinterpret_cast<HWND>(std::uintptr_t{0x1000}),
                                    QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN);
    m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0);
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwFlags = QVSD_CAPS | QVSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.qvsCaps.dwCaps = QVSCAPS_PRIMARYSURFACE | QVSCAPS_FLIP | QVSCAPS_COMPLEX;
    m_pQuorvel->CreateSurface(&desc, &m_pPrimary, nullptr);
    QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
    m_pPrimary->GetAttachedSurface(&caps, &m_pBack);
  }
  ~BenchDevice() {
    if (m_pPicture) m_pPicture->Release();
    m_pBack->Release();
    m_pPrimary->Release();
    m_pQuorvel->Release();
  }
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;

  // An offscreen picture of random pixels; with a key, about half of them
  // are key (black).
  IQuorvelSurface7* Picture(DWORD width, DWORD height, bool keyed) {
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwFlags = QVSD_CAPS | QVSD_WIDTH | QVSD_HEIGHT;
    desc.qvsCaps.dwCaps = QVSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = width;
    desc.dwHeight = height;
    m_pQuorvel->CreateSurface(&desc, &m_pPicture, nullptr);
    QVSURFACEDESC2 lock{};
    lock.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    m_pPicture->Lock(nullptr, &lock, QVLOCK_WAIT, nullptr);
    std::mt19937 rng(7);
    for (DWORD y = 0; y < height; ++y) {
      auto* row = static_cast<std::uint8_t*>(lock.lpSurface) + y * static_cast<DWORD>(lock.lPitch);
      for (DWORD x = 0; x < width; ++x) {
        auto v = static_cast<std::uint16_t>(rng() | 1u);
        if (keyed && (rng() & 1u)) v = 0;
        std::memcpy(row + x * 2, &v, 2);
      }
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
  IQuorvel7* m_pQuorvel = nullptr;
  IQuorvelSurface7* m_pPrimary = nullptr;
  IQuorvelSurface7* m_pBack = nullptr;
  IQuorvelSurface7* m_pPicture = nullptr;
};

void BM_Ours_OpaqueBlit(benchmark::State& state) {
  BenchDevice device;
  IQuorvelSurface7* background = device.Picture(640, 480, false);
  RECT whole{0, 0, 640, 480};
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.back()->BltFast(0, 0, background, &whole, QVBLTFAST_NOCOLORKEY));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_Ours_OpaqueBlit);

// Bytes processed counts the source pixels, so bytes/s compares per pixel
// with BM_Memcpy_Frame.
void BM_Ours_KeyedBlit150(benchmark::State& state) {
  BenchDevice device;
  IQuorvelSurface7* sprite = device.Picture(150, 150, true);
  RECT whole{0, 0, 150, 150};
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.back()->BltFast(245, 165, sprite, &whole, QVBLTFAST_SRCCOLORKEY));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 150 * 150 * 2);
}
BENCHMARK(BM_Ours_KeyedBlit150);

void BM_Ours_FlipNoPresent(benchmark::State& state) {
  BenchDevice device;
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.primary()->Flip(nullptr, 0));
  }
}
BENCHMARK(BM_Ours_FlipNoPresent);

}  // namespace
