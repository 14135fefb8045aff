// SPDX-License-Identifier: MIT
// What the device's refusals mean, in words for the start-up note: the
// screen it would not set up is often why the program cannot start.
#pragma once

#include <quorvel.h>

namespace platform::quorvel::detail {

// Notes a refused exclusive level, mode or surface: what was asked, and the
// failing result in a short phrase ("out of memory").
void note_refused_level(HRESULT hr);
void note_refused_mode(HRESULT hr, DWORD width, DWORD height, DWORD bpp);
void note_refused_surface(HRESULT hr, const QVSURFACEDESC2& desc);

}  // namespace platform::quorvel::detail
