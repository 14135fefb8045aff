// SPDX-License-Identifier: MIT
// The driver registry behind QuorvelCreateEx, and the software device's
// accounting and fault hooks, for tests and hosts.
#pragma once

#include <quorvel.h>

#include <cstddef>
#include <functional>

namespace platform::quorvel {

// Makes a new IQuorvel7 (one reference) for QuorvelCreateEx.
using DriverFactory = std::function<HRESULT(IQuorvel7** out)>;

// Installs the driver that QuorvelCreateEx uses from now on; an empty
// factory brings back the software device.
void set_driver(DriverFactory factory);

// Live objects of the software device (Quorvel objects, surfaces, clippers)
// and the references held on them, so tests can prove that all was released.
struct LiveObjects {
  int devices = 0;
  int surfaces = 0;
  int clippers = 0;
  long references = 0;
  int total() const { return devices + surfaces + clippers; }
  // Back buffers whose flip chain ended with the primary surface while a
  // caller still held references to them. Such a handle no longer has
  // memory and answers QVERR_INVALIDOBJECT; it is freed on its last
  // Release. Not part of the counts above: the chain they belonged to is gone.
  int detached_surfaces = 0;
  long detached_references = 0;
};
LiveObjects live_objects();

// Makes every surface of every software device lose its memory at once, as a
// driver does when exclusive mode is taken away.
void lose_all_surfaces();

// Limits the pixel memory that all surfaces together may hold (0: no limit),
// so that a test can make CreateSurface run out of memory.
void set_memory_limit(std::size_t bytes);
std::size_t surface_memory_in_use();

}  // namespace platform::quorvel
