// Chooses how frames reach the screen. Does not present anything itself.
#include "presenter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::host::sdl {
namespace {

// A GL that draws with the CPU costs several frame budgets to scale a frame;
// the framebuffer with the host's own scaler costs a fraction of one.
bool rasterises_on_cpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  const std::string_view name = info.name ? info.name : "";
  if (!name.starts_with("opengl") || SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return false;
  GetString get_string = nullptr;
  std::memcpy(&get_string, &address, sizeof get_string);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = get_string(kGlRenderer);
  if (text == nullptr) return false;
  std::string lower(reinterpret_cast<const char*>(text));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"llvmpipe", "softpipe", "software", "swrast"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool readable(const FrameView& frame) {
  return frame.pixels != nullptr && frame.width > 0 && frame.height > 0 &&
         frame.pitch_bytes >= static_cast<std::ptrdiff_t>(frame.width) * 2 &&
         frame.pitch_bytes % 2 == 0 && frame.pitch_bytes <= INT_MAX;
}

std::unique_ptr<Presenter> Presenter::create(SDL_Window* window, Clock::duration refresh) {
  SdlPtr<SDL_Renderer> renderer(
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (renderer && !rasterises_on_cpu(renderer.get())) {
    if (auto presenter = make_gpu_presenter(std::move(renderer), refresh)) return presenter;
  }
  renderer.reset();
  return make_framebuffer_presenter(window);
}

}  // namespace platform::host::sdl
