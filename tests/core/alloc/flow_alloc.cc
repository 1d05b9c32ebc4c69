// Whole gameplay frames allocate nothing in steady play: operator new is
// replaced by a counting version, and every frame of a drag through the
// engine's input, the release, the fall, the clear, the spawn with its hint
// search, a tap and the danger flashing must count zero.
// (Built as test_flow_alloc; .cc keeps it out of test_core.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/flow_boards.h"
#include "support/alloc_counter.h"


namespace {

using namespace didovi;
using namespace didovi::test;

TEST(FlowAlloc, DragDropClearSpawnAndTapAllocateNothing) {
  FlowRig rig;
  QGame& g = rig.g();
  rig.StartGame(TutorialState::CLEARED_3_LINES);
  ASSERT_TRUE(rig.SettleBoard());
  PutGapBoard(rig);
  // Column 0 stacked to row 13: after the clear it still reaches rows 11 and 12.
  for (int r = 1; r <= 13; r++) rig.Put(0, r, ShapeType::_1x1, BlockColor::RED);
  Rest(rig);
  // The one-time danger box was shown in an earlier game (its texts are the
  // one thing a first showing allocates).
  g.tut_shown[static_cast<int>(TutType::DANGER)] = true;
  rig.Frames(5);

  g_allocs = 0;
  g_counting = true;
  rig.Drag(3, 1, 2);
  const bool rested = rig.SettleBoard();
  rig.Drag(5, 5, 0);  // a tap on nothing movable
  rig.Frames(30);     // danger flashing while the stack stays high
  g_counting = false;
  EXPECT_TRUE(rested);
  EXPECT_EQ(g.game_score, 8) << "the row was cleared";
  EXPECT_TRUE(g.danger_of_dying);
  EXPECT_EQ(g_allocs.load(), 0);
}

}  // namespace
