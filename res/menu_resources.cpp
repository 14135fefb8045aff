// SPDX-License-Identifier: MIT
#include "res/menu_resources.h"

#include <windows.h>

#include <afxres.h>

#include <string_view>

#include "res/resource.h"
#include "res/resource_writer.h"

namespace res {
namespace {

// Menu template item flags.
constexpr std::uint16_t kMenuPopup = 0x0010;
constexpr std::uint16_t kMenuEnd = 0x0080;  // last item of its level

// Accelerator flags.
constexpr std::uint16_t kAccelVirtualKey = 0x01;
constexpr std::uint16_t kAccelControl = 0x08;
constexpr std::uint16_t kAccelLast = 0x80;
constexpr std::uint16_t kKeyF1 = 0x70;

// Dialog styles and the predefined control classes.
constexpr std::uint32_t kDialogSetFont = 0x40;
constexpr std::uint32_t kDialogModalFrame = 0x80;
constexpr std::uint32_t kStaticIcon = 0x03;
constexpr std::uint32_t kStaticNoPrefix = 0x80;
constexpr std::uint32_t kButtonDefault = 0x01;
constexpr std::uint32_t kGroup = 0x00020000;
constexpr std::uint32_t kTabStop = 0x00010000;
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kStaticClass = 0x0082;

// A popup has no identifier word: its text follows the flags directly. The items written next are
// its children until one of them carries kMenuEnd.
void popup(Writer& out, std::uint16_t flags, std::string_view text) {
  out.u16(static_cast<std::uint16_t>(kMenuPopup | flags));
  out.text(text);
}

void item(Writer& out, std::uint16_t flags, std::uint16_t id, std::string_view text) {
  out.u16(flags);
  out.u16(id);
  out.text(text);
}

struct DialogItem {
  std::uint32_t style;
  std::int16_t x, y, cx, cy;
  std::uint16_t id;
  std::uint16_t class_atom;
  std::string_view text;  // empty: the icon resource IDR_MAINFRAME instead
};

}  // namespace

std::vector<std::uint8_t> encode_main_menu() {
  Writer out;
  out.u16(0);  // version
  out.u16(0);  // header size
  // kMenuEnd closes the level its item is on: on Exit it ends the File popup, on Help it marks the
  // last popup of the bar, on About it ends the Help popup. An item added after one of these must
  // take the flag over.
  popup(out, 0, "&File");
  item(out, kMenuEnd, ID_APP_EXIT, "E&xit");
  popup(out, kMenuEnd, "&Help");
  item(out, kMenuEnd, ID_APP_ABOUT, "&About Quorvel...");
  return out.take();
}

std::vector<std::uint8_t> encode_accelerators() {
  struct Accel {
    std::uint16_t flags;
    std::uint16_t key;
    std::uint16_t id;
  };
  constexpr Accel kTable[] = {
      {kAccelVirtualKey, kKeyF1, ID_APP_ABOUT},
      {kAccelVirtualKey | kAccelControl, 'Q', ID_APP_EXIT},
  };
  Writer out;
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    const bool last = i + 1 == std::size(kTable);
    // The end flag follows the table's length: F1 is written as 0x01 and Ctrl+Q, the last row, as
    // 0x01 | 0x08 | 0x80 = 0x89.
    out.u16(static_cast<std::uint16_t>(kTable[i].flags | (last ? kAccelLast : 0)));
    out.u16(kTable[i].key);
    out.u16(kTable[i].id);
    // Pads the entry to the eight bytes of an accelerator record.
    out.u16(0);
  }
  return out.take();
}

std::vector<std::uint8_t> encode_about_dialog() {
  const std::uint32_t child = WS_CHILD | WS_VISIBLE;
  // IDC_STATIC is -1, which the braces below would reject as narrowing; the cast makes it 0xFFFF.
  const auto static_id = static_cast<std::uint16_t>(IDC_STATIC);
  const DialogItem items[] = {
      {child | kStaticIcon, 11, 17, 20, 20, static_id, kStaticClass, {}},
      {child | kStaticNoPrefix, 40, 10, 119, 8, static_id, kStaticClass, "Quorvel Version 1.0"},
      {child, 40, 25, 119, 8, static_id, kStaticClass, "An animated scene in full screen"},
      {child | kButtonDefault | kGroup | kTabStop, 178, 7, 50, 14, IDOK, kButtonClass, "OK"},
  };

  Writer out;
  // kDialogSetFont announces the point size and typeface that follow the title, so flag and fields
  // must stay together.
  out.u32(kDialogModalFrame | kDialogSetFont | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  out.u32(0);  // extended style
  out.u16(static_cast<std::uint16_t>(std::size(items)));
  out.i16(0);
  out.i16(0);
  out.i16(235);
  out.i16(55);
  out.u16(0);  // no menu
  out.u16(0);  // the default dialog class
  out.text("About Quorvel");
  out.u16(8);  // point size
  out.text("Sans");
  for (const DialogItem& entry : items) {
    // Each item starts on 32 bits. The header with its title and font takes 62 bytes here, so the
    // first item begins at 64.
    out.align4();
    out.u32(entry.style);
    out.u32(0);
    out.i16(entry.x);
    out.i16(entry.y);
    out.i16(entry.cx);
    out.i16(entry.cy);
    out.u16(entry.id);
    // 0xFFFF says that the next word is a predefined class's atom, not the first character of a
    // class name.
    out.u16(0xFFFF);
    out.u16(entry.class_atom);
    // The same marker in place of text introduces a resource number, here the icon group that the
    // static control shows.
    if (entry.text.empty()) {
      out.u16(0xFFFF);
      out.u16(IDR_MAINFRAME);
    } else {
      out.text(entry.text);
    }
    out.u16(0);  // no creation data
  }
  return out.take();
}

}  // namespace res
