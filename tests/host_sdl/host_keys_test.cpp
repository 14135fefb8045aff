// SPDX-License-Identifier: MIT
// The keys the host keeps: Alt+Enter and F11, each whole (press, repeats,
// release), and nothing else.
#include "host_keys.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

using Action = HostKeys::Action;

struct KeyCase {
  const char* what;
  SDL_Keycode symbol;
  Uint16 modifiers;
  // Expected answer to the first press only. The release is worked out from it: Pass stays Pass,
  // while Switch becomes Keep, since letting go must not switch a second time.
  Action press;
};

TEST(HostKeys, OnlyAltEnterAndF11AreTheHosts) {
  const KeyCase cases[] = {
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, Action::Switch},
      {"right Alt+Enter", SDLK_RETURN, KMOD_RALT, Action::Switch},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT, Action::Switch},
      {"Shift+Alt+Enter", SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, Action::Switch},
      {"F11", SDLK_F11, KMOD_NONE, Action::Switch},
      {"F11 with Num Lock on", SDLK_F11, KMOD_NUM, Action::Switch},
      {"Enter", SDLK_RETURN, KMOD_NONE, Action::Pass},
      {"Ctrl+Alt+Enter", SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, Action::Pass},
      {"Super+Alt+Enter", SDLK_RETURN, KMOD_LALT | KMOD_LGUI, Action::Pass},
      {"Alt+F11", SDLK_F11, KMOD_LALT, Action::Pass},
      {"Ctrl+F11", SDLK_F11, KMOD_LCTRL, Action::Pass},
      {"Alt+F4", SDLK_F4, KMOD_LALT, Action::Pass},
      {"F10", SDLK_F10, KMOD_NONE, Action::Pass},
      {"F12", SDLK_F12, KMOD_NONE, Action::Pass},
      {"Alt", SDLK_LALT, KMOD_LALT, Action::Pass},
      {"Escape", SDLK_ESCAPE, KMOD_NONE, Action::Pass},
      {"Alt+Space", SDLK_SPACE, KMOD_LALT, Action::Pass},
  };
  for (const KeyCase& c : cases) {
    // A fresh object for each case, because on_key remembers which keys it kept and one case could
    // otherwise colour the next.
    HostKeys keys;
    // The last argument tells a repeat (true) from a first press (false).
    EXPECT_EQ(keys.on_key(true, c.symbol, c.modifiers, false), c.press) << c.what;
    // Its release goes where its press went.
    EXPECT_EQ(keys.on_key(false, c.symbol, c.modifiers, false),
              c.press == Action::Pass ? Action::Pass : Action::Keep)
        << c.what;
  }
}

TEST(HostKeys, AKeptKeyStaysKeptUntilReleasedWhateverAltDoes) {
  HostKeys keys;
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_LALT, false), Action::Switch);
  // Held on: repeats do not switch again, even once Alt is let go.
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_LALT, true), Action::Keep);
  // Enter without Alt would pass as a new press, so Keep here can only come from remembering the
  // press. Judged by the modifiers alone, the program would get a repeat of a key it never saw go
  // down.
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_NONE, true), Action::Keep);
  EXPECT_EQ(keys.on_key(false, SDLK_RETURN, KMOD_NONE, false), Action::Keep);
  // Released: Enter is the program's again.
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_NONE, false), Action::Pass);
  EXPECT_EQ(keys.on_key(false, SDLK_RETURN, KMOD_NONE, false), Action::Pass);
}

TEST(HostKeys, TheProgramsKeyStaysItsOwnWhenAltComesAfter) {
  HostKeys keys;
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_NONE, false), Action::Pass);
  // Alt+Enter matches now, but this is a repeat of a press the program already has, so it must
  // neither switch nor be kept.
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_LALT, true), Action::Pass);
  EXPECT_EQ(keys.on_key(false, SDLK_RETURN, KMOD_LALT, false), Action::Pass);
}

TEST(HostKeys, EachPressSwitchesOnceAndAForgottenKeyIsTheProgramsAgain) {
  HostKeys keys;
  EXPECT_EQ(keys.on_key(true, SDLK_F11, KMOD_NONE, false), Action::Switch);
  // F11 is still down, so two keys are kept at once. Remembering just the latest would let the F11
  // release below through to the program.
  EXPECT_EQ(keys.on_key(true, SDLK_RETURN, KMOD_LALT, false), Action::Switch);
  EXPECT_EQ(keys.on_key(false, SDLK_F11, KMOD_NONE, false), Action::Keep);
  EXPECT_EQ(keys.on_key(false, SDLK_RETURN, KMOD_NONE, false), Action::Keep);
  EXPECT_EQ(keys.on_key(true, SDLK_F11, KMOD_NONE, false), Action::Switch);
  // F11 is held and kept at this point. Forgetting drops that without a release, so the late
  // release passes like that of any key not kept.
  keys.forget();
  EXPECT_EQ(keys.on_key(false, SDLK_F11, KMOD_NONE, false), Action::Pass);
}

}  // namespace
}  // namespace platform::host::sdl
