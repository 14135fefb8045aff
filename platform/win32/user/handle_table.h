// SPDX-License-Identifier: MIT
// USER's handle tables: a handle names a slot and the slot's generation, so a
// handle kept after its object went away is refused even once the slot holds
// something new. A kind tag in the top bits keeps, say, an icon handle cast
// to HWND from naming a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace platform::win32::user {

enum class HandleKind : std::uint32_t { Window = 0x5, Icon = 0x6 };

template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : tag_(static_cast<std::uint32_t>(kind) << kTagShift) {}

  // 0 when the table is full.
  std::uintptr_t add(std::unique_ptr<T> item) {
    std::uint32_t index = 0;
    if (!free_.empty()) {
      index = free_.front();
      free_.pop_front();
    } else {
      if (slots_.size() >= kMaxSlots) return 0;
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.item = std::move(item);
    return encode(index, slot.generation);
  }

  T* find(std::uintptr_t handle) const {
    const std::size_t index = index_of(handle);
    return index == kNone ? nullptr : slots_[index].item.get();
  }

  // Frees the slot; the handle and every copy of it go stale.
  std::unique_ptr<T> remove(std::uintptr_t handle) {
    const std::size_t index = index_of(handle);
    if (index == kNone) return nullptr;
    Slot& slot = slots_[index];
    std::unique_ptr<T> item = std::move(slot.item);
    slot.generation = slot.generation == kMaxGeneration ? 1 : slot.generation + 1;
    free_.push_back(static_cast<std::uint32_t>(index));
    return item;
  }

  // Live handles in slot order (creation order until slots are reused).
  std::vector<std::uintptr_t> handles() const {
    std::vector<std::uintptr_t> out;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].item)
        out.push_back(encode(static_cast<std::uint32_t>(i), slots_[i].generation));
    return out;
  }

  // Visits live items without allocating; f must not add or remove.
  template <class F>
  void for_each(F&& f) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].item)
        f(encode(static_cast<std::uint32_t>(i), slots_[i].generation), *slots_[i].item);
  }

  void clear() {
    slots_.clear();
    free_.clear();
  }

 private:
  static constexpr unsigned kTagShift = 28;
  static constexpr unsigned kGenerationShift = 16;
  static constexpr std::uint32_t kMaxGeneration = 0xFFF;
  static constexpr std::size_t kMaxSlots = 0xFFFF;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<T> item;
  };

  std::uintptr_t encode(std::uint32_t index, std::uint32_t generation) const {
    return tag_ | (generation << kGenerationShift) | (index + 1);
  }

  std::size_t index_of(std::uintptr_t handle) const {
    if ((handle >> kTagShift) != (tag_ >> kTagShift)) return kNone;
    const std::size_t low = handle & 0xFFFF;
    const std::uint32_t generation =
        static_cast<std::uint32_t>((handle >> kGenerationShift) & kMaxGeneration);
    if (low == 0 || low > slots_.size()) return kNone;
    const Slot& slot = slots_[low - 1];
    if (!slot.item || slot.generation != generation) return kNone;
    return low - 1;
  }

  std::uint32_t tag_;
  std::vector<Slot> slots_;
  std::deque<std::uint32_t> free_;
};

}  // namespace platform::win32::user
