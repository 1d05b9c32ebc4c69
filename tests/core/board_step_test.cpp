// Board step: falling, chained clears, scoring at spawn, levels and game over.
#include <algorithm>
#include <vector>

#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

// Runs the board's state machine one frame at a time and checks what each state changes. A drop
// goes through FALLING, DESTROY and DESTROY_ANIM, back to FALLING while clears leave blocks to
// drop, then through SPAWN to READY. The drop_destroy counters carry the clears of all passes to
// the spawn, where score, streak, level and difficulty are settled. Many tests therefore set a
// state, a zero timer and the counters by hand and take a single Step. Those that spawn repeatedly
// empty the board in between, because a blocked top row ends the game.
TEST_F(CoreTest, ReleaseWithoutClearFallsSweepByFrameThenWaits) {
  Place(*grid, 0, 3, ShapeType::_1x1, BlockColor::RED);
  // A non-zero start, so the reset to 0 by a drop without a clear can be seen.
  grid->drop_destroy_streak = 3;
  grid->UpdateMoveStates();
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;

  // Row of the block after each frame: fall_speed grows by 0.03 a frame and
  // a sweep runs each time fall_amt passes 1.
  const std::vector<int> rows = {2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0};
  // The first frame sweeps at once because fall_amt starts at 1, and leaves 0.03. The growing
  // speed then brings it to 0.09, 0.18, 0.30, 0.45, 0.63, 0.84 and, in frame 8, 1.08, which sweeps
  // again. The 0.08 left over is kept, so the next sweeps come in frames 12 and 14.
  for (size_t f = 0; f < rows.size(); f++) {
    Step();
    ASSERT_TRUE(grid->didovi[0][rows[f]].alive) << "frame " << f + 1;
    // The block reaches the floor in frame 12, but the fall ends only with the sweep of frame 14,
    // which finds nothing to move.
    EXPECT_EQ(grid->state, f + 1 < rows.size() ? GridState::FALLING : GridState::DESTROY) << "frame " << f + 1;
  }
  EXPECT_FLOAT_EQ(grid->state_timer, 0.1f);

  // DESTROY after 0.1 s, no animation time, SPAWN 0.1 s later, then READY.
  std::vector<GridState> seen;
  for (int f = 0; f < 40 && grid->state != GridState::READY; f++) {
    Step();
    // Only changes of state are recorded, so the list does not depend on how many frames each
    // state lasts.
    if (seen.empty() || seen.back() != grid->state) seen.push_back(grid->state);
  }
  EXPECT_EQ(seen, (std::vector<GridState>{GridState::DESTROY, GridState::DESTROY_ANIM, GridState::SPAWN, GridState::READY}));
  EXPECT_EQ(grid->drop_destroy_streak, 0);
  EXPECT_EQ(game->game_score, 0);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::SCORE_POPUP));
  EXPECT_GT(grid->CountAlive(), 1) << "new pieces came in";
}

// A red breaker in a full floor row splits a red L that hangs over a hole; its
// cells fall into the hole and complete the floor row again.
TEST_F(CoreTest, ChainedClearsAreSummedAcrossPasses) {
  for (int c = 0; c < 7; c++) Place(*grid, c, 0, ShapeType::_1x1, BlockColor::BLUE);
  Place(*grid, 7, 0, ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER);
  for (int c = 0; c < 7; c++) Place(*grid, c, 1, ShapeType::_1x1, BlockColor::BLUE);
  // The hole is (7,1). Once row 0 is gone, the seven blue cells of row 1 drop to the floor and the
  // split cell from (7,2) falls in beside them, so each pass clears 8 cells.
  Place(*grid, 7, 2, ShapeType::_L3_TL, BlockColor::RED);  // (7,2) (7,3) (6,2), resting on (6,1)
  ASSERT_EQ(CheckCells(*grid), "");

  int passes = 0;
  grid->UpdateMoveStates();
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;
  int combo_rows = 0;
  for (int f = 0; f < 2000 && grid->state != GridState::SPAWN; f++) {
    const GridState before = grid->state;
    Step();
    // A DESTROY that finds no full row also moves on to DESTROY_ANIM, so the row count is needed
    // to tell a real pass.
    if (before == GridState::DESTROY && grid->state == GridState::DESTROY_ANIM && grid->row_destroy_count > 0) passes++;
    if (game->ui_front->TypeExists(UIElementType::COMBO_POPUP)) combo_rows = 2;
  }
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(grid->drop_destroy_rows, 2);
  EXPECT_EQ(grid->drop_destroy_didovi, 16);
  EXPECT_EQ(combo_rows, 2) << "the second pass shows the running total";
  EXPECT_EQ(game->achievements.achieve_value[static_cast<int>(AchieveType::BIG_COMBO)], 2);

  // The loop above stops on entering SPAWN, before the score has been added, so the spawn must
  // finish first.
  StepUntil(GridState::READY);
  EXPECT_EQ(game->game_score, 24) << "(1 + 0.5) x 16";
  EXPECT_EQ(grid->total_didovi_destroyed, 16);
  EXPECT_EQ(grid->drop_destroy_streak, 1);
}

TEST(CalculateScore, RowsMultiplyTheBlocks) {
  struct Case {
    int blocks, rows, score;
  } cases[] = {{0, 0, 0}, {8, 1, 8}, {16, 2, 24}, {24, 3, 48}, {10, 1, 10}, {16, 1, 16}, {40, 4, 100}};
  for (const Case& c : cases) {
    // Puts SV_BLOCK_SCORE back to 1, the points per block these cases assume.
    QGame::ResetStatics();
    Grid g(nullptr, Grid::WorkingCopy{});
    EXPECT_EQ(g.CalculateScore(c.blocks, c.rows), c.score) << c.blocks << " blocks, " << c.rows << " rows";
  }
  QGame::SV_BLOCK_SCORE = 3;
  Grid g(nullptr, Grid::WorkingCopy{});
  EXPECT_EQ(g.CalculateScore(8, 1), 24);
  // The 3 set above is static and would change the scores of later tests.
  QGame::ResetStatics();
}

// Spawns after drops that cleared 8 cells in one row, or nothing.
TEST_F(CoreTest, StreakBonusesAtSpawn) {
  struct Case {
    int cleared;     // cells cleared by this drop (one row when 8)
    int score_gain;  // points added at this spawn
    int streak;
  } drops[] = {{8, 8, 1}, {8, 12, 2}, {8, 16, 3}, {0, 0, 0}, {8, 8, 1}};
  for (const Case& d : drops) {
    grid->state = GridState::SPAWN;
    grid->state_timer = 0;
    grid->drop_destroy_didovi = d.cleared;
    grid->drop_destroy_rows = d.cleared ? 1 : 0;
    const int before = game->game_score;
    Step();
    EXPECT_EQ(game->game_score - before, d.score_gain);
    EXPECT_EQ(grid->drop_destroy_streak, d.streak);
    // Clear the top for the next spawn.
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++) grid->didovi[c][r].alive = false;
    // Clearing alive does not free the cells by itself, and the next spawn needs the table to show
    // them empty.
    grid->UpdateCellStates(false);
  }
}

TEST_F(CoreTest, LevelsRaiseTheMultiplierEveryTenAndStopAtTheCap) {
  // A low cap that the few spawns below can pass.
  QGame::SV_LEVEL_CAP = 12;
  auto spawn_with = [&](int cleared) {
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++) grid->didovi[c][r].alive = false;
    grid->UpdateCellStates(false);
    grid->state = GridState::SPAWN;
    grid->state_timer = 0;
    grid->drop_destroy_didovi = cleared;
    grid->drop_destroy_rows = 1;
    Step();
  };
  game->display_level = 8;
  game->next_display_level = 100;
  // With the 10 cleared next, the total lands exactly on the threshold of 100, which already
  // counts as reached.
  grid->total_didovi_destroyed = 90;
  spawn_with(10);  // 100 cleared: level 9
  EXPECT_EQ(game->display_level, 9);
  EXPECT_EQ(game->score_multiplier, 1);
  EXPECT_EQ(game->next_display_level, 200);
  // The total goes from 100 to 450, past 200, 300 and 400, but a spawn raises the level by one at
  // most.
  spawn_with(350);  // several thresholds passed: still one level
  EXPECT_EQ(game->display_level, 10);
  EXPECT_EQ(game->score_multiplier, 2) << "level 10 steps the multiplier";
  for (int i = 0; i < 4; i++) spawn_with(100);  // levels 11, 12, 13, 14
  EXPECT_EQ(game->display_level, 14);
  EXPECT_EQ(game->score_multiplier, 2) << "past the cap no further steps";
  // The text stops at the cap of 12 although display_level has gone on to 14.
  EXPECT_EQ(ShownText(*game, UIElementType::MINOR_POPUP), "DIFFICULTY LEVEL 12");
}

TEST_F(CoreTest, MultiplierMultipliesTheGainAtSpawn) {
  game->score_multiplier = 3;
  grid->state = GridState::SPAWN;
  grid->state_timer = 0;
  grid->drop_destroy_didovi = 8;
  grid->drop_destroy_rows = 1;
  Step();
  EXPECT_EQ(game->game_score, 24);
  // The popup shows the 8 points before multiplying, while the score receives 8 x 3 = 24.
  EXPECT_EQ(ShownText(*game, UIElementType::SCORE_POPUP), "+8 (x3)");
}

TEST_F(CoreTest, DifficultyAdvancesWithClearedBlocks) {
  auto spawn_at = [&](int total) {
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++) grid->didovi[c][r].alive = false;
    grid->UpdateCellStates(false);
    grid->total_didovi_destroyed = total;
    grid->state = GridState::SPAWN;
    grid->state_timer = 0;
    Step();
  };
  game->easy_mode = true;
  // One block short of the threshold, so 599 and 600 pin the change to the exact count.
  spawn_at(599);
  EXPECT_EQ(game->difficulty, 0);
  spawn_at(600);
  EXPECT_EQ(game->difficulty, 1);
  EXPECT_FALSE(game->easy_mode);
  spawn_at(1200);
  EXPECT_EQ(game->difficulty, 2);
  struct {
    int total, sub;
  } steps[] = {{1799, 0}, {1800, 1}, {2100, 2}, {4500, 10}, {9000, 10}};
  for (auto s : steps) {
    spawn_at(s.total);
    EXPECT_EQ(game->sub_difficulty, s.sub) << s.total;
  }
}

TEST_F(CoreTest, BlockedTopRowEndsTheGameOnlyAfterTheTutorial) {
  // Row 14 is the top row, so this one block is enough to obstruct the spawn.
  Place(*grid, 4, 14, ShapeType::_1x1, BlockColor::BLUE);
  game->tutorial_state = TutorialState::CLEAR1;
  grid->state = GridState::SPAWN;
  grid->state_timer = 0;
  Step();
  EXPECT_EQ(grid->state, GridState::READY);
  EXPECT_EQ(grid->CountAlive(), 1) << "no new pieces before the colour-line step";

  game->tutorial_state = TutorialState::DONE;
  game->game_score = 40;
  // Nothing was cleared by this drop, so the score has to stay at 40 when the game ends.
  grid->drop_destroy_didovi = 0;
  grid->state = GridState::SPAWN;
  grid->state_timer = 0;
  Step();
  EXPECT_EQ(grid->state, GridState::GAMEOVER);
  EXPECT_EQ(game->gameplay_state, GameplayState::GAMEOVER_INIT);
  EXPECT_EQ(game->game_score, 40);
  Step();
  EXPECT_EQ(grid->state, GridState::GAMEOVER) << "the board waits";
}

TEST_F(CoreTest, SlowMotionLimitsTheFall) {
  game->slowdown_amount = 0.3f;
  // Starts above the limit of 0.15 that goes with a slowdown of 0.3, so the first frame already
  // has to pull the speed down.
  grid->fall_speed = 0.4f;
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  for (int i = 0; i < 30; i++) {
    Step();
    EXPECT_LE(grid->fall_speed, 0.15f + 1e-6f);
    // The limit is checked only while the fall lasts, and on an empty board that can end early.
    if (grid->state != GridState::FALLING) break;
  }
}

TEST_F(CoreTest, TutorialSwitchWaitsForANegativeTimer) {
  game->tutorial_state = TutorialState::HINT1;
  grid->state = GridState::TUTORIAL_SWITCH;
  grid->state_timer = 1.0f / 60.0f;  // reaches exactly 0 this frame
  // A timer of exactly 0 does not switch yet. The second Step takes it below 0, and only then does
  // HINT1 give way to COLOR_LINE.
  Step();
  EXPECT_EQ(grid->state, GridState::TUTORIAL_SWITCH);
  Step();
  EXPECT_EQ(grid->state, GridState::READY);
  EXPECT_EQ(game->tutorial_state, TutorialState::COLOR_LINE);
}

TEST_F(CoreTest, GameOverAndUndoAnimationsTakeRowsAway) {
  // One block in each row, so CountAlive equals the number of rows still standing.
  for (int r = 0; r < 15; r++) Place(*grid, r % 8, r, ShapeType::_1x1, BlockColor::RED);
  grid->game_over_destroy_row = 15;
  grid->GameOverAnim(0.5f);  // glow only, from row 9 up
  EXPECT_EQ(grid->CountAlive(), 15);
  EXPECT_GE(grid->didovi[14 % 8][14].landing_glow, 0.5f);
  // Rows 8 to 14 lie above 7.2, so seven blocks go and rows 0 to 7 remain. The lowest row taken,
  // 8, is what game_over_destroy_row holds.
  grid->GameOverAnim(1.5f);  // rows above (1 - 0.55) x 16 = 7.2 go
  EXPECT_EQ(grid->CountAlive(), 8);
  EXPECT_EQ(grid->game_over_destroy_row, 8);
  // Works from the floor upwards: rows 0 to 3 go, and rows 4 to 7 are left from the step before.
  grid->UndoAnim(0.75f);  // rows below 4 go
  EXPECT_EQ(grid->CountAlive(), 4);
  grid->DestroyAllDidovi();
  EXPECT_EQ(grid->CountAlive(), 0);
}

TEST_F(CoreTest, LoadingEffectsRunPerOccupiedRow) {
  Place(*grid, 0, 0, ShapeType::_1x1, BlockColor::RED);
  // A _1x2 covers rows 4 and 5, so with row 0 there are three occupied rows.
  Place(*grid, 3, 4, ShapeType::_1x2, BlockColor::BLUE);
  grid->LoadFinalizeEffects(true);
  int effects = 0, longest = 0;
  for (const MSParticle& m : game->msp)
    if (m.frame > 0 && m.type == MSPType::DELAYED_LOAD) {
      effects++;
      longest = std::max(longest, m.frame);
    }
  EXPECT_EQ(effects, 3);
  // The delay follows the count of occupied rows and not the row number: the longest is 25 frames,
  // where row 5 counted by its number would give 5 x 5 + 10 = 35.
  EXPECT_EQ(longest, 3 * 5 + 10);
  EXPECT_EQ(ShownText(*game, UIElementType::MINOR_POPUP), "GOING BACK 1 MOVE");
}

}  // namespace
}  // namespace didovi::test
