// The switch from the tutorial to the real game stores the real game: a
// player who leaves right then comes back to it, not to the tutorial's board.
#include <gtest/gtest.h>

#include "support/flow_fixture.h"

namespace didovi::test {
namespace {

void ExpectStoredIsBoard(QGame& g) {
  const GridSave& stored = g.grid_save_main;
  ASSERT_TRUE(stored.is_valid);
  EXPECT_EQ(stored.game_score, g.game_score);
  EXPECT_EQ(stored.total_didovi_destroyed, g.grid->total_didovi_destroyed);
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& b = g.grid->didovi[c][r];
      EXPECT_EQ(stored.didovi[c][r].alive, b.alive) << c << "," << r;
      if (b.alive) { EXPECT_EQ(stored.didovi[c][r].shape_type, b.shape_type) << c << "," << r; }
    }
  EXPECT_FALSE(g.grid_save_undo.is_valid);
}

using TutorialStore = FlowTest;

}  // namespace

TEST_F(TutorialStore, TheEndOfTheTutorialStoresTheRealGame) {
  StartAt(TutorialState::COLOR_LINE);
  g.game_score = 80;
  gr.color_line_attempts = 2;  // this spawn is the colour-line step's third
  rig.Press(3);
  ASSERT_TRUE(rig.RunUntil([&] { return g.tutorial_state == TutorialState::DONE && gr.state == GridState::READY; },
                           600));
  EXPECT_EQ(g.game_score, 0);
  ExpectStoredIsBoard(g);
}

TEST_F(TutorialStore, SkippingTheTutorialStoresTheBoardPlayedOn) {
  StartAt(TutorialState::CLEAR1);
  g.game_score = 35;
  rig.Press(6);
  ASSERT_EQ(g.tutorial_state, TutorialState::DONE);
  ExpectStoredIsBoard(g);
}

}  // namespace didovi::test
