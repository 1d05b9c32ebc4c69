// Row clearing and the special blocks, one clearing pass at a time.
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Runs single clearing passes over hand-built boards and reads what they leave behind: surviving
// blocks, queued breakers, owed towers, counters and effects. Pass calls DestroyFullRows once and
// then checks that blocks and cells still agree. Blocks above a cleared row do not drop within a
// pass, so survivors are looked up where they were placed. The shapes have an anchor cell: the
// middle one for three-cell bars, the lower left one for 2x2 blocks. A few tests use the game-over
// sweep, a real fall or MaybeShatter instead of a pass.
class ClearTest : public CoreTest {
 protected:
  // One clearing pass, as the DESTROY state runs it, then the bookkeeping check.
  void Pass() {
    // Reset first, so that the count read after a pass is that of this pass alone.
    grid->row_destroy_count = 0;
    grid->DestroyFullRows();
    const std::string problem = CheckCells(*grid);
    // EXPECT lets the test go on, so its own checks still run and help to explain a bookkeeping
    // problem.
    EXPECT_EQ(problem, "");
  }
  int Alive() const { return grid->CountAlive(); }
};

TEST_F(ClearTest, SingleColourRowsQueueBreakersUpToFive) {
  struct Case {
    int queued_before, queued_after;
  } cases[] = {{0, 1}, {3, 4}, {4, 5}, {5, 5}};
  for (const Case& c : cases) {
    SetUp();
    grid->breaker_count = c.queued_before;
    for (int i = 0; i < c.queued_before; i++) grid->breaker_colors[i] = BlockColor::RED;
    FillRow(*grid, 0, BlockColor::BLUE);
    Pass();
    EXPECT_EQ(grid->breaker_count, c.queued_after);
    // With five already queued nothing is appended, so there is no new entry to compare.
    if (c.queued_before < 5) {
      EXPECT_EQ(grid->breaker_colors[c.queued_before], BlockColor::BLUE);
    }
    EXPECT_EQ(grid->drop_destroy_didovi, 16) << "8 cells and the bonus, queue full or not";
    // The achievement counts the row even when the queue is full. It is 1 in every case because
    // SetUp starts each one afresh.
    EXPECT_EQ(game->achievements.achieve_value[static_cast<int>(AchieveType::COLOR_ROWS)], 1);
    EXPECT_EQ(Alive(), 0);
  }
}

TEST_F(ClearTest, MixedAndGrayRowsQueueNothing) {
  FillRow(*grid, 0, BlockColor::RED, 3);
  Place(*grid, 3, 0, ShapeType::_1x1, BlockColor::BLUE);
  // Four 2x2 blocks at columns 0, 2, 4 and 6 fill rows 2 and 3. Their shared colour is NONE, which
  // must not pass for a single-colour row.
  for (int c = 0; c < 8; c += 2) Place(*grid, c, 2, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY);
  Pass();
  EXPECT_EQ(grid->breaker_count, 0);
  EXPECT_EQ(grid->row_destroy_count, 3) << "rows 0, 2 and 3";
}

TEST_F(ClearTest, TwoColourRowsQueueInRowOrder) {
  FillRow(*grid, 0, BlockColor::RED);
  FillRow(*grid, 1, BlockColor::BLUE);
  Pass();
  EXPECT_EQ(grid->breaker_count, 2);
  // Lower rows are queued first, so row 0's red comes before row 1's blue.
  EXPECT_EQ(grid->breaker_colors[0], BlockColor::RED);
  EXPECT_EQ(grid->breaker_colors[1], BlockColor::BLUE);
  EXPECT_NEAR(game->slowmo_timer, 0.005f + 0.1f + 0.1f, 1e-5f) << "two rows, two single-colour rows";
}

TEST_F(ClearTest, TowerBustsTheThreeRowsItSpans) {
  Place(*grid, 3, 2, ShapeType::_1x3, BlockColor::RED, BlockType::BUSTER);  // rows 1 to 3
  FillRow(*grid, 2, BlockColor::BLUE, 3);                                   // full through the middle cell
  Place(*grid, 0, 1, ShapeType::_1x1, BlockColor::BLUE);
  Place(*grid, 6, 3, ShapeType::_2x1, BlockColor::RED);  // half in a busted row
  Place(*grid, 0, 4, ShapeType::_1x1, BlockColor::BLUE);
  Pass();
  // Only row 2 is full. Rows 1 and 3 have gaps and go, and are counted, because the tower reaches
  // into them.
  EXPECT_EQ(grid->row_destroy_count, 3);
  for (int r = 1; r <= 3; r++)
    for (int c = 0; c < 8; c++) EXPECT_EQ(grid->cells[c][r], CellState::EMPTY) << c << "," << r;
  EXPECT_FALSE(grid->didovi[3][2].alive) << "the tower goes with its rows";
  EXPECT_TRUE(grid->didovi[0][4].alive);
  // The single in row 4 is just above the tower's reach and is the only block left.
  EXPECT_EQ(Alive(), 1);
  // 7 + 3 tower cells + 1 + 2 = 13 cells.
  EXPECT_EQ(grid->drop_destroy_didovi, 13);
}

TEST_F(ClearTest, TowerHitOnlyByABustGoesWithoutBusting) {
  Place(*grid, 3, 2, ShapeType::_1x3, BlockColor::RED, BlockType::BUSTER);  // rows 1-3
  FillRow(*grid, 2, BlockColor::BLUE, 3);
  Place(*grid, 5, 4, ShapeType::_1x3, BlockColor::BLUE, BlockType::BUSTER);  // rows 3-5, hit by the bust only
  Place(*grid, 0, 5, ShapeType::_1x1, BlockColor::RED);
  Pass();
  // Row 3 takes the lowest cell of the second tower. If that set the tower off as a full row does,
  // rows 4 and 5 would go too and the count would be 5.
  EXPECT_EQ(grid->row_destroy_count, 3) << "rows 4 and 5 are not busted";
  EXPECT_FALSE(grid->didovi[5][4].alive) << "its ability fired: removed whole";
  // Row 5 was not cleared, so this cell is empty only because the tower was removed whole.
  EXPECT_EQ(grid->cells[5][5], CellState::EMPTY);
  // This single in row 5 is the witness that the row itself was left alone.
  EXPECT_TRUE(grid->didovi[0][5].alive);
}

TEST_F(ClearTest, GrayBlockSweepsItsColumns) {
  Place(*grid, 2, 0, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY);  // (2,0) (3,0) (2,1) (3,1)
  for (int c : {0, 1, 4, 5, 6, 7}) Place(*grid, c, 0, ShapeType::_1x1, BlockColor::BLUE);
  Place(*grid, 2, 2, ShapeType::_1x2, BlockColor::RED);   // column 2
  // Only column 3 lies over the gray block, but the block is split as a whole, so its half in
  // column 4 becomes a single as well.
  Place(*grid, 3, 4, ShapeType::_2x1, BlockColor::BLUE);  // column 3 and 4
  Place(*grid, 5, 2, ShapeType::_2x1, BlockColor::RED);   // untouched
  Pass();
  EXPECT_FALSE(grid->didovi[2][0].alive) << "the gray block is removed whole";
  EXPECT_EQ(grid->cells[2][1], CellState::EMPTY);
  EXPECT_EQ(grid->cells[3][1], CellState::EMPTY);
  // The swept blocks are split, not destroyed, so they add nothing to this count.
  EXPECT_EQ(grid->drop_destroy_didovi, 10) << "8 row cells and the gray block's other 2";
  for (auto [c, r] : {std::pair{2, 2}, {2, 3}, {3, 4}, {4, 4}}) {
    ASSERT_TRUE(grid->didovi[c][r].alive) << c << "," << r;
    EXPECT_EQ(grid->didovi[c][r].shape_type, ShapeType::_1x1) << c << "," << r;
  }
  EXPECT_EQ(grid->didovi[5][2].shape_type, ShapeType::_2x1);
  EXPECT_FALSE(grid->didovi[2][3].triggered);
}

TEST_F(ClearTest, BreakerSplitsEveryBlockOfItsColour) {
  FillRow(*grid, 0, BlockColor::BLUE, 7);
  // The breaker's own colour decides what is split, not that of the row: the row is blue, yet the
  // red blocks break.
  Place(*grid, 7, 0, ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER);
  Place(*grid, 1, 2, ShapeType::_3x1, BlockColor::RED);  // columns 0 to 2
  Place(*grid, 5, 3, ShapeType::_2x2, BlockColor::BLUE);
  Pass();
  for (int c = 0; c < 3; c++) {
    // A split block leaves an own block in each cell it covered. Anchored at column 1 before, it
    // now has live blocks at columns 0, 1 and 2.
    ASSERT_TRUE(grid->didovi[c][2].alive);
    EXPECT_EQ(grid->didovi[c][2].shape_type, ShapeType::_1x1);
    EXPECT_TRUE(grid->didovi[c][2].play_shatter_anim) << "split by a breaker: with the flash";
  }
  EXPECT_EQ(grid->didovi[5][3].shape_type, ShapeType::_2x2) << "the other colour stays whole";
}

TEST_F(ClearTest, ClearedLowerCellOfAStandingPieceLeavesASingle) {
  FillRow(*grid, 0, BlockColor::BLUE, 4);
  Place(*grid, 4, 0, ShapeType::_1x2, BlockColor::RED);
  Pass();
  // The piece was anchored at (4,0), in the cleared row. What is left must get its own block at
  // (4,1), with the old colour.
  ASSERT_TRUE(grid->didovi[4][1].alive);
  EXPECT_EQ(grid->didovi[4][1].shape_type, ShapeType::_1x1);
  EXPECT_EQ(grid->didovi[4][1].color, BlockColor::RED);
  EXPECT_FALSE(grid->didovi[4][1].play_shatter_anim) << "no flash without a breaker";
  EXPECT_FALSE(grid->didovi[4][0].alive);
}

TEST_F(ClearTest, LockedBlocksCountOnce) {
  struct Case {
    const char* name;
    bool in_row;       // the locked block is in the cleared row (else a breaker splits it)
    int countdown_after;
    int cleared;
  } cases[] = {{"cleared", true, 2, 10}, {"split by a breaker", false, 2, 8}};
  for (const Case& c : cases) {
    SetUp();
    if (c.in_row) {
      Place(*grid, 0, 0, ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED);
      for (int i = 2; i < 8; i++) Place(*grid, i, 0, ShapeType::_1x1, BlockColor::BLUE);
    } else {
      FillRow(*grid, 0, BlockColor::BLUE, 7);
      Place(*grid, 7, 0, ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER);
      Place(*grid, 3, 3, ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED);
    }
    // The starting value has to be known, since the expected 2 is one step down from it.
    ASSERT_EQ(grid->buster_countdown, 3);
    Pass();
    // The locked block covers two cells but lowers the countdown by one, whether it was cleared or
    // split.
    EXPECT_EQ(grid->buster_countdown, c.countdown_after) << c.name;
    // Both rows have eight cells. Clearing the locked block adds two more, 8 + 2 = 10, while
    // splitting it adds nothing.
    EXPECT_EQ(grid->drop_destroy_didovi, c.cleared) << c.name;
    if (!c.in_row) {
      // Splitting also takes the lock away, so both halves can be used as normal singles.
      EXPECT_EQ(grid->didovi[3][3].type, BlockType::NORMAL);
      EXPECT_EQ(grid->didovi[4][3].type, BlockType::NORMAL);
    }
  }
}

TEST_F(ClearTest, LockedCountdownOwesATower) {
  game->difficulty = 2;
  game->sub_difficulty = 10;
  // One step before the end, so the single locked block below brings the countdown to 0.
  grid->buster_countdown = 1;
  Place(*grid, 0, 0, ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED);
  for (int i = 2; i < 8; i++) Place(*grid, i, 0, ShapeType::_1x1, BlockColor::BLUE);
  Pass();
  EXPECT_EQ(grid->buster_count, 1);
  // At 0 a tower is owed and the countdown starts over: 2 + 2 + 1 = 5.
  EXPECT_EQ(grid->buster_countdown, 5) << "difficulty + 2, one more past sub-difficulty 9";
}

TEST_F(ClearTest, TwoRowsInOnePassMakeACombo) {
  FillRow(*grid, 0, BlockColor::BLUE, 0);
  // One standing piece fills column 0 of both rows, so they become full together and are cleared
  // in the same pass.
  Place(*grid, 0, 0, ShapeType::_1x2, BlockColor::RED);
  FillRow(*grid, 1, BlockColor::BLUE, 0);
  Pass();
  EXPECT_EQ(grid->row_destroy_count, 2);
  EXPECT_EQ(ShownText(*game, UIElementType::COMBO_POPUP), "2x COMBO!");
  // Both rows are mixed, so the 0.1 that a single-colour row adds is missing.
  EXPECT_NEAR(game->slowmo_timer, 0.005f, 1e-6f);
  EXPECT_FLOAT_EQ(game->combo_flash, 4) << "AddComboFlash(0 + 2 x 2)";
}

TEST_F(ClearTest, TutorialCountsTheFirstRowsAfterwards) {
  game->tutorial_state = TutorialState::DONE;
  FillRow(*grid, 0, BlockColor::BLUE, 0);
  Place(*grid, 0, 0, ShapeType::_1x2, BlockColor::RED);
  FillRow(*grid, 1, BlockColor::RED, 0);
  Pass();
  // Two rows in one pass take the tutorial two steps on, from DONE past the first line to the
  // second.
  EXPECT_EQ(game->tutorial_state, TutorialState::CLEARED_2_LINES);
  const auto& events = Corvix::Analytics::VantrelAnalytics::Instance().recorded;
  // Each row sends its own event even when both go at once. ASSERT stops here on a wrong size,
  // because the lines below index into the list.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "Cleared_1st_Line");
  EXPECT_EQ(events[1].name, "Cleared_2nd_Line");
  EXPECT_EQ(events[1].parameters->at("Sessions"), "1");
}

TEST_F(ClearTest, GrayBlockLandingSplitsWhatItLandsOn) {
  Place(*grid, 2, 0, ShapeType::_3x1, BlockColor::RED);  // cols 1-3
  Place(*grid, 2, 2, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY);
  check_every_step = true;
  grid->UpdateMoveStates();
  // The fall is started by hand: state, timer and step are set as one, and Step then runs the grid
  // until it leaves FALLING. The bound of 200 keeps a fall that never ends from hanging the test.
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;
  for (int f = 0; f < 200 && grid->state == GridState::FALLING; f++) Step();
  for (int c = 1; c <= 3; c++) {
    ASSERT_TRUE(grid->didovi[c][0].alive) << c;
    // The gray block covers columns 2 and 3 only. Column 1 is split too, because the bar breaks as
    // a whole.
    EXPECT_EQ(grid->didovi[c][0].shape_type, ShapeType::_1x1) << c;
  }
}

}  // namespace
}  // namespace didovi::test

namespace didovi::test {
namespace {

// What a cleared row shows, by its kind: a single-colour row shakes the camera
// hard (a gray explosion of 0.4 and a boss shake), a mixed row lightly (0.3),
// the game-over sweep barely (0.1) and draws a gradient line across the row.
TEST_F(ClearTest, RowEffectsByKind) {
  enum Kind { SINGLE_COLOUR, MIXED, GAME_OVER };
  struct Case {
    Kind kind;
    float gray;
    bool boss, line;
  } cases[] = {{SINGLE_COLOUR, 0.4f, true, false}, {MIXED, 0.3f, false, false}, {GAME_OVER, 0.1f, false, true}};
  float scale = 1;
  for (const Case& c : cases) {
    SetUp();
    FillRow(*grid, 0, BlockColor::RED, c.kind == MIXED ? 3 : -1);
    if (c.kind == MIXED) Place(*grid, 3, 0, ShapeType::_1x1, BlockColor::BLUE);
    grid->UpdateCellStates(false);
    if (c.kind == GAME_OVER) {
      // Starts the sweep just above row 14, so that no row is skipped.
      grid->game_over_destroy_row = 15;
      grid->GameOverAnim(2.0f);  // every row goes
    } else {
      Pass();
    }
    std::vector<float> gray;
    bool boss = false;
    const QCamera& cam = *game->camera;
    for (int i = 0; i < QCamera::MAX_ACTIVE_SHAKES; i++) {
      // Slots of finished shakes keep their old type and strength, so only active ones count.
      if (!cam.shake_active[i]) continue;
      if (cam.shake_type[i] == CameraShakeType::GRAY_EXPLOSION) gray.push_back(cam.shake_strength[i]);
      boss |= cam.shake_type[i] == CameraShakeType::BOSS_DIE;
    }
    // gray[0] is read next, which needs at least one entry.
    ASSERT_FALSE(gray.empty()) << c.kind;
    // The camera scales every strength by one factor of its own.
    if (c.kind == SINGLE_COLOUR) scale = gray[0] / c.gray;
    for (float s : gray) EXPECT_NEAR(s, c.gray * scale, 1e-5f) << c.kind;
    EXPECT_EQ(boss, c.boss) << c.kind;
    int lines = 0;
    // Row r is drawn at (7 - r) * GRID_SZ, so row 0 is at 7 * GRID_SZ. The height test leaves out
    // lines drawn for the other rows.
    for (const ParticleStruct& p : game->pm_back->particle)
      lines += p.alive && p.tex_index == GRADIENT_LR && p.position.y == (7 - 0) * QGame::GRID_SZ;
    EXPECT_EQ(lines, c.line ? 1 : 0) << c.kind;
  }
}

}  // namespace
}  // namespace didovi::test

namespace didovi::test {
namespace {

// Letting go of a held gray block splits the blocks right under it; a held
// block of any other kind, or a gray block not held, splits nothing.
TEST_F(ClearTest, ReleasedGrayBlockSplitsWhatItStandsOn) {
  struct Case {
    BlockType bt;
    bool held, splits;
  } cases[] = {{BlockType::GRAY, true, true},
               {BlockType::NORMAL, true, false},
               {BlockType::LOCKED, true, false},
               {BlockType::GRAY, false, false}};
  for (const Case& c : cases) {
    SetUp();
    Place(*grid, 2, 0, ShapeType::_2x1, BlockColor::RED);
    // This bar covers columns 4 to 6, right beside the top block's columns 2 and 3, so it shows
    // that only blocks underneath are split.
    Place(*grid, 5, 0, ShapeType::_3x1, BlockColor::BLUE);
    Block& top = Place(*grid, 2, 1, ShapeType::_2x2, c.bt == BlockType::GRAY ? BlockColor::NONE : BlockColor::BLUE,
                       c.bt);
    grid->UpdateCellStates(false);
    // The hold is set directly on the block, without a touch, so kind and hold can be combined
    // freely.
    top.highlight = c.held;
    grid->MaybeShatter();
    EXPECT_EQ(grid->didovi[2][0].shape_type, c.splits ? ShapeType::_1x1 : ShapeType::_2x1) << int(c.bt);
    // While the bar is whole, its only live block is the anchor at (2,0). A live block at (3,0)
    // therefore means that it was split.
    EXPECT_EQ(grid->didovi[3][0].alive, c.splits) << int(c.bt);
    EXPECT_EQ(grid->didovi[5][0].shape_type, ShapeType::_3x1) << "not under it";
    EXPECT_EQ(CheckCells(*grid), "");
  }
}

}  // namespace
}  // namespace didovi::test
