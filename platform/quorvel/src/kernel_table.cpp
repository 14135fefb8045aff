// SPDX-License-Identifier: MIT
// The kernel table. A new level is one row here and its file of kernels.
#include "kernel_table.h"

#include <array>
#include <cstring>
#include <utility>

#include "keyed_runs.h"
#include "platform/cpu/level.h"

namespace platform::quorvel::detail {

namespace {

// Rows go from the lowest level to the highest, with Baseline first: kernels() starts from row 0
// and keeps the last row that fits. A null in the middle place means the level has no rectangle
// kernel for that format.
constexpr LevelKernels kTable[] = {
    {KernelLevel::Baseline,
     {&keyed16_baseline, nullptr, &runs_baseline},
     {&keyed32_baseline, nullptr, &runs_baseline}},
#if defined(__x86_64__) || defined(__i386__)
    {KernelLevel::Avx2, {&keyed16_avx2, nullptr, &runs_avx2}, {&keyed32_avx2, nullptr, &runs_avx2}},
    // Runs with AVX2 moves: plain copies gain nothing from masks.
    {KernelLevel::Avx512,
     {&keyed16_avx512, &keyed16_rect_avx512, &runs_avx2},
     {&keyed32_avx512, nullptr, &runs_avx2}},
#endif
};
constexpr std::size_t kRows = std::size(kTable);

constexpr std::size_t bytes_of(PixelFormat format) { return format == PixelFormat::Rgb565 ? 2 : 4; }

// The kernels behind KeyedRowFn and KeyedRectFn: the key clamped first.
template <std::size_t kRow, PixelFormat kFormat>
void clamping_row(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint32_t low,
                  std::uint32_t high) {
  // KeyedRowFn is a bare function pointer with no room for state, so the table row and format are
  // template arguments, giving a separate function for each pair.
  if (const std::optional<KeyRange> key = clamp_key(kFormat, low, high)) {
    kTable[kRow].of(kFormat).keyed_row(dst, src, n, *key);
  } else {
    // No colour is key, so all pixels are copied; memmove because the rows may overlap.
    std::memmove(dst, src, n * bytes_of(kFormat));
  }
}

template <std::size_t kRow, PixelFormat kFormat>
void clamping_rect(std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src,
                   std::size_t src_pitch, std::size_t n, std::size_t rows, std::uint32_t low,
                   std::uint32_t high) {
  if (const std::optional<KeyRange> key = clamp_key(kFormat, low, high)) {
    // Handed out only where the row has one (keyed_rect_kernel).
    kTable[kRow].of(kFormat).keyed_rect(dst, dst_pitch, src, src_pitch, n, rows, *key);
  } else {
    // Row by row, so the bytes between the end of a row's pixels and the next pitch step are left
    // alone.
    for (std::size_t y = 0; y < rows; ++y)
      std::memmove(dst + y * dst_pitch, src + y * src_pitch, n * bytes_of(kFormat));
  }
}

// Both arrays are indexed by format_index: 0 for Rgb565, 1 for Xrgb8888. clamping_table fills them
// in that order.
struct Clamping {
  KeyedRowFn row[2];
  KeyedRectFn rect[2];
};

template <std::size_t... kRow>
constexpr std::array<Clamping, kRows> clamping_table(std::index_sequence<kRow...>) {
  return {Clamping{
      {&clamping_row<kRow, PixelFormat::Rgb565>, &clamping_row<kRow, PixelFormat::Xrgb8888>},
      {&clamping_rect<kRow, PixelFormat::Rgb565>, &clamping_rect<kRow, PixelFormat::Xrgb8888>}}...};
}
// Entry i wraps kTable[i]. The rect entries are filled even where the table's keyed_rect is null,
// so that field must be checked before one is handed out.
constexpr std::array<Clamping, kRows> kClamping = clamping_table(std::make_index_sequence<kRows>{});

// The row of `level`, if the table has it and the processor runs it.
const LevelKernels* row_of(KernelLevel level, std::size_t* index = nullptr) {
  if (!cpu::processor_runs(level)) return nullptr;
  for (std::size_t i = 0; i < kRows; ++i)
    if (kTable[i].level == level) {
      if (index != nullptr) *index = i;
      return &kTable[i];
    }
  return nullptr;
}

int format_index(PixelFormat format) { return format == PixelFormat::Rgb565 ? 0 : 1; }

}  // namespace

std::optional<KeyRange> clamp_key(PixelFormat format, std::uint32_t low, std::uint32_t high) {
  const std::uint32_t colour_bits = format == PixelFormat::Rgb565 ? 0xFFFFu : 0x00FFFFFFu;
  // For Rgb565, [0xF800, 0x1FFFF] becomes [0xF800, 0xFFFF], while [0x10000, 0x1FFFF] ends with low
  // above high and holds no colour. What is returned has low <= high within the colour bits, so
  // high - low can't wrap in a kernel.
  if (high > colour_bits) high = colour_bits;
  if (low > high) return std::nullopt;
  return KeyRange{low, high};
}

const LevelKernels* level_kernels(KernelLevel level) { return row_of(level); }

const LevelKernels& kernels() {
  static const LevelKernels& chosen = []() -> const LevelKernels& {
    const KernelLevel wanted = cpu::level();
    const LevelKernels* best = &kTable[0];
    // The last fitting row wins: with Avx2 wanted on a processor that runs it, Baseline and then
    // Avx2 are taken and Avx512 is passed over. The static keeps the choice for the life of the
    // process.
    for (const LevelKernels& row : kTable)
      if (row.level <= wanted && cpu::processor_runs(row.level)) best = &row;
    return *best;
  }();
  return chosen;
}

RunBlitFn run_blit_kernel(KernelLevel level) {
  const LevelKernels* row = row_of(level);
  // The two formats of a row share one run kernel, so rgb565 answers for both. A row that gave
  // them different ones would need a format parameter here.
  return row == nullptr ? nullptr : row->rgb565.run_blit;
}

RunBlitFn run_blit_kernel() { return kernels().rgb565.run_blit; }

KeyedRectFn keyed_rect_kernel(PixelFormat format, KernelLevel level) {
  std::size_t i = 0;
  const LevelKernels* row = row_of(level, &i);
  // Without the second test, a wrapper would be returned that calls a null pointer.
  if (row == nullptr || row->of(format).keyed_rect == nullptr) return nullptr;
  return kClamping[i].rect[format_index(format)];
}

}  // namespace platform::quorvel::detail

// The public face of the table (row_kernels.h).
namespace platform::quorvel {

bool level_supported(KernelLevel level) { return detail::level_kernels(level) != nullptr; }

// The level of the chosen row, which is lower than cpu::level() when the table has no row for that
// one.
KernelLevel kernel_level() { return detail::kernels().level; }

KeyedRowFn keyed_row_kernel(PixelFormat format, KernelLevel level) {
  std::size_t i = 0;
  if (detail::row_of(level, &i) == nullptr) return nullptr;
  return detail::kClamping[i].row[detail::format_index(format)];
}

KeyedRowFn keyed_row_kernel(PixelFormat format) { return keyed_row_kernel(format, kernel_level()); }

}  // namespace platform::quorvel
