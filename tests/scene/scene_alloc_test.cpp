// SPDX-License-Identifier: MIT
// A frame allocates nothing.
#include "tests/support/alloc_counter.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

TEST_F(SceneTest, AFrameAllocatesNothing) {
  StartScene();
  // The host keeps a few frames; once it holds its fill it reuses them.
  host().set_frame_limit(2);
  for (int n = 0; n < 6; ++n) {
    host().advance_ms(20);
    scene().RenderFrame();
  }
  const std::size_t before = qv_test::allocation_count();
  for (int n = 0; n < 30; ++n) {
    host().advance_ms(60);  // the airplane advances in every one of them
    scene().RenderFrame();
  }
  const std::size_t after = qv_test::allocation_count();
  EXPECT_EQ(after - before, 0u);
  EXPECT_EQ(scene().m_sprite.m_x, 152 + 2 * 35);
  EXPECT_EQ(scene().m_plane.m_lastAdvance, GetTickCount());
}

}  // namespace
}  // namespace scene_test
