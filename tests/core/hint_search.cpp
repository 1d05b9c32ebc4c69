// The hint search on a working copy, its random draws, and the danger warning.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "support/flow_boards.h"

using namespace didovi;
using namespace didovi::test;

namespace {

// Counts the draws and passes them on to the default generator.
struct CountingRandom : engine::RandomSource {
  engine::Xoshiro128 inner{7};
  int ints = 0, floats = 0;
  float Range(float lo, float hi) override {
    floats++;
    return inner.Range(lo, hi);
  }
  int Range(int lo, int hi) override {
    ints++;
    return inner.Range(lo, hi);
  }
  float Value() override {
    floats++;
    return inner.Value();
  }
};

struct HintTest : ::testing::Test {
  FlowRig rig;
  QGame& g = rig.g();
  Grid& gr = rig.grid();
  void SetUp() override {
    g.tutorial_state = TutorialState::CLEARED_3_LINES;
    rig.ClearBoard();
  }
  void TearDown() override { engine::Random::SetSource(nullptr); }
  bool Find(bool mark) {
    gr.UpdateCellStates(false);
    gr.UpdateMoveStates();
    Grid::ALLOW_EFFECTS = false;
    const bool found = gr.FindHintBlock(mark);
    Grid::ALLOW_EFFECTS = true;
    return found;
  }
  // Row 0 full but for column 6.
  void RowWithOneGap() {
    rig.Put(1, 0, ShapeType::_3x1, BlockColor::RED);
    rig.Put(4, 0, ShapeType::_3x1, BlockColor::BLUE);
    rig.Put(7, 0, ShapeType::_1x1, BlockColor::RED);
  }
};

}  // namespace

TEST_F(HintTest, FindsTheMoveThatClearsAfterTheFallAndLeavesTheBoardAlone) {
  PutGapBoard(rig);
  gr.UpdateCellStates(false);
  const BoardPicture before = Picture(gr);
  ASSERT_TRUE(Find(false));
  EXPECT_EQ(QGame::ORIG_COL, 3);
  EXPECT_EQ(QGame::HINT_COL, 5);  // where the block must be slid to: it then falls
  EXPECT_EQ(QGame::HINT_ROW, 1);
  EXPECT_EQ(Picture(gr), before);
  EXPECT_FALSE(gr.didovi[3][1].hint_block);
  ASSERT_TRUE(Find(true));
  EXPECT_TRUE(gr.didovi[3][1].hint_block);
  EXPECT_FLOAT_EQ(gr.didovi[3][1].landing_glow, 4);
}

TEST_F(HintTest, HigherBlocksFirstThenLeftmost) {
  RowWithOneGap();
  rig.Put(3, 1, ShapeType::_1x1, BlockColor::BLUE);  // reaches the gap by +3
  rig.Put(7, 1, ShapeType::_1x1, BlockColor::BLUE);  // reaches the gap by -1
  ASSERT_TRUE(Find(false));
  EXPECT_EQ(QGame::ORIG_COL, 3);  // same row: the leftmost
  rig.Put(7, 2, ShapeType::_1x1, BlockColor::RED);  // a higher one, also reaching it
  ASSERT_TRUE(Find(false));
  EXPECT_EQ(QGame::ORIG_COL, 7);
  EXPECT_EQ(QGame::HINT_COL, 6);
  EXPECT_EQ(QGame::HINT_ROW, 2);
}

TEST_F(HintTest, NoClearingMoveAndEveryTryDrawsLikeANewBoard) {
  rig.Put(0, 0, ShapeType::_1x1, BlockColor::RED);
  rig.Put(4, 0, ShapeType::_2x1, BlockColor::BLUE);
  rig.Put(6, 5, ShapeType::_1x1, BlockColor::BLUE, BlockType::LOCKED);  // never slides
  QGame::HINT_COL = 3;
  CountingRandom counting;
  engine::Random::SetSource(&counting);
  EXPECT_FALSE(Find(false));
  engine::Random::SetSource(nullptr);
  EXPECT_EQ(QGame::HINT_COL, -1);
  // 7 moves for each of the two movable blocks; each try sets up its board
  // with two draws (gray countdown, locked-row countdown).
  EXPECT_EQ(counting.ints, 14 * 2);
  EXPECT_EQ(counting.floats, 0);
}

TEST_F(HintTest, BlockedMovesStillDrawButAreNotSimulated) {
  // A block boxed in on both sides: every move fails at its first step.
  rig.Put(3, 0, ShapeType::_3x1, BlockColor::RED);
  rig.Put(1, 0, ShapeType::_1x1, BlockColor::BLUE);
  rig.Put(5, 0, ShapeType::_1x1, BlockColor::BLUE);
  gr.UpdateCellStates(false);
  gr.UpdateMoveStates();
  CountingRandom counting;
  engine::Random::SetSource(&counting);
  Grid::ALLOW_EFFECTS = false;
  EXPECT_FALSE(gr.CanClearLine(gr.didovi[3][0]));
  Grid::ALLOW_EFFECTS = true;
  engine::Random::SetSource(nullptr);
  EXPECT_EQ(counting.ints, 7 * 2);
}

TEST_F(HintTest, DangerWhenRowsElevenAndTwelveBothHoldSomething) {
  struct Case {
    int col11, col12;  // -1: leave the row empty
    bool danger;
  } cases[] = {{0, 7, true}, {3, 3, true}, {-1, 2, false}, {2, -1, false}};
  for (const Case& c : cases) {
    rig.ClearBoard();
    if (c.col11 >= 0) rig.Put(c.col11, 11, ShapeType::_1x1, BlockColor::RED);
    if (c.col12 >= 0) rig.Put(c.col12, 12, ShapeType::_1x1, BlockColor::RED);
    gr.UpdateCellStates(false);
    EXPECT_EQ(gr.AreYouInDanger(), c.danger) << c.col11 << "," << c.col12;
  }
  // A full row 12 over an empty row 11 is no danger.
  rig.ClearBoard();
  rig.Put(1, 12, ShapeType::_3x1, BlockColor::RED);
  rig.Put(4, 12, ShapeType::_3x1, BlockColor::RED);
  rig.Put(6, 12, ShapeType::_2x1, BlockColor::RED);
  gr.UpdateCellStates(false);
  EXPECT_FALSE(gr.AreYouInDanger());

  rig.Put(0, 11, ShapeType::_1x1, BlockColor::RED);
  gr.UpdateCellStates(false);
  g.show_drop_button = false;
  gr.UpdateDropAndDanger();
  EXPECT_TRUE(g.danger_of_dying);
  EXPECT_TRUE(g.show_drop_button);
}

TEST_F(HintTest, DangerFlashRunsDownTheBoardOncePerSecond) {
  g.danger_fade = 1;
  gr.danger_count = 0;
  for (float& v : g.grid_vol) v = 0;
  gr.AddDangerFlashing();  // count 1: row 14
  EXPECT_NEAR(g.grid_vol[0 * 15 + 14], 0.03f * 14 + 0.03f, 1e-6);
  EXPECT_NEAR(g.grid_vol[7 * 15 + 14], 0.03f * 14 + 0.03f, 1e-6);
  for (int i = 2; i <= 44; i++) gr.AddDangerFlashing();  // down to row 0
  EXPECT_NEAR(g.grid_vol[3 * 15 + 0], 3 * 0.03f, 1e-6);  // counts 42, 43 and 44
  const float before = g.grid_vol[3 * 15 + 0];
  for (int i = 45; i <= 59; i++) gr.AddDangerFlashing();  // dark until the count wraps
  EXPECT_EQ(g.grid_vol[3 * 15 + 0], before);
  EXPECT_EQ(gr.danger_count, 59);
  gr.AddDangerFlashing();
  EXPECT_EQ(gr.danger_count, 0);
}

// Every try of the search against the plain recipe (copy the whole board, make
// the move, DropAll, UpdateCellStates, look for a full row) on boards from
// played games, for every movable block and every move.
TEST(HintSearchTry, MatchesThePlainRecipeOnPlayedBoards) {
  FlowRig rig;
  QGame& g = rig.g();
  Grid& gr = rig.grid();
  rig.StartGame(TutorialState::CLEARED_3_LINES);
  ASSERT_TRUE(rig.SettleBoard());
  Grid plain(&g, Grid::WorkingCopy{});
  int tries = 0, clears = 0;
  for (int drop = 0; drop < 60; drop++) {
    gr.UpdateMoveStates();
    for (int c = 0; c < Grid::COLS; c++)
      for (int r = 0; r < Grid::ROWS; r++) {
        Block& b = gr.didovi[c][r];
        if (!b.alive || !b.can_move) continue;
        for (int move = -c; move <= Grid::COLS - 1 - c; move++) {
          if (move == 0) continue;
          Grid::ALLOW_EFFECTS = false;
          plain.CopyData(gr);
          bool expected = false;
          if (plain.MaybeMoveBlockMulti(plain.didovi[c][r], move)) {
            plain.DropAll();
            plain.UpdateCellStates(false);
            for (int row = 0; row < Grid::ROWS; row++) expected |= plain.IsRowFull(row);
          }
          const bool got = gr.CloneGridAndTest(b, move);
          Grid::ALLOW_EFFECTS = true;
          ASSERT_EQ(got, expected) << "drop " << drop << " block " << c << "," << r << " move " << move;
          tries++;
          clears += got;
        }
      }
    rig.DropOrRestart();
  }
  EXPECT_GT(tries, 500);
  EXPECT_GT(clears, 0);
}
