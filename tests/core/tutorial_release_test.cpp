// A tutorial block that slid back from a wrong release is let go when the
// slide ends: the next touch takes only what it lands on.
#include <gtest/gtest.h>

#include "support/flow_fixture.h"

namespace didovi::test {
namespace {

using TutorialRelease = FlowTest;

TEST_F(TutorialRelease, TheNextTouchAfterTheSlideBackMovesNothingItDidNotTake) {
  StartAt(TutorialState::START);
  const BoardPicture before = Picture(gr);
  rig.Drag(4, 2, 1);  // one column short of the target: it slides back
  ASSERT_TRUE(rig.RunUntil([&] { return g.total_movex == 0 && !g.return_active; }, 60));
  rig.Frames(4);
  ASSERT_EQ(Picture(gr), before);
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) EXPECT_FALSE(gr.didovi[c][r].highlight) << c << "," << r;
  // A finger that lands below the board's floor (it picks up nothing) and
  // drags sideways: the marked block stays where it is.
  const engine::Vec2 start = FlowRig::CellCentre(1, -1);
  rig.TouchAt(start);
  rig.Frames(2);
  for (int i = 1; i <= 2; i++) {
    rig.TouchAt({start.x + 69.0f * static_cast<float>(i), start.y});
    rig.Frame();
  }
  rig.Lift();
  rig.Frames(6);
  EXPECT_EQ(Picture(gr), before);
  EXPECT_EQ(gr.state, GridState::READY);
}

}  // namespace
}  // namespace didovi::test
