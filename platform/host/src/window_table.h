// SPDX-License-Identifier: MIT
// The top-level windows a host knows, by the id it gave them. Ids start at 1
// and wrap at 2^32; 0 names no window, and an id still in use is never given
// again. Window 0 also stands for the program's own window (the first one
// made that still lives): a device names it so before USER maps its windows
// to the host's. Does not own anything beyond its entries.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/host/host.h"

namespace platform::host {

// Entry: any movable type with a public `WindowId id`.
template <class Entry>
class WindowTable {
 public:
  // Where the search for the next id starts: lets a test reach the wrap
  // without making 2^32 windows.
  void set_next_id(WindowId id) { next_id_ = id; }

  // Stores the entry under a fresh id, which it answers.
  WindowId add(Entry entry) {
    entry.id = fresh_id();
    entries_.push_back(std::move(entry));
    return entries_.back().id;
  }
  void remove(WindowId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }

  Entry* find(WindowId id) { return find_in(entries_, id); }
  const Entry* find(WindowId id) const { return find_in(entries_, id); }
  bool contains(WindowId id) const { return find(id) != nullptr; }

  // The program's own window; 0 when there is none.
  WindowId main() const { return entries_.empty() ? 0 : entries_.front().id; }
  // The live window `id` names, 0 standing for the main one; 0 when none.
  WindowId resolve(WindowId id) const {
    if (id == 0) return main();
    return contains(id) ? id : 0;
  }

  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  template <class Entries>
  static auto find_in(Entries& entries, WindowId id) -> decltype(&entries.front()) {
    if (id == 0) return nullptr;
    const auto it =
        std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  }

  WindowId fresh_id() {
    // Skips 0 and ids still in use; a table can never hold 2^32 - 1 windows.
    for (;;) {
      const WindowId id = next_id_++;
      if (id != 0 && !contains(id)) return id;
    }
  }

  std::vector<Entry> entries_;
  WindowId next_id_ = 1;
};

}  // namespace platform::host
