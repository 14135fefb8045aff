// SPDX-License-Identifier: MIT
// The structure sizes that the 32-bit interfaces document; the platform
// accepts exactly these, whatever sizeof says on this target.
#pragma once

#include <windows.h>
#include <quorvel.h>

// A BITMAP record: every field but the bits pointer, which is not read.
const int BITMAP_RECORD_SIZE = 24;
// A QVSURFACEDESC2, put in dwSize before every use.
const DWORD SURFACEDESC_SIZE = QVSURFACEDESC2_DOCUMENTED_SIZE;
