// Game over, the continue paid by a video, play again, and when a game's score
// enters the high scores and the achievements.
#include <gtest/gtest.h>

#include "support/flow_fixture.h"

using namespace didovi;
using namespace didovi::test;

namespace {

struct FlowGameOver : FlowTest {
  void SetUp() override {
    QGame::SV_GAME_OVER_SAVES = 1;
    StartAt(TutorialState::CLEARED_3_LINES);
    // Column 0 stacked to row 12, more pieces beside it, 40 points so far.
    rig.ClearBoard();
    for (int r = 0; r <= 12; r++) rig.Put(0, r, ShapeType::_1x1, BlockColor::RED);
    PutPieces();
    g.game_score = 40;
    Rest(rig);
    undo_point = Picture(gr);
    g.undo_used = false;
    DropAndSettle();  // this spawn makes the board above the undo point
    ASSERT_TRUE(g.grid_save_undo.is_valid);
  }
  // Tops column 0 up to row 14, then drops: the next spawn finds the top row taken.
  void DieAndReachTheMenu() {
    for (int r = 13; r <= 14; r++)
      if (gr.cells[0][r] == CellState::EMPTY) rig.Put(0, r, ShapeType::_1x1, BlockColor::RED);
    gr.UpdateCellStates(false);
    rig.Press(3);
    ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEOVER_ANIM; }, 600));
    ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEOVER && g.menu_state == 1; }, 300));
  }
  // An L piece on the floor.
  virtual void PutPieces() { rig.Put(4, 0, ShapeType::_L3_TL, BlockColor::BLUE); }
  int64_t Achieved(AchieveType t) const { return g.achievements.achieve_value[static_cast<int>(t)]; }
  // The scores in the high-score table, best first.
  std::vector<int> Scores() const {
    std::vector<int> s;
    for (const QScore& q : g.high_scores)
      if (q.score > 0) s.push_back(q.score);
    return s;
  }

  BoardPicture undo_point;
};

}  // namespace

TEST_F(FlowGameOver, FirstGameOverOffersTheContinueAndEntersNothing) {
  DieAndReachTheMenu();
  EXPECT_FALSE(g.grid_save_main.is_valid);  // the ended game cannot be resumed
  EXPECT_TRUE(g.game_over_filter_on);
  EXPECT_TRUE(g.ui_front->TypeExists(UIElementType::GAME_OVER_MENU));
  EXPECT_TRUE(g.ContinueOffered());
  EXPECT_TRUE(Scores().empty());
  EXPECT_EQ(Achieved(AchieveType::GAMES_PLAYED), 0);
  EXPECT_EQ(Achieved(AchieveType::TOTAL_SCORE), 0);
  EXPECT_EQ(Achieved(AchieveType::BIG_SCORE), 40);
  EXPECT_EQ(flow_calls.Count("Game_Over_Maybe"), 1);
}

TEST_F(FlowGameOver, ContinueWaitsThenShattersTheLPiecesAndPlayResumes) {
  DieAndReachTheMenu();
  rig.Press(0);
  EXPECT_EQ(g.menu_state, 2);
  EXPECT_EQ(flow_calls.Count("Retry_Used"), 1);
  rig.Frame();  // the video's result is seen
  EXPECT_EQ(g.gameplay_state, GameplayState::GAMEOVER_POWERUP_WAIT);
  EXPECT_EQ(Picture(gr), undo_point);  // back to the undo point
  EXPECT_EQ(gr.state, GridState::READY);
  EXPECT_FALSE(g.grid_save_undo.is_valid);

  // 1.5 s of waiting (90 frames), then the L piece shatters and the board falls.
  rig.Frames(88);
  EXPECT_EQ(g.gameplay_state, GameplayState::GAMEOVER_POWERUP_WAIT);
  ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEPLAY; }, 4));
  EXPECT_EQ(g.game_over_powerup_used, 1);
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& b = gr.didovi[c][r];
      if (!b.alive) continue;
      EXPECT_NE(b.shape_type, ShapeType::_L3_TL) << c << "," << r;
    }
  EXPECT_NE(gr.state, GridState::READY);
  ASSERT_TRUE(rig.SettleBoard());
  EXPECT_TRUE(g.ui_front->TypeExists(UIElementType::HUD));
  EXPECT_FALSE(g.ContinueLeft());

  // The next game over is final: the score enters once, and so do the achievements.
  DieAndReachTheMenu();
  EXPECT_EQ(Scores(), std::vector<int>{40});
  EXPECT_EQ(Achieved(AchieveType::GAMES_PLAYED), 1);
  EXPECT_EQ(Achieved(AchieveType::TOTAL_SCORE), 40);
  EXPECT_FALSE(g.ContinueOffered());
  rig.Press(0);  // no continue left
  EXPECT_EQ(g.menu_state, 1);
  rig.Press(9);  // back: nothing more is entered
  EXPECT_EQ(Scores().size(), 1u);
  EXPECT_EQ(Achieved(AchieveType::GAMES_PLAYED), 1);
  EXPECT_EQ(g.next_game_state, GameState::GS_MAIN_MENU);
}

TEST_F(FlowGameOver, PlayAgainEntersTheScoreAndStartsANewGameHalfASecondLater) {
  DieAndReachTheMenu();
  rig.Press(2);
  EXPECT_EQ(Scores(), std::vector<int>{40});
  EXPECT_EQ(Achieved(AchieveType::GAMES_PLAYED), 1);
  EXPECT_EQ(g.menu_state, 3);
  ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::INIT; }, 40));
  EXPECT_FALSE(g.game_over_filter_on);
  ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEPLAY; }, 40));
  EXPECT_EQ(g.game_score, 0);
  EXPECT_EQ(g.game_over_powerup_used, 0);
  EXPECT_FALSE(g.grid_save_undo.is_valid);
  ASSERT_TRUE(rig.SettleBoard());
  EXPECT_EQ(Scores().size(), 1u);
}

TEST_F(FlowGameOver, LeavingTheAppAtTheMenuEntersTheScoreOnce) {
  DieAndReachTheMenu();
  g.EnterScoreBeforeLeaving();  // what the host does on pause and quit
  EXPECT_EQ(Scores(), std::vector<int>{40});
  EXPECT_EQ(Achieved(AchieveType::GAMES_PLAYED), 1);
  EXPECT_FALSE(g.ContinueOffered());
  rig.Press(0);  // the continue is gone
  EXPECT_EQ(g.menu_state, 1);
  g.EnterScoreBeforeLeaving();
  rig.Press(9);
  EXPECT_EQ(Scores().size(), 1u);
  EXPECT_EQ(Achieved(AchieveType::GAMES_PLAYED), 1);
  EXPECT_EQ(Achieved(AchieveType::TOTAL_SCORE), 40);
}

TEST_F(FlowGameOver, LeavingDuringPlayEntersNothing) {
  g.EnterScoreBeforeLeaving();
  EXPECT_TRUE(Scores().empty());
  EXPECT_FALSE(g.game_over_score_entered);
}

TEST_F(FlowGameOver, StackNearTheTopFlashesUntilTheNextRelease) {
  ASSERT_TRUE(g.danger_of_dying);  // column 0 reaches rows 11 and 12
  EXPECT_TRUE(g.show_drop_button);
  const int before = gr.danger_count;
  rig.Frames(10);
  EXPECT_EQ(gr.danger_count, (before + 10) % 60);
  rig.Press(3);
  EXPECT_FALSE(g.danger_of_dying);
  const int after = gr.danger_count;
  rig.Frame();
  EXPECT_EQ(gr.danger_count, after);  // no flashing while the danger is off
}

// The continue splits into single cells every L piece, every lying triple and
// every block whose anchor is in row 12 or higher; every other block stays
// whole. The board as the continue leaves it, before anything falls.
struct ContinueSplit : FlowGameOver {
  struct Case {
    int col, row;
    ShapeType st;
    BlockType bt;
    bool splits;
  };
  static constexpr Case kCases[] = {
      {2, 0, ShapeType::_3x1, BlockType::NORMAL, true},    {4, 0, ShapeType::_2x2, BlockType::NORMAL, false},
      {6, 0, ShapeType::_1x2, BlockType::NORMAL, false},   {2, 3, ShapeType::_L1_BL, BlockType::NORMAL, true},
      {4, 3, ShapeType::_L2_BR, BlockType::NORMAL, true},  {6, 2, ShapeType::_2x1, BlockType::LOCKED, false},
      {2, 4, ShapeType::_L3_TL, BlockType::NORMAL, true},  {4, 4, ShapeType::_L4_TR, BlockType::NORMAL, true},
      {7, 5, ShapeType::_1x3, BlockType::BUSTER, false},   {6, 4, ShapeType::_2x1, BlockType::NORMAL, false},
      {1, 10, ShapeType::_2x2, BlockType::GRAY, false},    {3, 12, ShapeType::_2x1, BlockType::NORMAL, true},
      {6, 12, ShapeType::_1x2, BlockType::LOCKED, true},   {4, 11, ShapeType::_2x1, BlockType::NORMAL, false},
  };
  void PutPieces() override {
    for (const Case& c : kCases)
      rig.Put(c.col, c.row, c.st, c.bt == BlockType::GRAY ? BlockColor::NONE : BlockColor::BLUE, c.bt);
  }
};

TEST_F(ContinueSplit, SplitsTheLPiecesTriplesAndTopRowsOnly) {
  // The board as the continue finds it: the undo point.
  Grid copy(&g, Grid::WorkingCopy{});
  DieAndReachTheMenu();
  rig.Press(0);
  rig.Frame();
  ASSERT_EQ(Picture(gr), undo_point);
  copy.CopyData(gr);
  ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEPLAY; }, 120));
  for (const Case& c : kCases) {
    const Block& before = copy.didovi[c.col][c.row];
    ASSERT_TRUE(before.alive) << c.col << "," << c.row;
    for (int i = 0; i < Block::MAX; i++)
      for (int j = 0; j < Block::MAX; j++) {
        if (!before.shape[i][j]) continue;
        const Block& now = gr.didovi[c.col + i - 1][c.row + j - 1];
        const bool anchor = i == 1 && j == 1;
        if (c.splits) {
          EXPECT_TRUE(now.alive && now.shape_type == ShapeType::_1x1) << c.col << "," << c.row << " cell " << i << j;
          // A split locked piece moves again; the cells keep the colour.
          EXPECT_NE(now.type, BlockType::LOCKED) << c.col << "," << c.row;
          EXPECT_EQ(now.color, before.color);
        } else if (anchor) {
          EXPECT_TRUE(now.alive && now.shape_type == c.st && now.type == c.bt) << c.col << "," << c.row;
        } else {
          EXPECT_FALSE(now.alive) << c.col << "," << c.row << " cell " << i << j;  // still part of the whole
        }
      }
  }
  // The column of single cells is left as it was.
  for (int r = 0; r <= 12; r++) EXPECT_EQ(gr.didovi[0][r].shape_type, ShapeType::_1x1) << r;
}
