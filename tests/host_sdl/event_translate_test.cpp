// SPDX-License-Identifier: MIT
#include "input/event_translate.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

using Kind = Event::Kind;
// Passed as the second argument to translate_event. It differs from kSdlWindow, so a result that
// carried SDL's raw window number (42) instead of the caller's id (7) would fail the checks.
constexpr WindowId kOurs = 7;
constexpr WindowId kMain = 3;
constexpr std::uint32_t kSdlWindow = 42;

SDL_Event window_event(std::uint8_t what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = kSdlWindow;
  event.window.event = what;
  return event;
}

// Only the keycode and the modifiers are filled in; the scancode stays zero, so the expected
// results must come from keysym.sym and keysym.mod.
SDL_Event key_event(std::uint32_t type, SDL_Keycode symbol, std::uint16_t mod) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = kSdlWindow;
  event.key.keysym.sym = symbol;
  event.key.keysym.mod = mod;
  return event;
}

TEST(TranslateEvent, WindowEventsBecomeFocusMinimiseAndClose) {
  const struct {
    std::uint8_t what;
    Kind kind;
  } cases[] = {
      {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::FocusGained},
      {SDL_WINDOWEVENT_FOCUS_LOST, Kind::FocusLost},
      {SDL_WINDOWEVENT_MINIMIZED, Kind::Minimized},
      {SDL_WINDOWEVENT_RESTORED, Kind::Restored},
      {SDL_WINDOWEVENT_CLOSE, Kind::CloseRequested},
  };
  for (const auto& c : cases) {
    const std::optional<Event> out = translate_event(window_event(c.what), kOurs);
    // The braces turn the byte into an int, since gtest would print a std::uint8_t as a character.
    ASSERT_TRUE(out.has_value()) << int{c.what};
    EXPECT_EQ(out->kind, c.kind) << int{c.what};
    EXPECT_EQ(out->window, kOurs) << int{c.what};
  }
}

// An empty optional tells the caller there is nothing to handle. Maximizing is among these: it
// must not pass for a restore.
TEST(TranslateEvent, OtherWindowEventsAreNotReported) {
  const std::uint8_t ignored[] = {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED,
                                  SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_RESIZED,
                                  SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_MAXIMIZED};
  for (std::uint8_t what : ignored) {
    EXPECT_FALSE(translate_event(window_event(what), kOurs).has_value()) << int{what};
  }
}

// Window id 0 means no window of ours. Both events would translate under kOurs, so the id alone is
// what makes them drop.
TEST(TranslateEvent, EventsForAWindowThatIsNotOursAreDropped) {
  EXPECT_FALSE(translate_event(window_event(SDL_WINDOWEVENT_CLOSE), 0).has_value());
  EXPECT_FALSE(translate_event(key_event(SDL_KEYDOWN, SDLK_a, KMOD_NONE), 0).has_value());
}

// Either Alt key sets the flag, also with Shift held, while Ctrl, Caps Lock and Num Lock leave it
// false. Letters come out as the upper-case code whatever the modifiers: SDLK_a is 0x61, and 0x41
// is expected. Key releases carry the same code and flag as presses.
TEST(TranslateEvent, KeysCarryTheVirtualKeyAndTheAltFlag) {
  const struct {
    std::uint32_t type;
    SDL_Keycode symbol;
    std::uint16_t mod;
    Kind kind;
    int virtual_key;
    bool alt;
  } cases[] = {
      {SDL_KEYDOWN, SDLK_F4, KMOD_LALT, Kind::KeyDown, 0x73, true},
      {SDL_KEYDOWN, SDLK_F4, KMOD_RALT, Kind::KeyDown, 0x73, true},
      {SDL_KEYUP, SDLK_F4, KMOD_LALT | KMOD_LSHIFT, Kind::KeyUp, 0x73, true},
      {SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, Kind::KeyDown, 0x1B, false},
      {SDL_KEYDOWN, SDLK_a, KMOD_LCTRL | KMOD_CAPS, Kind::KeyDown, 0x41, false},
      {SDL_KEYUP, SDLK_RETURN, KMOD_NUM, Kind::KeyUp, 0x0D, false},
  };
  for (const auto& c : cases) {
    const std::optional<Event> out = translate_event(key_event(c.type, c.symbol, c.mod), kOurs);
    ASSERT_TRUE(out.has_value()) << c.symbol;
    EXPECT_EQ(out->kind, c.kind) << c.symbol;
    EXPECT_EQ(out->window, kOurs) << c.symbol;
    EXPECT_EQ(out->virtual_key, c.virtual_key) << c.symbol;
    EXPECT_EQ(out->alt, c.alt) << c.symbol << " mod " << c.mod;
  }
}

// Caps Lock is dropped even though the window is ours: a key without a mapping gives no event at
// all.
TEST(TranslateEvent, UnmappedKeysAreDropped) {
  EXPECT_FALSE(translate_event(key_event(SDL_KEYDOWN, SDLK_CAPSLOCK, KMOD_NONE), kOurs));
}

// The position passes through unscaled, so anything that needs picture coordinates has to convert
// them afterwards. Two different numbers would show x and y swapped.
TEST(TranslateEvent, MouseMotionKeepsWindowCoordinates) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = kSdlWindow;
  motion.motion.x = 123;
  motion.motion.y = 456;
  const std::optional<Event> out = translate_event(motion, kOurs);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->kind, Kind::MouseMove);
  EXPECT_EQ(out->x, 123);
  EXPECT_EQ(out->y, 456);
}

// Motion uses 5 rather than 42, so a fixed answer cannot pass. A quit event belongs to no window
// and gives 0, a number SDL never assigns to a window.
TEST(SdlWindowOf, ReadsTheWindowOfEachKindOfEvent) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = 5;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(sdl_window_of(window_event(SDL_WINDOWEVENT_CLOSE)), kSdlWindow);
  EXPECT_EQ(sdl_window_of(key_event(SDL_KEYUP, SDLK_a, KMOD_NONE)), kSdlWindow);
  EXPECT_EQ(sdl_window_of(motion), 5u);
  EXPECT_EQ(sdl_window_of(quit), 0u);
}

}  // namespace
}  // namespace platform::host::sdl
