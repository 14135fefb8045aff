// SPDX-License-Identifier: MIT
// Which /dev/dri listings mean a GPU that GL can draw with: a render node. A
// display-only card node (a virtual machine's simple framebuffer) must not
// load GL, which would only rasterise on the CPU at many times the cost.
#include "gl_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::host::sdl {
namespace {

TEST(GlProbe, OnlyARenderNodeIsAGpu) {
  const struct {
    const char* what;
    std::vector<std::string> entries;
    bool gpu;
  } cases[] = {
      {"no /dev/dri", {}, false},
      {"a display-only card node", {"card0", "by-path"}, false},
      {"two card nodes", {"card0", "card1"}, false},
      {"a card and its render node", {"by-path", "card0", "renderD128"}, true},
      {"a render node alone", {"renderD129"}, true},
      {"a name that only contains it", {"notrenderD128"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(lists_render_node(c.entries), c.gpu) << c.what;
}

}  // namespace
}  // namespace platform::host::sdl
