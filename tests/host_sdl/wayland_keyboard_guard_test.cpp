// SPDX-License-Identifier: MIT
// The keyboard guard between a compositor and the library's keyboard
// listener: the test is the compositor (in this process) and the listener.
// A keyboard's modifiers reach the listener only once it has had a keymap
// it can make a state of; its keys, its keymaps and everything else pass.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "wayland/wayland_keyboard_guard.h"

namespace platform::host::sdl {
namespace {

// What the listener was given, one word an event.
struct Heard {
  std::vector<std::string> events;
};

// The event hands the descriptor to its receiver, so it is closed here; the descriptor count in a
// later test depends on that.
void on_keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t) {
  ::close(fd);
  static_cast<Heard*>(data)->events.push_back("keymap " + std::to_string(format));
}
// Enter and leave add nothing to the record, so the comparisons of events say nothing about them.
void on_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void on_leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void on_key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
            std::uint32_t) {
  static_cast<Heard*>(data)->events.push_back("key " + std::to_string(key));
}
// Only the depressed mask is kept. The tests send a different mask each time, which shows exactly
// which modifiers event got through.
void on_modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t,
                  std::uint32_t, std::uint32_t) {
  static_cast<Heard*>(data)->events.push_back("modifiers " + std::to_string(depressed));
}
void on_repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t) {
  static_cast<Heard*>(data)->events.push_back("repeat " + std::to_string(rate));
}
// The entries are positional and must follow the protocol's event order: keymap, enter, leave,
// key, modifiers, repeat_info.
constexpr wl_keyboard_listener kListener{on_keymap, on_enter,     on_leave,
                                         on_key,    on_modifiers, on_repeat_info};

void seat_capabilities(void*, wl_seat*, std::uint32_t) {}
void seat_name(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener{seat_capabilities, seat_name};

// The data pointer is the address of the fixture's seat_, which stays null until a seat is
// announced. Version 5 matches the global the fixture creates; binding higher than the announced
// version is a protocol error.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0)
    *static_cast<wl_seat**>(data) =
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
}
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

// Both ends of the connection live in one thread, so neither may block waiting for the other.
// Requests and events move only when pump() runs, and a test must call it between sending
// something and checking the result.
class KeyboardGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wayland_keyboard_guarded());
    server_ = wl_display_create();
    wl_global_create(server_, &wl_seat_interface, 5, this, bind_seat);
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    // Each library takes over its end of the socket pair, so neither descriptor is closed here.
    wl_client_create(server_, fds[0]);
    client_ = wl_display_connect_to_fd(fds[1]);
    ASSERT_NE(client_, nullptr);
    registry_ = wl_display_get_registry(client_);
    static constexpr wl_registry_listener kRegistry{on_global, on_global_remove};
    wl_registry_add_listener(registry_, &kRegistry, &seat_);
    // The registry's answer has to arrive before seat_ can be used.
    pump();
    ASSERT_NE(seat_, nullptr);
    wl_seat_add_listener(seat_, &kSeatListener, nullptr);
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kListener, &heard_);
    // The keyboard request must reach get_keyboard() on the server side, which fills
    // server_keyboard_; the events of the tests are sent through that resource.
    pump();
    ASSERT_NE(server_keyboard_, nullptr);
  }
  void TearDown() override {
    // Client objects go before their connection, and the server's clients before its display.
    if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (client_ != nullptr) wl_display_disconnect(client_);
    wl_display_destroy_clients(server_);
    wl_display_destroy(server_);
  }

  // Requests to the compositor, its answers back to the listeners.
  void pump() {
    // One round carries requests over and the answers back. Several are run because an answer can
    // lead to another request. A blocking wl_display_roundtrip() would hang, as the server is
    // served by this same thread.
    for (int round = 0; round < 3; ++round) {
      wl_display_flush(client_);
      // A timeout of 0 handles what is already there and returns.
      wl_event_loop_dispatch(wl_display_get_event_loop(server_), 0);
      wl_display_flush_clients(server_);
      while (wl_display_prepare_read(client_) != 0) wl_display_dispatch_pending(client_);
      pollfd ready{wl_display_get_fd(client_), POLLIN, 0};
      // The wait is bounded at 20 ms, because a round with no events for the client is normal.
      if (::poll(&ready, 1, 20) > 0) {
        wl_display_read_events(client_);
      } else {
        // A successful prepare_read must be followed by a read or a cancel; leaving it open would
        // stall later readers.
        wl_display_cancel_read(client_);
      }
      // Reading only queues the events; the listeners are called here.
      wl_display_dispatch_pending(client_);
    }
  }

  void send_keymap(std::uint32_t format, const std::string& text) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The library duplicates the descriptor when it queues the event, so the local one can be
    // closed straight away, before pump() sends anything.
    wl_keyboard_send_keymap(server_keyboard_, format, fd, static_cast<std::uint32_t>(text.size()));
    ::close(fd);
  }

  static void bind_seat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wl_seat_interface kSeat = {get_pointer, get_keyboard, get_touch, release};
    wl_resource* seat =
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    // The fixture travels as user data from the global to the seat, where get_keyboard() picks it
    // up again.
    wl_resource_set_implementation(seat, &kSeat, data, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD);
  }
  static void get_pointer(wl_client*, wl_resource*, std::uint32_t) {}
  static void get_touch(wl_client*, wl_resource*, std::uint32_t) {}
  static void release(wl_client*, wl_resource* seat) { wl_resource_destroy(seat); }
  static void keyboard_release(wl_client*, wl_resource* keyboard) { wl_resource_destroy(keyboard); }
  static void get_keyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
    static const struct wl_keyboard_interface kKeyboard = {keyboard_release};
    auto* self = static_cast<KeyboardGuardTest*>(wl_resource_get_user_data(seat));
    // The newest keyboard replaces the previous one here. A test that wants to address an earlier
    // keyboard has to save its resource first.
    self->server_keyboard_ =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(self->server_keyboard_, &kKeyboard, nullptr, nullptr);
  }

  wl_display* server_ = nullptr;
  wl_resource* server_keyboard_ = nullptr;
  wl_display* client_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  Heard heard_;
};

// A seat whose keyboard went away sends a new one the modifiers with no
// keymap first; a keymap that says there is none takes the keymap away.
TEST_F(KeyboardGuardTest, ModifiersReachTheListenerOnlyAfterAKeymap) {
  wl_keyboard_send_repeat_info(server_keyboard_, 25, 600);
  // Mask 4 comes before any keymap and must be missing from the record, while the repeat info and
  // the key around it arrive.
  wl_keyboard_send_modifiers(server_keyboard_, 1, 4, 0, 0, 0);
  wl_keyboard_send_key(server_keyboard_, 2, 10, 30, WL_KEYBOARD_KEY_STATE_PRESSED);
  send_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, "xkb_keymap { };");
  wl_keyboard_send_modifiers(server_keyboard_, 3, 8, 0, 0, 0);
  // The keymap event itself is still heard, as "keymap 0", but the gate closes, so mask 1 in the
  // next line is dropped until another xkb keymap comes.
  send_keymap(WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, "");
  wl_keyboard_send_modifiers(server_keyboard_, 4, 1, 0, 0, 0);
  send_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, "xkb_keymap { };");
  wl_keyboard_send_modifiers(server_keyboard_, 5, 2, 0, 0, 0);
  pump();
  // Masks 4 and 1 are absent; 8 and 2 each follow an xkb keymap. The order is compared too, so a
  // held-back event delivered late would fail.
  const std::vector<std::string> want = {"repeat 25", "key 30",   "keymap 1",   "modifiers 8",
                                         "keymap 0",  "keymap 1", "modifiers 2"};
  EXPECT_EQ(heard_.events, want);
}

// The iterator's own descriptor is counted as well, but equally in each call, so comparing two
// results is sound.
int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// A keyboard whose slot later keyboards took has no listener left; the
// keymap's descriptor, which the event hands over, is closed all the same.
TEST_F(KeyboardGuardTest, ADisplacedKeyboardsKeymapLeavesNoDescriptorOpen) {
  // Kept because each keyboard made below overwrites server_keyboard_.
  wl_resource* first = server_keyboard_;
  std::vector<wl_keyboard*> later;
  Heard ignored;
  for (int i = 0; i < 8; ++i) {
    later.push_back(wl_seat_get_keyboard(seat_));
    wl_keyboard_add_listener(later.back(), &kListener, &ignored);
  }
  pump();
  // Counted after the pump, so that descriptors opened by the setup are in both totals. A keymap
  // descriptor left open would make the second count one higher.
  const int before = open_descriptors();
  server_keyboard_ = first;
  send_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, "xkb_keymap { };");
  pump();
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_TRUE(heard_.events.empty()) << "a displaced keyboard's listener was called";
  // These proxies must go before TearDown() disconnects the client.
  for (wl_keyboard* k : later) wl_keyboard_destroy(k);
}

// The gate itself: an xkb keymap with something in it opens it; any other
// keymap event closes it again.
TEST(KeymapGate, OpensOnAnXkbKeymapWithContents) {
  // Format and size are varied separately: an xkb keymap of 0 bytes fails, and so do 100 bytes in
  // another format, including the unknown format 7.
  const struct {
    std::uint32_t format;
    std::uint32_t size;
    bool pass;
  } cases[] = {{WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, 100, true},
               {WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, 0, false},
               {WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, 100, false},
               {7, 100, false}};
  for (const auto& c : cases) {
    KeymapGate gate;
    EXPECT_FALSE(gate.modifiers_pass());
    gate.keymap(c.format, c.size);
    EXPECT_EQ(gate.modifiers_pass(), c.pass) << c.format << ", " << c.size << " bytes";
    // For the first case this closes an open gate; for the others it checks that a closed one
    // stays closed.
    gate.keymap(WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, 0);
    EXPECT_FALSE(gate.modifiers_pass());
  }
}

}  // namespace
}  // namespace platform::host::sdl
