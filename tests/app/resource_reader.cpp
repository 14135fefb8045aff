// SPDX-License-Identifier: MIT
#include "resource_reader.h"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace shell_test {
namespace {

// Reads little-endian values, refusing to run past the end.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  // A position equal to the size is accepted and means all data has been read; one beyond it marks
  // the cursor failed and leaves the position where it was.
  void seek(std::size_t pos) {
    if (pos > bytes_.size())
      ok_ = false;
    else
      pos_ = pos;
  }
  // Padding may be missing after the last value of the data.
  void align4() { pos_ = std::min((pos_ + 3) & ~std::size_t{3}, bytes_.size()); }

  // After a failed read this returns 0 and the position stays, so a 0 means something only while
  // ok() holds.
  std::uint16_t u16() {
    if (!need(2)) return 0;
    const auto v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    // The low half is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    const std::uint32_t low = u16();
    return low | static_cast<std::uint32_t>(u16()) << 16;
  }
  // Zero-terminated UTF-16, ASCII expected.
  std::string text() {
    std::string out;
    for (;;) {
      const std::uint16_t unit = u16();
      // A failed read also yields 0, so running out of data ends the loop too. A unit above 0x7F
      // clears ok_, which makes the next read fail and stop the loop.
      if (!ok_ || unit == 0) break;
      if (unit > 0x7F) ok_ = false;
      out.push_back(static_cast<char>(unit));
    }
    return out;
  }
  std::vector<std::uint8_t> take(std::size_t count) {
    if (!need(count)) return {};
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
    pos_ += count;
    return out;
  }

 private:
  bool need(std::size_t count) {
    // A failure is permanent: once ok_ is false no later read succeeds, so callers can read
    // several fields and check ok() once. The subtraction cannot wrap because pos_ never passes
    // the size.
    if (!ok_ || bytes_.size() - pos_ < count) ok_ = false;
    return ok_;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Reads one node and, by recursion, its children. limit is the end of the parent, or of the data
// for the root, so no node may claim bytes beyond the one that holds it.
std::optional<VersionNode> read_node(Cursor& in, std::size_t limit) {
  const std::size_t start = in.pos();
  const std::uint16_t length = in.u16();
  const std::uint16_t value_length = in.u16();
  VersionNode node;
  node.type = in.u16();
  node.key = in.text();
  if (!in.ok() || length < 6 || start + length > limit || node.type > 1) return std::nullopt;
  const std::size_t end = start + length;
  in.align4();
  // Text values count their length in 16-bit units, others in bytes: a text value of length 11
  // takes 22 bytes.
  const std::size_t value_bytes = node.type == 1 ? value_length * std::size_t{2} : value_length;
  if (in.pos() + value_bytes > end) return std::nullopt;
  node.value = in.take(value_bytes);
  while (in.ok()) {
    in.align4();
    // Aligning can step past end when the node's length leaves out trailing padding, hence >=
    // rather than equality.
    if (in.pos() >= end) break;
    auto child = read_node(in, end);
    if (!child) return std::nullopt;
    node.children.push_back(std::move(*child));
  }
  if (!in.ok()) return std::nullopt;
  // Alignment may have moved past this node's end; going back to it lets the caller align from the
  // node's stated length.
  in.seek(end);
  return node;
}

}  // namespace

const VersionNode* VersionNode::child(const std::string& name) const {
  for (const VersionNode& c : children)
    if (c.key == name) return &c;
  return nullptr;
}

std::string VersionNode::text() const {
  std::string out;
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    const auto unit = static_cast<std::uint16_t>(value[i] | value[i + 1] << 8);
    if (unit == 0) break;
    out.push_back(static_cast<char>(unit));
  }
  return out;
}

VersionTree read_version(std::span<const std::uint8_t> bytes) {
  VersionTree tree;
  Cursor in(bytes);
  auto root = read_node(in, bytes.size());
  if (!root) return tree;
  tree.root = std::move(*root);
  tree.length = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
  tree.ok = true;
  return tree;
}

Menu read_menu(std::span<const std::uint8_t> bytes) {
  constexpr std::uint16_t kPopup = 0x10;
  constexpr std::uint16_t kEnd = 0x80;
  Menu menu;
  Cursor in(bytes);
  // Empty data passes this check, since failed reads return 0, and is then refused by the first
  // item's ok() test.
  if (in.u16() != 0 || in.u16() != 0) return menu;
  // Reads one level up to the item marked last; false when malformed.
  auto level = [&](auto& self, int depth) -> bool {
    for (;;) {
      MenuItem item;
      item.depth = depth;
      item.flags = in.u16();
      if (!(item.flags & kPopup)) item.id = in.u16();
      item.text = in.text();
      if (!in.ok()) return false;
      menu.items.push_back(item);
      // The popup's own items follow it directly, so they are read before the popup's end mark is
      // looked at; that mark closes the level the popup stands in.
      if ((item.flags & kPopup) && !self(self, depth + 1)) return false;
      if (item.flags & kEnd) return true;
    }
  };
  menu.ok = level(level, 0) && in.pos() == in.size();
  return menu;
}

Dialog read_dialog(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kSetFont = 0x40;
  Dialog dialog;
  Cursor in(bytes);
  dialog.style = in.u32();
  in.u32();  // extended style
  const std::uint16_t count = in.u16();
  for (int i = 0; i < 4; ++i) in.u16();               // x, y, cx, cy
  if (in.u16() != 0 || in.u16() != 0) return dialog;  // menu and class: none
  dialog.title = in.text();
  if (dialog.style & kSetFont) {
    in.u16();
    dialog.font = in.text();
  }
  for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
    in.align4();
    DialogItem item;
    item.style = in.u32();
    in.u32();
    for (int j = 0; j < 4; ++j) in.u16();
    item.id = in.u16();
    if (in.u16() != 0xFFFF) return dialog;  // predefined classes only
    item.class_atom = in.u16();
    // The title: an id after 0xFFFF, else text.
    const std::size_t at = in.pos();
    // On anything but 0xFFFF the unit read is the first character of the text, so the cursor goes
    // back.
    if (in.u16() == 0xFFFF) {
      item.title_id = in.u16();
    } else {
      in.seek(at);
      item.text = in.text();
    }
    if (in.u16() != 0) return dialog;  // no creation data
    dialog.items.push_back(item);
  }
  dialog.ok = in.ok() && dialog.items.size() == count && in.pos() == in.size();
  return dialog;
}

std::span<const std::uint8_t> resource_bytes(const char* type, const char* name) {
  const HMODULE hModule = ::GetModuleHandleA(NULL);
  const HRSRC hInfo = ::FindResourceA(hModule, name, type);
  if (hInfo == NULL) return {};
  const HGLOBAL hData = ::LoadResource(hModule, hInfo);
  const auto* data = static_cast<const std::uint8_t*>(::LockResource(hData));
  if (data == nullptr) return {};
  return {data, ::SizeofResource(hModule, hInfo)};
}

}  // namespace shell_test
