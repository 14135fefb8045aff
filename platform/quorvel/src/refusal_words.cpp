// SPDX-License-Identifier: MIT
#include "refusal_words.h"

#include <cstdio>
#include <string>

#include "platform/startup_failure.h"

namespace platform::quorvel::detail {
namespace {

// Turns a failed result into a lower-case phrase with no full stop, because the three note
// functions below append it after a colon and hand the finished sentence to startup::note_failure.
// A new case has to read well in that position. Codes without a case still give text, through the
// hexadecimal fallback after the switch.
std::string refusal_words(HRESULT hr) {
  switch (hr) {
    case QVERR_INVALIDMODE:
      return "the display offers no such mode";
    case QVERR_NOEXCLUSIVEMODE:
      return "the window does not have the screen to itself";
    case QVERR_EXCLUSIVEMODEALREADYSET:
      return "another display object has the screen to itself";
    case QVERR_HWNDALREADYSET:
      return "the screen is already taken for another window";
    case QVERR_NOHWND:
      return "no window was named";
    case QVERR_INVALIDPARAMS:
      return "the request is not one the device takes";
    case QVERR_INVALIDCAPS:
      return "the device makes no surface with those capabilities";
    case QVERR_INVALIDPIXELFORMAT:
      return "the pixel format is not the display mode's";
    case QVERR_UNSUPPORTED:
      return "the device does not do that";
    case QVERR_OUTOFMEMORY:
      return "out of memory";
    case QVERR_PRIMARYSURFACEALREADYEXISTS:
      return "the screen's surfaces already exist";
    case QVERR_GENERIC:
      return "the host could not show the window full screen";
    default:
      break;
  }
  char code[32];
  // The cast matches %X, which takes an unsigned value, while HRESULT is signed. At most 8
  // characters of prefix, 8 digits and the terminator are written, 17 of the 32 bytes.
  std::snprintf(code, sizeof code, "error 0x%08X", static_cast<unsigned>(hr));
  return code;
}

}  // namespace

void note_refused_level(HRESULT hr) {
  startup::note_failure("the window could not take the screen for itself: " + refusal_words(hr));
}

void note_refused_mode(HRESULT hr, DWORD width, DWORD height, DWORD bpp) {
  // For 640, 480, 16 and QVERR_OUTOFMEMORY the note reads "the screen refused the mode 640 x 480
  // at 16 bits per pixel: out of memory".
  startup::note_failure("the screen refused the mode " + std::to_string(width) + " x " +
                        std::to_string(height) + " at " + std::to_string(bpp) +
                        " bits per pixel: " + refusal_words(hr));
}

void note_refused_surface(HRESULT hr, const QVSURFACEDESC2& desc) {
  // The primary surface is reported without a size, so this path never reads dwWidth or dwHeight;
  // its return keeps each refusal to one note.
  if (desc.qvsCaps.dwCaps & QVSCAPS_PRIMARYSURFACE) {
    startup::note_failure("the screen's surfaces could not be made: " + refusal_words(hr));
    return;
  }
  startup::note_failure("no " + std::to_string(desc.dwWidth) + " x " +
                        std::to_string(desc.dwHeight) +
                        " surface could be made for a picture: " + refusal_words(hr));
}

}  // namespace platform::quorvel::detail
