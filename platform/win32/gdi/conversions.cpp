// SPDX-License-Identifier: MIT
// The baseline conversions (the plain loops, widened by the compiler) and
// the choice of the row in use.
#include "conversions.h"

#include "conversion_kernels.h"
#include "pixel_format.h"

namespace platform::gdi::detail {

namespace {

// Builds the baseline row of conversion pointers and settles, once per process, which row callers
// convert through. conversions() makes that choice on its first call and hands back the same row
// afterwards; conversion_level() reports its level.
template <class F, int kStep>
void encode_baseline(const std::uint8_t* source, int count, std::uint8_t* destination) {
  encode_fixed_step<F, kStep>(source, count, destination);
}

}  // namespace

const Conversions kBaselineConversions = {
    cpu::Level::Baseline,
    {&encode_baseline<To565, 3>, &encode_baseline<To565, 4>},
    {&encode_baseline<To555, 3>, &encode_baseline<To555, 4>},
    {&encode_baseline<To8888, 3>, &encode_baseline<To8888, 4>},
};

const Conversions& conversions() {
  static const Conversions& chosen = []() -> const Conversions& {
    const Conversions* const rows[] = {
      &kBaselineConversions,
#if defined(__x86_64__) || defined(__i386__)
      &kAvx2Conversions,
#endif
    };
    const cpu::Level wanted = cpu::level();
    const Conversions* best = rows[0];
    // A later match replaces an earlier one, so the rows must stay in rising level order. If Avx2
    // is wanted but the processor lacks it, best stays the baseline row.
    for (const Conversions* row : rows)
      if (row->level <= wanted && cpu::processor_runs(row->level)) best = row;
    return *best;
  }();
  return chosen;
}

cpu::Level conversion_level() { return conversions().level; }

}  // namespace platform::gdi::detail
