// Tutorial boards: the marked move of each step clears a row and moves on.
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

class TutorialTest : public CoreTest {
 protected:
  // Takes the marked block, slides it to the target column and drops.
  void PlayMarkedMove() {
    // The block is found by its mark rather than by fixed coordinates, so the helper works for any
    // step's board.
    int col = -1, row = -1;
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++)
        if (grid->didovi[c][r].alive && grid->didovi[c][r].hint_block) col = c, row = r;
    ASSERT_GE(col, 0) << "no marked block";
    grid->HighlightBlockAtCell(col, row);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(game->mouse_highlighting);
    const int dir = QGame::HINT_COL > col ? 1 : -1;
    // Moves one column at a time, as the opening block does from 4 to 6 in two steps. The column
    // is tracked by hand because the block changes slot with each move. The loop also ends if no
    // block is highlighted any more.
    while (grid->GetHighlightedBlockRow() >= 0 && col != QGame::HINT_COL) {
      ASSERT_TRUE(grid->MoveHighlighted(dir));
      col += dir;
    }
    grid->ClearHighlight(true);
    DropAndSettle();
  }
};

TEST_F(TutorialTest, FirstStepsClearARowEach) {
  game->tutorial_state = TutorialState::START;
  game->no_particles_effects = true;
  grid->InitGrid();
  grid->AddInitialDidovi();
  // Effects are off only while the board is built; the move itself runs with them on.
  game->no_particles_effects = false;
  grid->state = GridState::READY;
  ASSERT_EQ(CheckCells(*grid), "");
  EXPECT_EQ(QGame::HINT_COL, 6);

  PlayMarkedMove();
  EXPECT_EQ(grid->state, GridState::READY);
  EXPECT_EQ(game->tutorial_state, TutorialState::CLEAR1) << "layout 1 follows the first clear";
  EXPECT_EQ(grid->total_didovi_destroyed, 0) << "counted afresh for the next step";
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::SCORE_POPUP)) << "no score popup during the tutorial";
  EXPECT_EQ(ShownText(*game, UIElementType::AWESOME_POPUP), "GOOD JOB!");

  // Works without new set-up because the switch to CLEAR1 has already marked the next block and
  // set its target.
  PlayMarkedMove();
  EXPECT_EQ(game->tutorial_state, TutorialState::CLEAR2);
}

TEST_F(TutorialTest, ColourLineStepEndsAfterThreeSpawnsWithoutAClear) {
  game->tutorial_state = TutorialState::COLOR_LINE;
  for (int spawn = 1; spawn <= 3; spawn++) {
    grid->state = GridState::SPAWN;
    // With the timer at zero a single step carries out the spawn.
    grid->state_timer = 0;
    Step();
    if (spawn < 3) {
      EXPECT_EQ(grid->state, GridState::READY) << spawn;
    }
    // Emptying the board keeps spawned pieces from completing a line, so only the spawn count can
    // end the step.
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++) grid->didovi[c][r].alive = false;
    grid->UpdateCellStates(false);
  }
  EXPECT_EQ(grid->state, GridState::TUTORIAL_SWITCH);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::AWESOME_POPUP)) << "no banner without a clear";
  // A score other than zero, so that the reset checked below is visible.
  game->game_score = 77;
  Step();
  EXPECT_EQ(game->tutorial_state, TutorialState::DONE);
  EXPECT_EQ(game->game_score, 0);
  EXPECT_TRUE(game->undo_used) << "the first real spawn takes no undo point";
  EXPECT_EQ(grid->state, GridState::READY);
}

}  // namespace
}  // namespace didovi::test
