// SPDX-License-Identifier: MIT
// The executable's resource table: what the resource script of the program
// holds, built on first use.
#include <windows.h>

#include <afxres.h>

#include <deque>
#include <vector>

#include "platform/win32/resources.h"
#include "res/icon_resources.h"
#include "res/menu_resources.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "res/version_info.h"

namespace {

// These numbers tie each image to the group: the same value names the RT_ICON entry and stands in
// the group's directory, so the two uses must agree.
constexpr WORD kIconLarge = 1;
constexpr WORD kIconSmall = 2;

// In the two command strings the part before the newline is the status bar prompt and the part
// after it the tooltip. The views point at literals, so they stay valid for the whole run.
const std::vector<res::StringEntry>& strings() {
  static const std::vector<res::StringEntry> table = {
      {IDR_MAINFRAME, "Quorvel"},
      {AFX_IDS_APP_TITLE, "Quorvel"},
      {AFX_IDS_IDLEMESSAGE, "Ready"},
      {ID_APP_ABOUT, "Show the program's version\nAbout"},
      {ID_APP_EXIT, "Quit the program\nExit"},
      {ID_INDICATOR_EXT, "EXT"},
      {ID_INDICATOR_CAPS, "CAP"},
      {ID_INDICATOR_NUM, "NUM"},
      {ID_INDICATOR_SCRL, "SCRL"},
      {ID_INDICATOR_OVR, "OVR"},
      {ID_INDICATOR_REC, "REC"},
  };
  return table;
}

class ResourceTable {
 public:
  // The images are encoded before the group because its directory records their byte counts. Every
  // blob goes through keep first, since add stores only a view of the bytes.
  ResourceTable() {
    const auto& large = keep(res::encode_icon_image(32));
    const auto& small = keep(res::encode_icon_image(16));
    add(RT_ICON, MAKEINTRESOURCE(kIconLarge), large);
    add(RT_ICON, MAKEINTRESOURCE(kIconSmall), small);
    add(RT_GROUP_ICON, MAKEINTRESOURCE(IDR_MAINFRAME),
        keep(res::encode_icon_group({
            {32, kIconLarge, static_cast<std::uint32_t>(large.size())},
            {16, kIconSmall, static_cast<std::uint32_t>(small.size())},
        })));
    // The blocks are temporary, so their bytes are moved into blobs_ before being listed. A
    // block's name is its number, not a string's identifier: IDR_MAINFRAME, 128, lies in block 9.
    for (res::StringBlock& block : res::encode_string_blocks(strings()))
      add(RT_STRING, MAKEINTRESOURCE(block.block_id), keep(std::move(block.bytes)));
    add(RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), keep(res::encode_version_info()));
    add(RT_MENU, MAKEINTRESOURCE(IDR_MAINFRAME), keep(res::encode_main_menu()));
    add(RT_ACCELERATOR, MAKEINTRESOURCE(IDR_MAINFRAME), keep(res::encode_accelerators()));
    add(RT_DIALOG, MAKEINTRESOURCE(IDD_ABOUTBOX), keep(res::encode_about_dialog()));
  }

  std::span<const platform::win32::Resource> entries() const { return entries_; }

 private:
  // A deque keeps every blob where it is while more are added.
  const std::vector<std::uint8_t>& keep(std::vector<std::uint8_t> bytes) {
    return blobs_.emplace_back(std::move(bytes));
  }
  void add(LPCSTR type, LPCSTR name, const std::vector<std::uint8_t>& bytes) {
    entries_.push_back({type, name, std::span<const std::uint8_t>(bytes)});
  }

  std::deque<std::vector<std::uint8_t>> blobs_;
  std::vector<platform::win32::Resource> entries_;
};

}  // namespace

namespace platform::win32 {

// The table is built on the first call and stays in place until exit; the returned span and the
// views in it point into it.
std::span<const Resource> module_resources() {
  static const ResourceTable table;
  return table.entries();
}

}  // namespace platform::win32
