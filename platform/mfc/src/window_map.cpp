// SPDX-License-Identifier: MIT
#include "window_map.h"

#include <algorithm>
#include <vector>

namespace platform::mfc {
namespace {

struct Entry {
  HWND hWnd;
  CWnd* pWnd;
};

std::vector<Entry>& entries() {
  // Never destroyed: a window object that outlives this file's statics at
  // exit must still be able to take itself out.
  static auto* map = new std::vector<Entry>();
  return *map;
}

}  // namespace

CWnd* find_window_object(HWND hWnd) {
  for (const Entry& entry : entries())
    if (entry.hWnd == hWnd) return entry.pWnd;
  return nullptr;
}

void add_window_object(HWND hWnd, CWnd* pWnd) {
  // A handle seen again names a new window: whatever held it before is gone.
  for (Entry& entry : entries()) {
    if (entry.hWnd == hWnd) {
      entry.pWnd = pWnd;
      return;
    }
  }
  entries().push_back({hWnd, pWnd});
}

void remove_window_object(HWND hWnd) {
  std::erase_if(entries(), [hWnd](const Entry& entry) { return entry.hWnd == hWnd; });
}

}  // namespace platform::mfc
