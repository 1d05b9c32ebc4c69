// Spawning: the patterns of each difficulty, drawn from a scripted source that
// throws when a draw was not expected, and what is owed at each spawn.
#include <tuple>
#include <vector>

#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

using Piece = std::tuple<int, int, ShapeType, BlockColor, BlockType>;

// Columns are the outer loop, so the list comes out sorted by column and then row, the order an
// expected list has to keep for the whole-vector comparison to match. A piece is listed once, at
// its own slot, however many cells it covers.
std::vector<Piece> Pieces(const Grid& g) {
  std::vector<Piece> out;
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) {
      const Block& b = g.didovi[c][r];
      if (b.alive) out.emplace_back(c, r, b.shape_type, b.color, b.type);
    }
  return out;
}

// One scripted spawn on an empty board: the draws fed in, and the pieces and gray count they have
// to produce.
struct SpawnCase {
  const char* name;
  int difficulty;
  // Counts down by one per spawn (5 becomes 4). When it runs out, as from 1, a gray block is
  // placed and a newly drawn count, 22 in the last case, takes over.
  int gray_count;
  // The first value picks the pattern. A straight then takes three: kind, colour and place, the
  // place counted from 0 over the free positions. In the first case 2, 0, 5 is an upright blue
  // _1x2; columns 0 and 1 are already taken, so place 5 of columns 2 to 7 is column 7.
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<Piece> expected;  // in slot order (column, then row)
  int gray_count_after;
};

class SpawnTest : public CoreTest {};

TEST_F(SpawnTest, PatternsPerDifficulty) {
  constexpr auto N = BlockType::NORMAL;
  constexpr auto R = BlockColor::RED;
  constexpr auto B = BlockColor::BLUE;
  const SpawnCase cases[] = {
      {"difficulty 0, pattern 3: two straights, then an extra on a low stack",
       0, 5,
       {3, /*straight*/ 0, 1, 0, /*straight*/ 2, 0, 5, /*extra*/ 4, 1, 3},
       {},
       {{0, 14, ShapeType::_2x1, R, N}, {3, 14, ShapeType::_3x1, R, N}, {7, 13, ShapeType::_1x2, B, N}},
       4},
      {"difficulty 1, pattern 4: two L pieces, then an extra straight",
       1, 10,
       {4, /*L*/ 0, 1, 0, /*L*/ 3, 0, 4, /*extra*/ 6, 0, 1},
       {0.9f, 0.5f},
       {{1, 14, ShapeType::_L1_BL, R, N}, {2, 14, ShapeType::_2x1, B, N}, {6, 13, ShapeType::_L4_TR, B, N}},
       9},
      {"difficulty 2, pattern 2: a gray block on its count, two straights, an extra",
       2, 1,
       {2, /*gray*/ 3, /*new count*/ 22, /*straight*/ 0, 0, 0, /*straight*/ 1, 1, 1, /*extra*/ 5, 3, 0, 0},
       {},
       {{0, 14, ShapeType::_2x1, B, N},
        {2, 13, ShapeType::_1x2, B, N},
        {3, 13, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY},
        {6, 14, ShapeType::_2x1, R, N}},
       22},
  };
  for (const SpawnCase& c : cases) {
    // The cases share one test body, so the fixture is set up again to give each an empty board
    // and fresh counters.
    SetUp();
    game->difficulty = c.difficulty;
    grid->gray_count = c.gray_count;
    ScriptedRandom script;
    script.ints.assign(c.ints.begin(), c.ints.end());
    script.floats.assign(c.floats.begin(), c.floats.end());
    engine::Random::SetSource(&script);
    // A draw beyond the script throws here, and the check for leftovers below catches a draw too
    // few. Together they pin the exact number of draws, so adding or dropping one in the spawn
    // code fails this test even if the pieces look right.
    ASSERT_NO_THROW(grid->CreateNewDidovi(c.difficulty)) << c.name;
    engine::Random::SetSource(nullptr);
    EXPECT_EQ(Pieces(*grid), c.expected) << c.name;
    EXPECT_TRUE(script.ints.empty() && script.floats.empty()) << c.name << ": draws left over";
    EXPECT_EQ(grid->gray_count, c.gray_count_after) << c.name;
    EXPECT_EQ(grid->prev_drop_idx, c.ints[0]) << c.name;
    for (auto& [col, row, st, bc, bt] : c.expected) EXPECT_TRUE(grid->didovi[col][row].just_spawned) << c.name;
    EXPECT_EQ(CheckCells(*grid), "") << c.name;
  }
}

TEST_F(SpawnTest, EasyPatternsAreNotRepeated) {
  grid->prev_drop_idx = 1;
  ScriptedRandom script;
  // Eleven values: the refused pattern, the accepted one, and three pieces of three draws each.
  script.ints = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 1 repeats: drawn again, 3; then two straights and an extra
  engine::Random::SetSource(&script);
  grid->CreateNewDidovi(0);
  // The source is a pointer to the local script, so it is cleared before the script goes out of
  // scope.
  engine::Random::SetSource(nullptr);
  EXPECT_EQ(grid->prev_drop_idx, 3);
}

TEST_F(SpawnTest, ColourLineStepPlacesTwoRedStraightsOnly) {
  game->tutorial_state = TutorialState::COLOR_LINE;
  // A gray block, a breaker and a tower are all owed here. The step has to ignore them and leave
  // the breaker and gray counts as they were.
  grid->gray_count = 0;
  grid->breaker_count = 1;
  grid->buster_count = 1;
  // No script is set, so the checks below have to hold for whatever values are drawn.
  grid->CreateNewDidovi(0);
  const auto pieces = Pieces(*grid);
  EXPECT_EQ(pieces.size(), 2u);
  for (auto& [col, row, st, bc, bt] : pieces) {
    EXPECT_EQ(bc, BlockColor::RED);
    EXPECT_EQ(bt, BlockType::NORMAL);
  }
  EXPECT_EQ(grid->breaker_count, 1);
  EXPECT_EQ(grid->gray_count, 0);
}

TEST_F(SpawnTest, OwedBreakerComesBeforeATower) {
  // The owed colours form a queue with breaker_count entries. Serving one takes the colour at
  // index 0 and shifts the rest down, so blue moves from index 1 to 0.
  grid->breaker_count = 2;
  grid->breaker_colors[0] = BlockColor::RED;
  grid->breaker_colors[1] = BlockColor::BLUE;
  grid->buster_count = 1;
  grid->CreateNewDidovi(1);
  int breakers = 0;
  for (auto& [col, row, st, bc, bt] : Pieces(*grid))
    if (bt == BlockType::BREAKER) {
      breakers++;
      EXPECT_EQ(bc, BlockColor::RED) << "first in, first out";
    }
  EXPECT_EQ(breakers, 1);
  EXPECT_EQ(grid->breaker_count, 1);
  EXPECT_EQ(grid->breaker_colors[0], BlockColor::BLUE);
  EXPECT_EQ(grid->buster_count, 1) << "the tower stays owed";
}

TEST_F(SpawnTest, TowerTakesAnUprightStraightWithRoomBelow) {
  // The _1x2 covers rows 13 and 14. As a tower it keeps its slot and grows down into row 12, which
  // is why that cell must be free and is occupied afterwards.
  Place(*grid, 0, 13, ShapeType::_1x2, BlockColor::BLUE);  // column 0 is tried first
  grid->didovi[0][13].just_spawned = true;
  grid->buster_count = 1;
  EXPECT_TRUE(grid->AddBusterMaybe());
  EXPECT_EQ(grid->didovi[0][13].type, BlockType::BUSTER);
  EXPECT_EQ(grid->didovi[0][13].shape_type, ShapeType::_1x3);
  EXPECT_EQ(grid->cells[0][12], CellState::OCCUPIED);
  EXPECT_EQ(grid->buster_count, 0);

  SetUp();
  Place(*grid, 7, 13, ShapeType::_1x2, BlockColor::BLUE);
  Place(*grid, 7, 12, ShapeType::_1x1, BlockColor::RED);
  grid->buster_count = 1;
  EXPECT_FALSE(grid->AddBusterMaybe()) << "row 12 under it is taken";
  EXPECT_EQ(grid->buster_count, 1);
}

TEST_F(SpawnTest, OwedGrayBlockWaitsForRoom) {
  // Row 13 taken in every other column: no 2 x 2 fits anywhere.
  for (int c = 0; c < 8; c += 2) Place(*grid, c, 13, ShapeType::_1x1, BlockColor::RED);
  // Zero means a gray block is due. A failed attempt leaves it at zero, so the debt is not lost.
  grid->gray_count = 0;
  const int before = grid->CountAlive();
  EXPECT_FALSE(grid->AddGrayBlockMaybe());
  EXPECT_EQ(grid->CountAlive(), before) << "no substitute piece either";
  EXPECT_EQ(grid->gray_count, 0) << "still owed";
  // The gray block's tutorial flag is set by a placement, not by an attempt that found no room.
  EXPECT_FALSE(game->tut_shown[static_cast<int>(TutType::GRAY)]);

  SetUp();
  grid->gray_count = 0;
  EXPECT_TRUE(grid->AddGrayBlockMaybe());
  EXPECT_TRUE(game->tut_shown[static_cast<int>(TutType::GRAY)]);
}

TEST_F(SpawnTest, FullTopRowsTakeNothing) {
  // Rows 13 and 14 are where new pieces enter, so filling both leaves no place for a piece of any
  // shape.
  for (int r = 13; r <= 14; r++) FillRow(*grid, r, BlockColor::BLUE);
  const int before = grid->CountAlive();
  for (int d = 0; d < 3; d++) EXPECT_NO_THROW(grid->CreateNewDidovi(d));
  EXPECT_EQ(grid->CountAlive(), before);
}

TEST_F(SpawnTest, LWithoutRoomBecomesAStraight) {
  // Only single cells are free in row 14; row 13 is full.
  FillRow(*grid, 13, BlockColor::BLUE);
  // Columns 1, 3, 5 and 7 stay free, so the last draw, place 1, means column 3. The two attempts
  // without room draw no place: 2 + 2 + 3 values make the seven in the script.
  for (int c = 0; c < 8; c += 2) Place(*grid, c, 14, ShapeType::_1x1, BlockColor::RED);
  ScriptedRandom script;
  // L shape 0, colour, pick none (no room) -> straight: a = 4 (_3x1) -> no room ->
  // straight again: a = 5 (_3x1, now a _1x1 because the 3 allowance is used) -> pick 1.
  script.ints = {0, 0, 4, 1, 5, 0, 1};
  script.RepeatFloat(0.9f, 1);
  engine::Random::SetSource(&script);
  grid->AddRandomBlockL();
  engine::Random::SetSource(nullptr);
  EXPECT_TRUE(script.ints.empty());
  EXPECT_TRUE(grid->didovi[3][14].alive);
  EXPECT_EQ(grid->didovi[3][14].shape_type, ShapeType::_1x1);
}

TEST_F(SpawnTest, LockedStraightsTakeFromTheOwedCount) {
  grid->locked_count = 1;
  ScriptedRandom script;
  script.ints = {0, 1, 0};  // _2x1, red, first place
  engine::Random::SetSource(&script);
  grid->AddRandomDidovItraight(true);
  engine::Random::SetSource(nullptr);
  EXPECT_EQ(grid->didovi[0][14].type, BlockType::LOCKED);
  EXPECT_EQ(grid->locked_count, 0);
}

// A lying triple takes a locked piece owed: always from difficulty 2 on, at
// difficulty 1 when a random value is above one half, never at difficulty 0
// (which draws no value for it).
TEST_F(SpawnTest, LockedTriplesByDifficulty) {
  struct Case {
    int difficulty;
    // Left empty when no draw may happen: the script then has no float to give, and asking for one
    // throws. The 0.5 case shows that the comparison is strict.
    std::vector<float> value;  // the draw that decides, when one is made
    bool locked;
  } cases[] = {{0, {}, false}, {1, {0.45f}, false}, {1, {0.5f}, false}, {1, {0.55f}, true}, {2, {}, true}};
  for (const Case& c : cases) {
    for (auto& column : grid->didovi)
      for (Block& b : column) b.alive = false;
    // The cell states have to follow the blocks just removed. Otherwise the cells of the previous
    // case's triple would still count as taken and the first place would no longer be (1, 14).
    grid->UpdateCellStates(false);
    game->difficulty = c.difficulty;
    grid->locked_count = 1;
    // Renewed for each case, because once this allowance is used up a _3x1 comes out as a _1x1.
    grid->three_count_max = 1;
    ScriptedRandom script;
    // A _3x1 has its slot at its middle cell, so the leftmost one, over columns 0 to 2, is found
    // in column 1.
    script.ints = {4, 1, 0};  // a _3x1, red, the first place: (1, 14)
    script.floats.assign(c.value.begin(), c.value.end());
    {
      RandomGuard guard(&script);
      grid->AddRandomDidovItraight(true);
    }
    const Block& b = grid->didovi[1][14];
    ASSERT_TRUE(b.alive && b.shape_type == ShapeType::_3x1) << c.difficulty;
    EXPECT_EQ(b.type == BlockType::LOCKED, c.locked) << c.difficulty << " " << (c.value.empty() ? -1 : c.value[0]);
    EXPECT_EQ(grid->locked_count, c.locked ? 0 : 1) << c.difficulty;
  }
}

TEST_F(SpawnTest, InitialBoardSettlesOnTheFloor) {
  grid->InitGrid();
  game->no_particles_effects = true;
  grid->AddInitialDidovi();
  EXPECT_EQ(CheckCells(*grid), "");
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) {
      const Block& b = grid->didovi[c][r];
      if (!b.alive) continue;
      EXPECT_FALSE(b.just_spawned);
      // The starting fade depends on the row: a block in row 2 begins at -0.4, plus two frame
      // times. Higher rows start further below zero.
      EXPECT_NEAR(b.create_fade, -0.2f * r + 2 * QGame::FRAMETIME_ACTUAL, 1e-5f) << "then one prev-cells rise";
      // Rows 13 and 14 are the entry rows, which a settled starting board leaves empty.
      EXPECT_LT(r, 13) << "settled";
    }
}

}  // namespace
}  // namespace didovi::test
