// The keyed row kernels with AVX-512 masked stores.
#pragma once

#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel::detail {

// Null when this build has none. Call only when cpu_has_avx512().
KeyedRowFn keyed_row_avx512(PixelFormat format);
bool cpu_has_avx512();

}  // namespace platform::quorvel::detail
