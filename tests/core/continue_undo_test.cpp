// The continue after game over and the stored game: the restored board is the
// stored game at once, the continue stays counted, and undo never reaches back
// past it to the board that died.
#include <gtest/gtest.h>

#include "support/flow_fixture.h"

namespace didovi::test {
namespace {

struct ContinueUndo : FlowTest {
  void SetUp() override {
    QGame::SV_GAME_OVER_SAVES = 1;
    StartAt(TutorialState::CLEARED_3_LINES);
    rig.ClearBoard();
    for (int r = 0; r <= 10; r++) rig.Put(0, r, ShapeType::_1x1, BlockColor::RED);
    rig.Put(4, 0, ShapeType::_L3_TL, BlockColor::BLUE);
    g.game_score = 40;
    Rest(rig);
    g.undo_used = false;
    DropAndSettle();  // an undo point below the board that will die
    ASSERT_TRUE(g.grid_save_undo.is_valid);
  }
  // Tops column 0 up, drops, and takes the continue at the game-over menu.
  void DieAndContinue() {
    dead_board = Picture(gr);  // the stored game when the fatal move begins
    for (int r = 11; r <= 14; r++)
      if (gr.cells[0][r] == CellState::EMPTY) rig.Put(0, r, ShapeType::_1x1, BlockColor::RED);
    gr.UpdateCellStates(false);
    rig.Press(3);
    ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEOVER && g.menu_state == 1; }, 900));
    ASSERT_TRUE(g.ContinueOffered());
    rig.Press(0);
    ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEOVER_POWERUP_WAIT; }, 60));
  }
  BoardPicture dead_board;
};

}  // namespace

TEST_F(ContinueUndo, TheRestoredBoardIsTheStoredGameAtOnce) {
  DieAndContinue();
  // The player quits half a second into the wait: the game and the used continue are stored.
  rig.Frames(30);
  ASSERT_EQ(g.gameplay_state, GameplayState::GAMEOVER_POWERUP_WAIT);
  const GridSave& stored = g.grid_save_main;
  ASSERT_TRUE(stored.is_valid);
  EXPECT_EQ(stored.powerup_used, 1);
  EXPECT_EQ(stored.game_score, g.game_score);
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) EXPECT_EQ(stored.didovi[c][r].alive, gr.didovi[c][r].alive) << c << "," << r;
  EXPECT_FALSE(stored.didovi[0][14].alive);  // not the board that died
}

TEST_F(ContinueUndo, UndoAfterTheContinueNeverBringsBackTheBoardThatDied) {
  DieAndContinue();
  ASSERT_TRUE(rig.SettleBoard());
  EXPECT_EQ(g.game_over_powerup_used, 1);
  // The board the continue let fall has settled: undo as far as it goes.
  g.undo_counter = 5;
  for (int i = 0; i < 3 && g.grid_save_undo.is_valid; i++) {
    rig.Press(5);
    ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEPLAY; }, 300));
    ASSERT_TRUE(rig.SettleBoard());
    EXPECT_NE(Picture(gr), dead_board);
    EXPECT_EQ(g.game_over_powerup_used, 1);  // the continue stays used
  }
  EXPECT_FALSE(g.ContinueLeft());
}

}  // namespace didovi::test
