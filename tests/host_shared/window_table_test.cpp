// SPDX-License-Identifier: MIT
#include "window_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace platform::host {
namespace {

// Exercises a table that owns the numbering of windows, using a minimal entry with an id and a
// name. The caller passes id 0 and add replaces it with the id it returns, which find, contains
// and remove then take. Id 0 is never handed out: resolve reads it as the main window, the oldest
// one alive, and answers 0 for an id that is not live.
struct Entry {
  WindowId id = 0;
  std::string name;
};

constexpr WindowId kLastId = std::numeric_limits<WindowId>::max();

TEST(WindowTable, FindsEachEntryByTheIdItWasGiven) {
  WindowTable<Entry> table;
  EXPECT_EQ(table.add({0, "a"}), 1u);
  EXPECT_EQ(table.add({0, "b"}), 2u);
  const Entry* b = table.find(2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "b");
  EXPECT_EQ(b->id, 2u);
  EXPECT_EQ(table.find(3), nullptr);
  EXPECT_EQ(table.find(0), nullptr) << "0 names no window";
  table.remove(1);
  EXPECT_EQ(table.find(1), nullptr);
  EXPECT_FALSE(table.contains(1));
  EXPECT_TRUE(table.contains(2));
}

TEST(WindowTable, IdsWrapPastZeroAndNeverRepeatALiveOne) {
  const struct {
    const char* name;
    std::vector<WindowId> live;  // made first, from id 1 on
    WindowId next;               // where the counter then stands
    std::vector<WindowId> expected;
  } cases[] = {
      {"a fresh table counts from 1", {}, 1, {1, 2, 3}},
      {"after the last id comes 1, not 0", {}, kLastId, {kLastId, 1, 2}},
      {"a counter at 0 gives 1", {}, 0, {1, 2}},
      {"the wrap passes by the main window and others still open",
       {1, 2},
       kLastId,
       {kLastId, 3, 4}},
      {"an id in use is skipped before the wrap too", {1, 2, 3}, 2, {4, 5}},
  };
  for (const auto& c : cases) {
    WindowTable<Entry> table;
    // The live ids in a case must count up from 1, since a fresh table gives them out in that
    // order.
    for (WindowId id : c.live) ASSERT_EQ(table.add({0, "live"}), id) << c.name;
    // Moved only after the live windows exist, or their own ids would start here. With 1, 2, 3
    // live and the counter at 2, the next ids are 4 and 5.
    table.set_next_id(c.next);
    std::vector<WindowId> given;
    for (std::size_t n = 0; n < c.expected.size(); ++n) given.push_back(table.add({0, "new"}));
    EXPECT_EQ(given, c.expected) << c.name;
    // Main goes by age, not by number: in the second case it stays kLastId although 1 and 2 are
    // smaller.
    EXPECT_EQ(table.main(), c.live.empty() ? c.expected.front() : c.live.front()) << c.name;
  }
}

TEST(WindowTable, WindowZeroStandsForTheOldestLiveWindow) {
  WindowTable<Entry> table;
  EXPECT_EQ(table.main(), 0u);
  EXPECT_EQ(table.resolve(0), 0u) << "no window, no main window";
  const WindowId first = table.add({0, "program"});
  const WindowId second = table.add({0, "popup"});
  EXPECT_EQ(table.main(), first);
  EXPECT_EQ(table.resolve(0), first);
  EXPECT_EQ(table.resolve(second), second);
  EXPECT_EQ(table.resolve(second + 1), 0u) << "never made";
  // Removing the main window passes the role to the next oldest, while its own id resolves to 0,
  // not to the successor.
  table.remove(first);
  EXPECT_EQ(table.resolve(first), 0u) << "gone";
  EXPECT_EQ(table.resolve(0), second) << "the oldest one left";
  table.remove(second);
  EXPECT_EQ(table.resolve(0), 0u);
}

}  // namespace
}  // namespace platform::host
