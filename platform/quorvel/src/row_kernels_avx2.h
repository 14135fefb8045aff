// SPDX-License-Identifier: MIT
// The 32-byte keyed row kernels and run kernel, in a file of their own
// built for AVX2.
#pragma once

#include "keyed_runs.h"
#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel::detail {

// Null when this build has no AVX2 kernels. Call only on a processor that
// runs AVX2.
KeyedRowFn keyed_row_avx2(PixelFormat format);
RunBlitFn run_blit_avx2();

}  // namespace platform::quorvel::detail
