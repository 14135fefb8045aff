// SPDX-License-Identifier: MIT
// The GL probe. Does not keep anything it made, and asks GL only for its
// renderer's name.
#include "gl_probe.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "present/presenter.h"

namespace platform::host::sdl {

// Finds out whether GL would draw on a GPU, with the cheap test first. gl_draws_on_gpu looks for a
// device node through gpu_device_present, and only when there is one makes a hidden window and an
// accelerated renderer. It then passes that renderer to rasterises_on_cpu, which goes by SDL's
// flags and, for an OpenGL renderer, by the name GL gives itself.
bool lists_render_node(std::span<const std::string> dri_entries) {
  return std::any_of(dri_entries.begin(), dri_entries.end(),
                     [](const std::string& name) { return name.starts_with("renderD"); });
}

bool gpu_device_present() {
  // With an error code a missing /dev/dri gives an empty loop rather than an exception, and the
  // second test still runs.
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    names.push_back(entry.path().filename().string());
  return lists_render_node(names) || std::filesystem::exists("/dev/nvidiactl", error);
}

bool rasterises_on_cpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A renderer that cannot be queried counts as a CPU one, so gl_draws_on_gpu answers no.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  const std::string_view name = info.name ? info.name : "";
  // glGetString needs a current context; without one, or with a renderer that is not OpenGL, the
  // flags have already decided.
  if (!name.starts_with("opengl") || SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return false;
  GetString get_string = nullptr;
  // Copies the bits because C++ does not promise a cast from an object pointer to a function
  // pointer.
  std::memcpy(&get_string, &address, sizeof get_string);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = get_string(kGlRenderer);
  if (text == nullptr) return false;
  std::string lower(reinterpret_cast<const char*>(text));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The words are lower case, so the text was lowered first: "Software Rasterizer" matches
  // "software".
  for (const char* word : {"llvmpipe", "softpipe", "software", "swrast"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

bool gl_draws_on_gpu() {
  if (!gpu_device_present()) return false;
  // Destroyed in this order before returning; the window's end unloads GL.
  SdlPtr<SDL_Window> window(
      SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
  if (!window) return false;
  SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
  return renderer && !rasterises_on_cpu(renderer.get());
}

}  // namespace platform::host::sdl
