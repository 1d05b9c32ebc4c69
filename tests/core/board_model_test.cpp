// Board model: shapes, a new game, copying and cell bookkeeping.
#include <set>
#include <utility>

#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

// Checks the data the board's rules rest on: the 3x3 masks CreateShape builds, the state InitGrid
// leaves, and the cell table derived from the masks. Tests on single blocks construct them with a
// null grid, while the rest use the grid and game of the fixture. A block's mask and the grid's
// cell table are separate, so a test that edits a mask calls UpdateCellStates before it reads
// cells or highest_row.
struct ShapeCase {
  ShapeType st;
  // Offsets from the anchor as (column, row), with rows growing upwards.
  std::set<std::pair<int, int>> cells;
  // x_offset is 1 when the shape reaches only to the right of its anchor, -1 when only to the
  // left, and 0 when it is centred or one column wide.
  int width, x_offset;
};

TEST(ShapeTable, MasksWidthsAndOffsets) {
  const ShapeCase cases[] = {
      {ShapeType::_1x1, {{0, 0}}, 1, 0},
      {ShapeType::_2x1, {{0, 0}, {1, 0}}, 2, 1},
      {ShapeType::_3x1, {{-1, 0}, {0, 0}, {1, 0}}, 3, 0},
      {ShapeType::_1x2, {{0, 0}, {0, 1}}, 1, 0},
      {ShapeType::_1x3, {{0, -1}, {0, 0}, {0, 1}}, 1, 0},
      {ShapeType::_2x2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 1},
      {ShapeType::_L1_BL, {{0, 0}, {0, -1}, {-1, 0}}, 2, -1},
      {ShapeType::_L2_BR, {{0, 0}, {1, 0}, {0, -1}}, 2, 1},
      {ShapeType::_L3_TL, {{0, 0}, {0, 1}, {-1, 0}}, 2, -1},
      {ShapeType::_L4_TR, {{0, 0}, {1, 0}, {0, 1}}, 2, 1},
  };
  for (const ShapeCase& c : cases) {
    Block b(nullptr, 3, 5);
    // This bit is offset (-1, -1), which no shape in the table uses, so a leftover would fail
    // every case.
    b.shape[0][0] = true;  // CreateShape clears what was there
    b.CreateShape(c.st);
    std::set<std::pair<int, int>> got;
    // Index 1 is the anchor's, so shape[2][1] turns into offset (1, 0).
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        if (b.shape[i][j]) got.insert({i - 1, j - 1});
    EXPECT_EQ(got, c.cells) << "shape " << static_cast<int>(c.st);
    EXPECT_EQ(b.width, c.width) << "shape " << static_cast<int>(c.st);
    EXPECT_EQ(b.x_offset, c.x_offset) << "shape " << static_cast<int>(c.st);
    EXPECT_EQ(b.GetWidth(), c.width);
    EXPECT_EQ(b.GetXOffset(), c.x_offset);
    for (auto [dc, dr] : c.cells) EXPECT_TRUE(b.OccupiesCell(3 + dc, 5 + dr));
  }
}

TEST_F(CoreTest, InitGridStartsAnEmptyBoardWithDrawnCounters) {
  Place(*grid, 2, 0, ShapeType::_2x2, BlockColor::RED);
  game->sub_difficulty = 4;
  game->difficulty = 0;
  ScriptedRandom script;
  // The values are taken in this order. The drawn 24 ends up as a gray_count of 34, ten higher,
  // while 17 is used as drawn.
  script.ints = {24, 17};  // gray count 20..sub+25, then locked rows 15..19
  engine::Random::SetSource(&script);
  grid->locked_count = 3;
  grid->InitGrid();
  // The script lives on this test's stack, so the source must be taken back before it goes out of
  // scope.
  engine::Random::SetSource(nullptr);
  EXPECT_EQ(grid->state, GridState::SPAWN);
  EXPECT_FLOAT_EQ(grid->state_timer, 0.7f);
  EXPECT_EQ(grid->gray_count, 34);
  EXPECT_EQ(grid->locked_row_countdown, 17);
  EXPECT_EQ(grid->buster_countdown, 3);
  EXPECT_EQ(grid->locked_count, 3) << "kept from the previous game";
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) {
      EXPECT_FALSE(grid->didovi[c][r].alive);
      EXPECT_EQ(grid->cells[c][r], CellState::EMPTY);
      EXPECT_EQ(grid->prev_cells[c][r], CellState::EMPTY);
    }
  EXPECT_TRUE(script.ints.empty());
}

TEST_F(CoreTest, InitGridGrayCountRange) {
  game->sub_difficulty = 2;
  // With sub_difficulty 2 the draw runs from 20 to 27, and the added ten gives 30 to 37.
  for (int i = 0; i < 200; i++) {
    grid->InitGrid();
    EXPECT_GE(grid->gray_count, 30);
    EXPECT_LE(grid->gray_count, 37);
  }
}

TEST(BlockCopy, MovesTheBlockButNotTheSlotState) {
  Block src(nullptr, 1, 1), dst(nullptr, 1, 0);
  src.alive = true;
  src.CreateShape(ShapeType::_L2_BR);
  src.type = BlockType::LOCKED;
  src.color = BlockColor::RED;
  src.highlight = src.triggered = src.must_destroy = src.can_move = true;
  src.just_spawned = src.hint_block = true;
  src.landing_glow = 2.5f;
  src.outline_boost = 0.7f;
  src.create_fade = 0.9f;
  src.negated = src.dropping = src.play_shatter_anim = true;
  // Differs from the source's 0.9, so an overwritten fade would show.
  dst.create_fade = 0.25f;
  dst.Copy(src);
  EXPECT_TRUE(dst.alive);
  EXPECT_EQ(dst.type, BlockType::LOCKED);
  EXPECT_EQ(dst.color, BlockColor::RED);
  EXPECT_EQ(dst.shape_type, ShapeType::_L2_BR);
  EXPECT_TRUE(dst.shape[2][1] && dst.shape[1][0] && dst.shape[1][1]);
  EXPECT_TRUE(dst.highlight && dst.triggered && dst.must_destroy && dst.can_move);
  EXPECT_EQ(dst.width, 2);
  EXPECT_EQ(dst.x_offset, 1);
  EXPECT_FLOAT_EQ(dst.landing_glow, 2.5f);
  EXPECT_FLOAT_EQ(dst.outline_boost, 0.7f);
  EXPECT_FALSE(dst.just_spawned) << "a moved piece can be taken";
  EXPECT_FALSE(dst.hint_block);
  EXPECT_FLOAT_EQ(dst.create_fade, 0.25f) << "the fade belongs to the slot";
  EXPECT_FALSE(dst.negated || dst.dropping || dst.play_shatter_anim);
  // The row is part of the slot's identity: the source sat in row 1, the target stays in row 0.
  EXPECT_EQ(dst.row, 0);
}

TEST_F(CoreTest, CellStatesFollowTheMaskNotTheShapeType) {
  Block& b = Place(*grid, 3, 4, ShapeType::_2x2, BlockColor::BLUE);
  b.shape[1][1] = false;  // the anchor cell was cleared
  grid->UpdateCellStates(false);
  EXPECT_EQ(grid->cells[3][4], CellState::EMPTY);
  EXPECT_EQ(grid->cells[4][4], CellState::OCCUPIED);
  EXPECT_EQ(grid->cells[3][5], CellState::OCCUPIED);
  EXPECT_EQ(grid->cells[4][5], CellState::OCCUPIED);
  EXPECT_EQ(grid->highest_row, 5);
  EXPECT_EQ(CheckCells(*grid), "");
}

TEST_F(CoreTest, FadeAwayNeverGoesBelowZero) {
  Block& b = Place(*grid, 0, 14, ShapeType::_1x1, BlockColor::RED);
  // Ten steps give the fade time to run out, and the exact comparison with 0 needs a clamp rather
  // than a small remainder.
  b.create_fade = 0.05f;
  for (int i = 0; i < 10; i++) grid->FadeAwayGrid();
  EXPECT_EQ(b.create_fade, 0.0f);
}

// Columns run 0 to 7 and rows 0 to 14, so 8 and 15 are the first values outside.
TEST_F(CoreTest, SpaceEmptyOutsideTheBoardIsFalse) {
  EXPECT_TRUE(grid->SpaceEmpty(0, 0));
  EXPECT_FALSE(grid->SpaceEmpty(-1, 0));
  EXPECT_FALSE(grid->SpaceEmpty(8, 0));
  EXPECT_FALSE(grid->SpaceEmpty(0, 15));
  EXPECT_FALSE(grid->SpaceEmpty(0, -1));
}

}  // namespace
}  // namespace didovi::test
