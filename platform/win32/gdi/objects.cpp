// SPDX-License-Identifier: MIT
#include "objects.h"

#include <memory>
#include <variant>

namespace platform::gdi::detail {
namespace {

// Handle value: a tag in the top bits, then the generation, then slot + 1.
// With 64-bit pointers: 16-bit tag, 24-bit generation, 24-bit slot. With
// 32-bit ones (the browser build): a 4-bit tag beside USER's (5 and 6),
// 12-bit generation, 16-bit slot. Never dereferenced.
constexpr bool kWideHandles = sizeof(void*) >= 8;
constexpr std::uint64_t kTag = kWideHandles ? 0x4744ull << 48 : 0x4ull << 28;
constexpr std::uint64_t kTagMask = kWideHandles ? 0xFFFFull << 48 : 0xFull << 28;
constexpr unsigned kIndexBits = kWideHandles ? 24 : 16;
constexpr std::uint32_t kIndexLimit = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = kWideHandles ? (1u << 24) - 1 : 0xFFF;

using Object = std::variant<Bitmap, DeviceContext, Brush>;

struct Slot {
  std::uint32_t generation = 1;
  std::unique_ptr<Object> object;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free_slots;
  HBITMAP stock = nullptr;
};

// Reached through a function so that no static initialisation order matters.
// Never destroyed: the application object releases its GDI objects at exit,
// after function-local statics are gone.
Table& table() {
  static Table* instance = new Table;
  return *instance;
}

void* handle_for(std::uint32_t index, std::uint32_t generation) {
  const std::uint64_t value =
      kTag | (static_cast<std::uint64_t>(generation & kGenerationMask) << kIndexBits) | (index + 1);
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

Slot* slot_for(const void* handle) {
  const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
  if ((value & kTagMask) != kTag) return nullptr;
  const auto low = static_cast<std::uint32_t>(value & kIndexLimit);
  if (low == 0) return nullptr;
  const std::uint32_t index = low - 1;
  const auto generation = static_cast<std::uint32_t>((value >> kIndexBits) & kGenerationMask);
  Table& t = table();
  if (index >= t.slots.size()) return nullptr;
  Slot& slot = t.slots[index];
  if (!slot.object || slot.generation != generation) return nullptr;
  return &slot;
}

void* insert(Object object) {
  Table& t = table();
  std::uint32_t index = 0;
  if (!t.free_slots.empty()) {
    index = t.free_slots.back();
    t.free_slots.pop_back();
  } else {
    if (t.slots.size() >= kIndexLimit) return nullptr;
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.object = std::make_unique<Object>(std::move(object));
  // The palette view must point at the vector now owned by the table.
  if (auto* bitmap = std::get_if<Bitmap>(slot.object.get())) {
    bitmap->target.palette = bitmap->palette.empty() ? nullptr : bitmap->palette.data();
  }
  return handle_for(index, slot.generation);
}

template <class T>
T* find(const void* handle) {
  Slot* slot = slot_for(handle);
  return slot ? std::get_if<T>(slot->object.get()) : nullptr;
}

}  // namespace

HBITMAP add_bitmap(Bitmap bitmap) { return static_cast<HBITMAP>(insert(std::move(bitmap))); }
HDC add_device_context(DeviceContext dc) { return static_cast<HDC>(insert(std::move(dc))); }
HBRUSH add_brush(Brush brush) { return static_cast<HBRUSH>(insert(brush)); }

Bitmap* find_bitmap(const void* handle) { return find<Bitmap>(handle); }
DeviceContext* find_device_context(const void* handle) { return find<DeviceContext>(handle); }
Brush* find_brush(const void* handle) { return find<Brush>(handle); }

bool remove(const void* handle) {
  Slot* slot = slot_for(handle);
  if (slot == nullptr || handle == table().stock) return false;
  slot->object.reset();
  // A new generation makes every copy of the old handle stale; 0 is skipped
  // so that a handle value never repeats within one wrap.
  slot->generation = (slot->generation + 1) & kGenerationMask;
  if (slot->generation == 0) slot->generation = 1;
  Table& t = table();
  t.free_slots.push_back(static_cast<std::uint32_t>(slot - t.slots.data()));
  return true;
}

HBITMAP stock_bitmap() {
  Table& t = table();
  if (t.stock != nullptr) return t.stock;
  Bitmap bitmap;
  bitmap.dib_section = false;
  bitmap.bits.assign(4, 0);
  bitmap.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  bitmap.target.top_row = bitmap.bits.data();
  bitmap.target.stride = 4;
  bitmap.target.width = 1;
  bitmap.target.height = 1;
  bitmap.target.bit_count = 1;
  bitmap.target.palette_size = 2;
  bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.header.biWidth = 1;
  bitmap.header.biHeight = 1;
  bitmap.header.biPlanes = 1;
  bitmap.header.biBitCount = 1;
  t.stock = add_bitmap(std::move(bitmap));
  return t.stock;
}

const Target* target_of(const void* hdc) {
  const DeviceContext* dc = find_device_context(hdc);
  if (dc == nullptr) return nullptr;
  if (!dc->memory) return &dc->target;
  const Bitmap* bitmap = find_bitmap(dc->bitmap);
  return bitmap ? &bitmap->target : nullptr;
}

LiveObjects count_live() {
  LiveObjects live;
  const Table& t = table();
  for (const Slot& slot : t.slots) {
    if (!slot.object) continue;
    if (std::holds_alternative<Bitmap>(*slot.object)) {
      if (std::get<Bitmap>(*slot.object).dib_section) ++live.bitmaps;
    } else if (std::holds_alternative<DeviceContext>(*slot.object)) {
      ++live.device_contexts;
    } else {
      ++live.brushes;
    }
  }
  return live;
}

}  // namespace platform::gdi::detail
