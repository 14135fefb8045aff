// SPDX-License-Identifier: MIT
// Whether frames are worth handing to GL on this machine. A GL that
// rasterises on the CPU (no GPU, or a virtual X server) costs several frame
// budgets to scale a frame, a dozen threads and tens of megabytes; the
// window's own pixels with the host's scaler cost a fraction of one.
#pragma once

#include <SDL.h>

#include <span>
#include <string>

namespace platform::host::sdl {

// True when these names of /dev/dri's entries include a render node. A card
// node alone is a display controller (a virtual machine's simple framebuffer,
// say) that GL cannot draw with: GL would rasterise on the CPU.
bool lists_render_node(std::span<const std::string> dri_entries);

// True when the machine has a GPU device node for GL to use: a DRM render
// node, or a vendor's own control node.
bool gpu_device_present();

// True when a GL renderer of SDL's draws on a GPU. Tried on a hidden
// throwaway window whose end unloads GL again, and only when a GPU device is
// present: without one GL is never loaded. Needs SDL video started.
bool gl_draws_on_gpu();

// True when the renderer draws with the CPU (SDL's software renderer, or a GL
// whose renderer string names a software rasteriser).
bool rasterises_on_cpu(SDL_Renderer* renderer);

}  // namespace platform::host::sdl
