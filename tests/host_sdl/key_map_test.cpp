// SPDX-License-Identifier: MIT
#include "input/key_map.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

// Pairs an SDL key symbol with the code the map must give for it; the table's order carries no
// meaning.
struct KeyCase {
  SDL_Keycode symbol;
  int virtual_key;
};

TEST(KeyMap, NamedKeysGiveTheirVirtualKeys) {
  // Several symbols may share one code: both Alt keys give 0x12, and the keypad's Enter gives the
  // same 0x0D as Return. Letters give their capital's code, so SDLK_a (0x61) becomes 0x41.
  const KeyCase cases[] = {
      {SDLK_ESCAPE, 0x1B}, {SDLK_RETURN, 0x0D},    {SDLK_KP_ENTER, 0x0D}, {SDLK_SPACE, 0x20},
      {SDLK_TAB, 0x09},    {SDLK_BACKSPACE, 0x08}, {SDLK_LEFT, 0x25},     {SDLK_UP, 0x26},
      {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},      {SDLK_LALT, 0x12},     {SDLK_RALT, 0x12},
      {SDLK_LCTRL, 0x11},  {SDLK_RCTRL, 0x11},     {SDLK_LSHIFT, 0x10},   {SDLK_RSHIFT, 0x10},
      {SDLK_a, 0x41},      {SDLK_z, 0x5A},         {SDLK_q, 0x51},        {SDLK_0, 0x30},
      {SDLK_9, 0x39},      {SDLK_5, 0x35},         {SDLK_F1, 0x70},       {SDLK_F4, 0x73},
      {SDLK_F12, 0x7B},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(virtual_key_for(c.symbol), c.virtual_key) << SDL_GetKeyName(c.symbol);
  }
}

TEST(KeyMap, LetterDigitAndFunctionRangesAreContiguous) {
  // Adding i to SDLK_a works because SDL's letter and digit symbols are their ASCII characters,
  // which run without gaps.
  for (int i = 0; i < 26; ++i) EXPECT_EQ(virtual_key_for(SDLK_a + i), 'A' + i) << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(virtual_key_for(SDLK_0 + i), '0' + i) << i;
  const SDL_Keycode function_keys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                       SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(virtual_key_for(function_keys[i]), 0x70 + i) << i;
}

TEST(KeyMap, KeysOutsideTheMapAndNextToItsRangesGiveZero) {
  // The symbols one step outside each range catch a bound that is off by one: SDLK_z + 1, let
  // through as a letter, would give 0x5B instead of 0.
  const SDL_Keycode unmapped[] = {SDLK_UNKNOWN, SDLK_a - 1,    SDLK_z + 1, SDLK_0 - 1, SDLK_9 + 1,
                                  SDLK_F13,     SDLK_CAPSLOCK, SDLK_KP_1,  SDLK_LGUI,  SDLK_DELETE};
  for (SDL_Keycode symbol : unmapped) EXPECT_EQ(virtual_key_for(symbol), 0) << symbol;
}

}  // namespace
}  // namespace platform::host::sdl
