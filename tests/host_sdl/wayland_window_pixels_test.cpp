// SPDX-License-Identifier: MIT
// The Wayland window pixels themselves under the presenter, on a connection
// to a compositor of the test's own, in this process: it keeps its own
// picture, copies into it from a committed buffer only where it was told
// something changed, and gives the buffer back at once. Every frame must be
// committed (an unchanged one too), and showing the last buffer again must
// tell the whole of it, so that a compositor that lost its picture gets it
// whole again.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "scale_box.h"
#include "present/presenter.h"
#include "present/window_pixels.h"
#include "scaler.h"

namespace platform::host::sdl {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kModeW = 32;
constexpr int kModeH = 24;
constexpr std::uint32_t kLost = 0x123456;

using Image = std::vector<std::uint32_t>;  // kWidth x kHeight, 0xRRGGBB

// The server side: a compositor with one surface, in its own thread.
class Compositor {
 public:
  Compositor() {
    display_ = wl_display_create();
    wl_display_init_shm(display_);
    wl_global_create(display_, &wl_compositor_interface, 4, this, bind_compositor);
  }
  ~Compositor() {
    stop();
    // A client whose hang-up the thread had no time to see goes too.
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }

  // A client connection, served from then on.
  wl_display* connect() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
    wl_client_create(display_, fds[0]);
    wl_display* client = wl_display_connect_to_fd(fds[1]);
    running_ = true;
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (running_) {
        wl_event_loop_dispatch(loop, 5);
        wl_display_flush_clients(display_);
      }
    });
    return client;
  }
  void stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }

  int commits() {
    std::lock_guard lock(mutex_);
    return commits_;
  }
  std::vector<std::vector<int>> damage() {
    std::lock_guard lock(mutex_);
    return damage_;
  }
  Image picture() {
    std::lock_guard lock(mutex_);
    return picture_;
  }
  // Its picture is gone (it was covered, say): only what it is told again
  // comes back.
  void lose_picture() {
    std::lock_guard lock(mutex_);
    picture_.assign(picture_.size(), kLost);
  }

 private:
  static void bind_compositor(wl_client* client, void* data, std::uint32_t version,
                              std::uint32_t id) {
    static const struct wl_compositor_interface kCompositor = {create_surface, create_region};
    wl_resource* resource =
        wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &kCompositor, data, nullptr);
  }
  static void create_surface(wl_client* client, wl_resource* compositor, std::uint32_t id) {
    static const struct wl_surface_interface kSurface = {
        destroy, attach,        damage,    frame,         set_region, set_region,
        commit,  set_transform, set_scale, damage_buffer, offset};
    wl_resource* resource =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(resource, &kSurface, wl_resource_get_user_data(compositor),
                                   nullptr);
  }
  static void create_region(wl_client*, wl_resource*, std::uint32_t) { std::abort(); }
  static Compositor& of(wl_resource* surface) {
    return *static_cast<Compositor*>(wl_resource_get_user_data(surface));
  }
  static void destroy(wl_client*, wl_resource* surface) { wl_resource_destroy(surface); }
  static void attach(wl_client*, wl_resource* surface, wl_resource* buffer, std::int32_t,
                     std::int32_t) {
    of(surface).attached_ = buffer;
  }
  // Damage in surface coordinates is not what the pixels use.
  static void damage(wl_client*, wl_resource* surface, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t) {
    of(surface).surface_damage_ = true;
  }
  static void frame(wl_client*, wl_resource*, std::uint32_t) { std::abort(); }
  static void set_region(wl_client*, wl_resource*, wl_resource*) {}
  static void set_transform(wl_client*, wl_resource*, std::int32_t) {}
  static void set_scale(wl_client*, wl_resource*, std::int32_t) {}
  static void offset(wl_client*, wl_resource*, std::int32_t, std::int32_t) {}
  static void damage_buffer(wl_client*, wl_resource* surface, std::int32_t x, std::int32_t y,
                            std::int32_t w, std::int32_t h) {
    of(surface).pending_.push_back({x, y, w, h});
  }
  static void commit(wl_client*, wl_resource* surface) { of(surface).take_commit(); }

  void take_commit() {
    std::lock_guard lock(mutex_);
    ++commits_;
    std::vector<int> told;
    wl_shm_buffer* shm = attached_ != nullptr ? wl_shm_buffer_get(attached_) : nullptr;
    if (shm != nullptr && wl_shm_buffer_get_width(shm) == kWidth &&
        wl_shm_buffer_get_height(shm) == kHeight) {
      wl_shm_buffer_begin_access(shm);
      const auto* data = static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm));
      const int stride = wl_shm_buffer_get_stride(shm);
      for (const std::vector<int>& r : pending_) {
        for (int y = std::max(r[1], 0); y < std::min(r[1] + r[3], kHeight); ++y) {
          for (int x = std::max(r[0], 0); x < std::min(r[0] + r[2], kWidth); ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            picture_[static_cast<std::size_t>(y * kWidth + x)] = pixel & 0xFFFFFF;
          }
        }
      }
      wl_shm_buffer_end_access(shm);
    }
    for (const std::vector<int>& r : pending_) told.insert(told.end(), r.begin(), r.end());
    damage_.push_back(told);
    pending_.clear();
    // Copied: the client may have it back.
    if (attached_ != nullptr) wl_buffer_send_release(attached_);
    attached_ = nullptr;
  }

  wl_display* display_ = nullptr;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::mutex mutex_;
  wl_resource* attached_ = nullptr;
  bool surface_damage_ = false;
  std::vector<std::vector<int>> pending_;
  int commits_ = 0;
  std::vector<std::vector<int>> damage_;
  Image picture_ = Image(kWidth * kHeight, kLost);
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    *static_cast<wl_compositor**>(data) =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
}
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

// A frame with a block in it, moved by `at`.
struct Frame {
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kModeW * kModeH, 0x0841);
  explicit Frame(int at) {
    for (int y = 8; y < 14; ++y) {
      for (int x = at; x < at + 6; ++x) pixels[static_cast<std::size_t>(y * kModeW + x)] = 0xF800;
    }
  }
  CheckedFrame view() const {
    return CheckedFrame::check({pixels.data(), kModeW, kModeH, kModeW * 2}).value();
  }
};

// What the whole window must show for a frame: scaled, black bars around.
Image expected(const Frame& frame) {
  const Rect shown = fit_box(kWidth, kHeight, kModeW, kModeH);
  NearestScaler scaler;
  scaler.configure(kModeW, kModeH, shown.width, shown.height);
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(shown.width) * shown.height);
  EXPECT_TRUE(scaler.scale(frame.view(), scaled.data(), shown.width * 4));
  Image image(kWidth * kHeight, 0);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x)
      image[static_cast<std::size_t>((y + shown.y) * kWidth + x + shown.x)] =
          scaled[static_cast<std::size_t>(y * shown.width + x)] & 0xFFFFFF;
  }
  return image;
}

int differing(const Image& a, const Image& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

class WaylandWindowPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_.reset(SDL_CreateWindow("", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN));
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    client_ = compositor_.connect();
    ASSERT_NE(client_, nullptr);
    wl_registry* registry = wl_display_get_registry(client_);
    static constexpr wl_registry_listener kListener{on_global, on_global_remove};
    wl_registry_add_listener(registry, &kListener, &wl_compositor_);
    ASSERT_GE(wl_display_roundtrip(client_), 0);
    wl_registry_destroy(registry);
    ASSERT_NE(wl_compositor_, nullptr);
    surface_ = wl_compositor_create_surface(wl_compositor_);
    presenter_ =
        make_framebuffer_presenter(make_wayland_window_pixels(window_.get(), client_, surface_));
    ASSERT_NE(presenter_, nullptr);
    ASSERT_TRUE(presenter_->set_mode(kModeW, kModeH));
  }
  void TearDown() override {
    presenter_.reset();
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    if (wl_compositor_ != nullptr) wl_compositor_destroy(wl_compositor_);
    if (client_ != nullptr) wl_display_disconnect(client_);
    compositor_.stop();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Everything sent has reached the compositor.
  void settle() { ASSERT_GE(wl_display_roundtrip(client_), 0); }

  void present(const Frame& frame) {
    Clock::time_point returned;
    ASSERT_TRUE(presenter_->present(frame.view(), returned));
    settle();
  }

  Compositor compositor_;
  wl_display* client_ = nullptr;
  wl_compositor* wl_compositor_ = nullptr;
  wl_surface* surface_ = nullptr;
  SdlPtr<SDL_Window> window_;
  std::unique_ptr<Presenter> presenter_;
};

// Frames that move, stand still and move again: each is committed, and the
// compositor's picture is the frame after each, though it was told only
// what changed.
TEST_F(WaylandWindowPixelsTest, EveryFrameIsCommittedAndThePictureIsTheFrame) {
  const int moves[] = {2, 2, 5, 5, 5, 9, 9, 20, 20};
  int presented = 0;
  for (const int at : moves) {
    SCOPED_TRACE("block at x " + std::to_string(at) + ", frame " + std::to_string(presented));
    const Frame frame(at);
    present(frame);
    ++presented;
    EXPECT_EQ(compositor_.commits(), presented) << "a frame was not committed";
    EXPECT_EQ(differing(compositor_.picture(), expected(frame)), 0)
        << "the compositor's picture is not the frame";
  }
}

// The compositor lost its picture: showing the last buffer again tells all
// of it, and the picture is whole again.
TEST_F(WaylandWindowPixelsTest, ShowingAgainTellsTheWholeBuffer) {
  for (const int at : {3, 7, 7}) present(Frame(at));
  const int before = compositor_.commits();
  compositor_.lose_picture();
  presenter_->redraw();
  settle();
  ASSERT_EQ(compositor_.commits(), before + 1) << "showing again committed nothing";
  EXPECT_EQ(compositor_.damage().back(), (std::vector<int>{0, 0, kWidth, kHeight}));
  EXPECT_EQ(differing(compositor_.picture(), expected(Frame(7))), 0)
      << "the picture did not come back whole";
}

}  // namespace
}  // namespace platform::host::sdl
