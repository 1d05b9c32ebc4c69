// Board snapshots in memory: the cell rule, counters both ways, the fade-in of
// a restored board, and an invalid snapshot that changes nothing.
#include <gtest/gtest.h>

#include "support/flow_boards.h"

using namespace didovi;
using namespace didovi::test;

namespace {

// Saves a small known board into a GridSave, disturbs the live game, loads the snapshot back and
// compares. The board comes from SetUp and is compared through Picture, while the counters come
// from SetCounters and are checked field by field. Saving and loading go through the game object,
// which writes to both its own fields and the grid's. A snapshot counts only while its is_valid
// flag is set, and the last test relies on that to make an undo point usable once.
struct SnapshotTest : ::testing::Test {
  FlowRig rig;
  QGame& g = rig.g();
  Grid& gr = rig.grid();

  void SetUp() override {
    rig.ClearBoard();
    // The position is the block's anchor, not its left edge: a 3 x 1 at column 1 covers columns 0
    // to 2, which is why a later test looks at cell (0, 0).
    rig.Put(1, 0, ShapeType::_3x1, BlockColor::RED);
    rig.Put(5, 5, ShapeType::_1x2, BlockColor::BLUE, BlockType::LOCKED);
    rig.Put(7, 14, ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER);
    gr.didovi[7][14].just_spawned = true;
  }
  // Each counter starts from its own base, so two fields swapped in a save or load would show:
  // with k = 1 the breaker count is 2 and the buster count 3.
  void SetCounters(int k) {
    for (int i = 0; i < 5; i++) gr.breaker_colors[i] = (i + k) % 2 ? BlockColor::RED : BlockColor::BLUE;
    gr.breaker_count = 1 + k;
    gr.buster_count = 2 + k;
    gr.locked_count = 3 + k;
    gr.gray_count = 4 + k;
    gr.prev_drop_idx = 5 + k;
    gr.buster_countdown = 6 + k;
    gr.locked_row_countdown = 7 + k;
    gr.total_didovi_destroyed = 800 + k;
    gr.drop_destroy_streak = 9 + k;
    g.game_score = 1000 + k;
    g.difficulty = k % 3;
    g.game_over_powerup_used = k % 2;
  }
};

}  // namespace

TEST_F(SnapshotTest, CountersRoundTrip) {
  SetCounters(1);
  GridSave gs;
  g.SaveGridSaveData(gs);
  EXPECT_TRUE(gs.is_valid);
  // 20 changes every value set with 1, including the wrapped ones: difficulty goes from 1 to 2,
  // the power-up flag from 1 to 0, and the other parity flips all five breaker colours. A field
  // the load skipped would keep its wrong value.
  SetCounters(20);
  g.LoadGridSaveData(gs, false);
  EXPECT_EQ(gr.breaker_count, 2);
  EXPECT_EQ(gr.buster_count, 3);
  EXPECT_EQ(gr.locked_count, 4);
  EXPECT_EQ(gr.gray_count, 5);
  EXPECT_EQ(gr.prev_drop_idx, 6);
  EXPECT_EQ(gr.buster_countdown, 7);
  EXPECT_EQ(gr.locked_row_countdown, 8);
  EXPECT_EQ(gr.total_didovi_destroyed, 801);
  EXPECT_EQ(gr.drop_destroy_streak, 10);
  EXPECT_EQ(g.game_score, 1001);
  EXPECT_EQ(g.difficulty, 1);
  EXPECT_EQ(g.game_over_powerup_used, 1);
  for (int i = 0; i < 5; i++) EXPECT_EQ(gr.breaker_colors[i], (i + 1) % 2 ? BlockColor::RED : BlockColor::BLUE);

  // Snapshot to snapshot carries every field too.
  GridSave copy;
  g.CopyGridSaveData(gs, copy);
  EXPECT_TRUE(copy.is_valid);
  EXPECT_EQ(Picture(copy), Picture(gs));
  EXPECT_EQ(copy.total_didovi_destroyed, 801);
  EXPECT_EQ(copy.powerup_used, 1);
  EXPECT_EQ(copy.locked_row_countdown, 8);
}

TEST_F(SnapshotTest, RestoredBoardMatchesAndFadesInFromTheFloor) {
  GridSave gs;
  g.SaveGridSaveData(gs);
  const BoardPicture saved = Picture(gr);
  // Set after the save, so neither value is in the snapshot, and the restored block must come back
  // without them.
  gr.didovi[1][0].highlight = true;
  gr.didovi[1][0].landing_glow = 3;
  rig.ClearBoard();
  // A block the snapshot doesn't know, so the load has to remove it as well as bring back the
  // saved ones.
  rig.Put(3, 3, ShapeType::_2x2, BlockColor::BLUE);
  g.LoadGridSaveData(gs, true);
  EXPECT_EQ(Picture(gr), saved);
  // -0.1 per row, then the one fade step of the cell update that ends the load.
  const float step = 2 * QGame::FRAMETIME_ACTUAL;
  EXPECT_NEAR(gr.didovi[1][0].create_fade, 0.0f + step, 1e-6);
  EXPECT_NEAR(gr.didovi[5][5].create_fade, -0.5f + step, 1e-6);
  EXPECT_NEAR(gr.didovi[7][14].create_fade, -1.4f + step, 1e-6);
  EXPECT_TRUE(gr.didovi[7][14].just_spawned);
  EXPECT_FALSE(gr.didovi[1][0].highlight);
  EXPECT_FLOAT_EQ(gr.didovi[1][0].landing_glow, 0);
  // Cells follow the restored blocks; the 2 x 2 is gone.
  EXPECT_EQ(gr.cells[0][0], CellState::OCCUPIED);
  EXPECT_EQ(gr.cells[5][6], CellState::OCCUPIED);
  EXPECT_EQ(gr.cells[3][3], CellState::EMPTY);
}

TEST_F(SnapshotTest, InvalidSnapshotChangesNothing) {
  GridSave other;
  g.SaveGridSaveData(other);
  // Only the flag makes this snapshot unusable. Its blocks are complete, and its score and board
  // differ from the live ones, so even a partial load would show.
  other.is_valid = false;
  other.game_score = 5;
  rig.Put(3, 3, ShapeType::_2x2, BlockColor::BLUE);
  g.game_score = 77;
  gr.state = GridState::READY;
  const BoardPicture before = Picture(gr);
  g.LoadGridSaveData(other, false);
  EXPECT_EQ(Picture(gr), before);
  EXPECT_EQ(g.game_score, 77);
}

TEST_F(SnapshotTest, DeadCellKeepsItsOldRecordButStaysDead) {
  GridSave gs;
  g.SaveGridSaveData(gs);  // (5, 5) alive: blue locked stand
  gr.didovi[5][5].alive = false;
  gr.UpdateCellStates(false);
  // Reuses the same snapshot on purpose: saving a dead cell clears alive but leaves the type and
  // colour of the earlier save. Code reading a snapshot must check alive before the other fields.
  g.SaveGridSaveData(gs);
  EXPECT_FALSE(gs.didovi[5][5].alive);
  EXPECT_EQ(gs.didovi[5][5].type, BlockType::LOCKED);  // the old record stays
  EXPECT_EQ(gs.didovi[5][5].color, BlockColor::BLUE);
  g.LoadGridSaveData(gs, false);
  EXPECT_FALSE(gr.didovi[5][5].alive);
  EXPECT_EQ(gr.cells[5][5], CellState::EMPTY);
}

TEST_F(SnapshotTest, RestoreGridBringsBackTheUndoPointOnce) {
  g.SaveGridSaveData(g.grid_save_main);
  // The undo point is a copy of the main snapshot, so main has to be saved first.
  g.CopyGridSaveData(g.grid_save_main, g.grid_save_undo);
  const BoardPicture saved = Picture(gr);
  rig.ClearBoard();
  gr.state = GridState::GAMEOVER;
  g.RestoreGrid();
  EXPECT_EQ(Picture(gr), saved);
  EXPECT_EQ(gr.state, GridState::READY);
  // Restoring uses up the undo point, which is what makes the second call below do nothing.
  EXPECT_FALSE(g.grid_save_undo.is_valid);
  // This switch is static and shared by all grids, so a restore must not leave it off.
  EXPECT_TRUE(Grid::ALLOW_EFFECTS);
  // Without an undo point the board stays as it ended.
  rig.ClearBoard();
  g.RestoreGrid();
  EXPECT_EQ(AliveCount(gr), 0);
}
