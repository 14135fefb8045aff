// SPDX-License-Identifier: MIT
// Readers of the resource templates, for checking what the table holds: the
// version tree, menus, accelerators and dialogs. Each reports a malformed
// template by leaving ok false.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shell_test {

struct VersionNode {
  std::string key;
  std::uint16_t type = 0;  // 1: text
  std::vector<std::uint8_t> value;
  std::vector<VersionNode> children;

  const VersionNode* child(const std::string& name) const;
  std::string text() const;  // a text value without its terminator
};

struct VersionTree {
  bool ok = false;
  VersionNode root;
  std::size_t length = 0;  // the root's wLength
};
VersionTree read_version(std::span<const std::uint8_t> bytes);

struct MenuItem {
  int depth = 0;
  std::uint16_t flags = 0;
  std::uint16_t id = 0;  // items only, not popups
  std::string text;
};
struct Menu {
  bool ok = false;
  std::vector<MenuItem> items;
};
Menu read_menu(std::span<const std::uint8_t> bytes);

struct DialogItem {
  std::uint32_t style = 0;
  std::uint16_t id = 0;
  std::uint16_t class_atom = 0;
  std::string text;  // empty when the title is a resource id
  std::uint16_t title_id = 0;
};
struct Dialog {
  bool ok = false;
  std::uint32_t style = 0;
  std::string title;
  std::string font;
  std::vector<DialogItem> items;
};
Dialog read_dialog(std::span<const std::uint8_t> bytes);

// The bytes of a resource of the executable; empty when there is none.
std::span<const std::uint8_t> resource_bytes(const char* type, const char* name);

}  // namespace shell_test
