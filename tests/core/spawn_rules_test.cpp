// Spawn rules at their edges: the repeat-avoiding pattern rolls, the stack
// heights at which a pattern or the extra piece changes, the split-L chance,
// and the locked pieces owed by cleared rows. Every draw is scripted; the
// strict source fails on a draw the rule should not make, so a branch taken
// the wrong way shows as a draw too many or too few.
#include <algorithm>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

constexpr auto B = BlockColor::BLUE;

// The draws of one piece of a pattern when rows 13 and 14 are full: a straight
// draws its shape (0: a 2 x 1) and colour and finds no room; an L draws its
// shape, colour and split chance (0.9: not split), finds no room and becomes a
// straight.
void ScriptStraight(ScriptedRandom& s) { s.ints.insert(s.ints.end(), {0, 0}); }
void ScriptL(ScriptedRandom& s) {
  s.ints.insert(s.ints.end(), {0, 0});
  s.floats.push_back(0.9f);
  ScriptStraight(s);
}

// The pieces of each pattern with a full top (Straight 'S', L 'L'; a gray
// slot falls back to its other piece, the gray count not being due).
std::string PatternPieces(int difficulty, int a) {
  static const char* d0[] = {"SS", "SS", "SS", "SS", "SS"};  // stack at 14: straights
  static const char* d1[] = {"LS", "LS", "SSS", "SSS", "LS", "LS"};
  static const char* d2[] = {"LLS", "LSS", "SSS", "SLS"};
  return difficulty == 0 ? d0[a] : difficulty == 1 ? d1[a] : d2[a];
}

void ScriptPieces(ScriptedRandom& s, const std::string& pieces) {
  for (char p : pieces) p == 'L' ? ScriptL(s) : ScriptStraight(s);
}

class SpawnRulesTest : public CoreTest {
 protected:
  void FullTop() {
    FillRow(*grid, 13, B);
    FillRow(*grid, 14, B);
    grid->UpdateCellStates(false);
    grid->gray_count = 10;  // no gray block due
    grid->split_block = 0.05f;
  }
  // A column of single cells in column 7 up to row h, so the stack's top is h.
  void StackTo(int h) {
    for (int r = 0; r <= h; r++) Place(*grid, 7, r, ShapeType::_1x1, B);
    grid->UpdateCellStates(false);
    grid->gray_count = 10;
    grid->split_block = 0.05f;
  }
  // Shapes placed in rows 13 and 14 (the stack's column left out), sorted.
  std::vector<ShapeType> TopShapes() const {
    std::vector<ShapeType> out;
    for (int c = 0; c < 7; c++)
      for (int r = 12; r < 15; r++)
        if (grid->didovi[c][r].alive) out.push_back(grid->didovi[c][r].shape_type);
    std::sort(out.begin(), out.end());
    return out;
  }
};

// ---- Pattern rolls ----

TEST_F(SpawnRulesTest, RepeatedPatternsAreRolledAgainByDifficulty) {
  const struct {
    int difficulty, prev, sub;
    std::vector<int> rolls;  // pattern draw, then the roll against the sub-difficulty, then the redraw
    int a;
  } cases[] = {
      {0, 0, 0, {0, 3}, 3},      // 0 and 1 are not repeated
      {0, 1, 0, {1, 0}, 0},
      {0, 2, 0, {2}, 2},         // 2 may repeat
      {1, 4, 0, {4, 1}, 1},      // 4 and 5 are not repeated
      {1, 5, 0, {5, 5}, 5},      // the redraw stands even if it repeats
      {1, 3, 0, {3}, 3},
      {2, 0, 3, {0, 2}, 0},      // 3 > 2: the repeat stays, no redraw
      {2, 0, 3, {0, 3, 2}, 2},   // 3 > 3 fails: drawn again
      {2, 0, 0, {0, 0, 1}, 1},
      {2, 0, 10, {0, 9}, 0},
      {2, 0, 10, {0, 10, 3}, 3},  // the roll reaches 10
      {2, 1, 10, {1}, 1},         // only 0 is rolled against
      {2, 2, 0, {0}, 0},          // no repeat, no roll
  };
  for (const auto& c : cases) {
    SetUp();
    FullTop();
    game->difficulty = c.difficulty;
    game->sub_difficulty = c.sub;
    grid->prev_drop_idx = c.prev;
    ScriptedRandom script;
    script.ints.assign(c.rolls.begin(), c.rolls.end());
    ScriptPieces(script, PatternPieces(c.difficulty, c.a));
    {
      RandomGuard guard(&script);
      grid->CreateNewDidovi(c.difficulty);
    }
    const std::string pattern = "i 0 " + std::to_string(c.difficulty == 0 ? 5 : c.difficulty == 1 ? 6 : 4);
    ASSERT_GE(script.log.size(), c.rolls.size());
    EXPECT_EQ(script.log[0], pattern) << c.difficulty << " prev " << c.prev;
    if (c.difficulty == 2 && c.rolls.size() > 1) { EXPECT_EQ(script.log[1], "i 0 11") << "the roll is 0 to 10"; }
    if (c.rolls.size() == 3 || (c.difficulty < 2 && c.rolls.size() == 2)) {
      EXPECT_EQ(script.log[c.rolls.size() - 1], pattern) << "the redraw has the same range";
    }
    EXPECT_EQ(grid->prev_drop_idx, c.a) << c.difficulty << " prev " << c.prev << " sub " << c.sub;
    EXPECT_EQ(grid->gray_count, 9);
  }
}

// ---- Stack heights in the patterns and the extra piece ----

TEST_F(SpawnRulesTest, PatternPiecesChangeAtTheirStackHeights) {
  // Picks are always the first free place; an L is drawn as an _L3_TL.
  constexpr auto L = ShapeType::_L3_TL, S = ShapeType::_2x1;
  const struct {
    int difficulty, a, h;
    bool easy;
    const char* pieces;
    std::vector<ShapeType> shapes;
  } cases[] = {
      {0, 0, 9, false, "LS", {S, L}},  // an L below 10
      {0, 1, 10, false, "SS", {S, S}},
      {0, 2, 11, false, "LS", {S, L}},  // an L below 12 unless easy
      {0, 2, 11, true, "SS", {S, S}},
      {0, 2, 12, false, "SS", {S, S}},
      {1, 4, 12, false, "LL", {L, L}},  // the second piece: an L below 13
      {1, 4, 13, false, "LS", {S, L}},
      {1, 5, 12, false, "LSS", {S, S, L}},  // a third piece up to 12
      {1, 5, 13, false, "LS", {S, L}},
  };
  for (const auto& c : cases) {
    SetUp();
    StackTo(c.h);
    game->difficulty = c.difficulty;
    game->easy_mode = c.easy;
    grid->prev_drop_idx = -1;
    ScriptedRandom script;
    script.ints.push_back(c.a);
    for (const char* p = c.pieces; *p; p++) {
      if (*p == 'L') {
        script.ints.insert(script.ints.end(), {2, 0, 0});  // _L3_TL, blue, first place
        script.floats.push_back(0.9f);                      // not split
      } else {
        script.ints.insert(script.ints.end(), {0, 0, 0});  // _2x1, blue, first place
      }
    }
    {
      RandomGuard guard(&script);
      grid->CreateNewDidovi(c.difficulty);
    }
    EXPECT_EQ(TopShapes(), c.shapes) << "difficulty " << c.difficulty << " a " << c.a << " h " << c.h;
    EXPECT_EQ(CheckCells(*grid), "");
  }
}

TEST_F(SpawnRulesTest, ExtraPieceByStackHeight) {
  const struct {
    int difficulty, sub, h;
    std::vector<float> values;  // the chance drawn, if any
    int roll;                   // difficulty 2: the roll for a three-wide piece (-1: none)
    bool extra;
    int three_count_max;  // after, at difficulty 2
  } cases[] = {
      {0, 0, 0, {}, -1, true, 0},
      {0, 0, 1, {0.59f}, -1, false, 0},  // needs more than 0.6
      {0, 0, 1, {0.61f}, -1, true, 0},
      {0, 0, 2, {0.69f}, -1, false, 0},  // more than 0.7
      {0, 0, 2, {0.71f}, -1, true, 0},
      {0, 0, 3, {}, -1, false, 0},
      {1, 0, 1, {}, -1, true, 0},
      {1, 0, 2, {0.49f}, -1, false, 0},  // more than 0.5
      {1, 0, 2, {0.51f}, -1, true, 0},
      {1, 0, 3, {0.59f}, -1, false, 0},
      {1, 0, 3, {0.61f}, -1, true, 0},
      {1, 0, 4, {}, -1, false, 0},
      {2, 0, 2, {}, 0, true, 0},         // low: no chance drawn; 0 - 0 < 0 fails
      {2, 0, 3, {0.49f}, -1, false, 0},  // from s/2 + 3: more than 0.1 h + 0.2 - 0.05 s
      {2, 0, 4, {0.61f}, 0, true, 1},    // 0 - 4/4 < 0
      {2, 0, 5, {}, -1, false, 0},       // from (s + 1)/2 + 5: none
      {2, 4, 4, {}, 4, true, 1},         // 4 - 4/4 < 4
      {2, 4, 4, {}, 5, true, 0},
      {2, 4, 5, {0.49f}, -1, false, 0},  // 0.5 + 0.2 - 0.2
      {2, 4, 5, {0.51f}, 14, true, 0},
      {2, 4, 6, {0.61f}, 0, true, 1},
      {2, 4, 7, {}, -1, false, 0},
      {2, 3, 6, {0.66f}, 0, true, 1},  // an odd s: none only from (3 + 1)/2 + 5 = 7
      {2, 3, 7, {}, -1, false, 0},
      {2, 10, 8, {0.49f}, -1, false, 0},  // 0.8 + 0.2 - 0.5
      {2, 10, 8, {0.51f}, 12, true, 0},   // 12 - 8/4 < 10 fails
      {2, 10, 10, {}, -1, false, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    StackTo(c.h);
    game->difficulty = c.difficulty;
    game->sub_difficulty = c.sub;
    grid->three_count_max = 7;  // set by the difficulty-2 roll only
    ScriptedRandom script;
    script.floats.assign(c.values.begin(), c.values.end());
    if (c.roll >= 0) script.ints.push_back(c.roll);
    if (c.extra) script.ints.insert(script.ints.end(), {0, 0, 0});  // _2x1, blue, first place
    {
      RandomGuard guard(&script);
      grid->MaybeAddExtraBlock();
    }
    const std::string name = "difficulty " + std::to_string(c.difficulty) + " sub " + std::to_string(c.sub) +
                             " h " + std::to_string(c.h);
    EXPECT_EQ(TopShapes().size(), c.extra ? 1u : 0u) << name;
    if (c.difficulty == 2 && c.roll >= 0) {
      ASSERT_GT(script.log.size(), c.values.size()) << name;
      EXPECT_EQ(script.log[c.values.size()], "i 0 15") << name << ": the roll is 0 to 14";
      EXPECT_EQ(grid->three_count_max, c.three_count_max) << name;
    }
  }
}

// ---- Split L pieces ----

TEST_F(SpawnRulesTest, SplitChanceGrowsOnAHighStackAndResets) {
  const struct {
    int difficulty, h;
    float split_before, v;
    float split_after;
  } cases[] = {
      {0, 4, 0.2f, 0.5f, 0.05f},  // up to 2 d + 4 the chance resets
      {0, 5, 0.2f, 0.5f, 0.36f},  // above it, times 1.8 - 0.15 d
      {1, 6, 0.2f, 0.5f, 0.05f},
      {1, 7, 0.2f, 0.5f, 0.33f},
      {2, 8, 0.2f, 0.5f, 0.05f},
      {2, 9, 0.2f, 0.5f, 0.3f},
      {0, 5, 0.2f, 0.2f, 0.36f},  // v equal to the chance: not split
  };
  for (const auto& c : cases) {
    SetUp();
    StackTo(c.h);
    game->difficulty = c.difficulty;
    grid->split_block = c.split_before;
    ScriptedRandom script;
    script.ints = {2, 0, 0};  // _L3_TL, blue, first place
    script.floats = {c.v};
    {
      RandomGuard guard(&script);
      grid->AddRandomBlockL();
    }
    EXPECT_NEAR(grid->split_block, c.split_after, 1e-6f) << "difficulty " << c.difficulty << " h " << c.h;
    EXPECT_EQ(TopShapes(), std::vector<ShapeType>{ShapeType::_L3_TL});
  }
}

TEST_F(SpawnRulesTest, SplitLComesAsASingleAndAStraight) {
  const struct {
    float w;
    ShapeType second;
  } cases[] = {{0.39f, ShapeType::_1x2}, {0.4f, ShapeType::_2x1}};
  for (const auto& c : cases) {
    SetUp();
    StackTo(5);
    grid->split_block = 0.2f;
    ScriptedRandom script;
    script.ints = {2, 1, 0, 0};  // the L's shape and colour (red), then the two places
    script.floats = {0.19f, c.w};
    {
      RandomGuard guard(&script);
      grid->AddRandomBlockL();
    }
    std::vector<ShapeType> want = {ShapeType::_1x1, c.second};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(TopShapes(), want) << c.w;
    EXPECT_FLOAT_EQ(grid->split_block, 0.05f);
    for (int col = 0; col < 7; col++)
      for (int r = 13; r < 15; r++)
        if (grid->didovi[col][r].alive) { EXPECT_EQ(grid->didovi[col][r].color, BlockColor::RED); }
  }
}

// ---- Locked pieces owed by cleared rows ----

TEST_F(SpawnRulesTest, LockedRowCountRangesByDifficulty) {
  const struct {
    int difficulty, sub, lo, hi;  // both ends included
  } cases[] = {{0, 0, 15, 19}, {1, 0, 12, 15}, {2, 0, 9, 11}, {2, 9, 9, 11}, {2, 10, 8, 10}};
  for (const auto& c : cases) {
    game->difficulty = c.difficulty;
    game->sub_difficulty = c.sub;
    ScriptedRandom script;
    script.ints = {c.hi};
    int got;
    {
      RandomGuard guard(&script);
      got = grid->GetLockedRowCount();
    }
    const std::string range = "i " + std::to_string(c.lo) + " " + std::to_string(c.hi + 1);
    EXPECT_EQ(script.log, std::vector<std::string>{range}) << c.difficulty << " " << c.sub;
    EXPECT_EQ(got, c.hi);
  }
}

TEST_F(SpawnRulesTest, EachClearedRowCountsDownTheLockedPiece) {
  for (int rows = 1; rows <= 3; rows++) {
    SetUp();
    for (int r = 0; r < rows; r++) FillRow(*grid, r, r % 2 ? BlockColor::RED : B, r);  // mixed colours
    for (int r = 0; r < rows; r++) Place(*grid, r, r, ShapeType::_1x1, r % 2 ? B : BlockColor::RED);
    grid->UpdateCellStates(false);
    grid->locked_row_countdown = 10;
    grid->DestroyFullRows();
    EXPECT_EQ(grid->row_destroy_count, rows);
    EXPECT_EQ(grid->locked_row_countdown, 10 - rows);
  }
}

TEST_F(SpawnRulesTest, SpawnOwesALockedPieceOnceTheCountdownRunsOut) {
  const struct {
    int countdown;
    bool owed;
  } cases[] = {{2, false}, {1, false}, {0, true}, {-3, true}};
  for (const auto& c : cases) {
    SetUp();
    Place(*grid, 0, 0, ShapeType::_1x1, B);
    grid->UpdateCellStates(false);
    grid->locked_row_countdown = c.countdown;
    grid->locked_count = 0;
    grid->state = GridState::SPAWN;
    grid->state_timer = 0;
    Step();
    ASSERT_EQ(grid->state, GridState::READY);
    // The spawn right after may already have placed the owed piece.
    int locked = 0;
    for (int col = 0; col < 8; col++)
      for (int r = 0; r < 15; r++)
        if (grid->didovi[col][r].alive && grid->didovi[col][r].type == BlockType::LOCKED) locked++;
    EXPECT_EQ(grid->locked_count + locked, c.owed ? 1 : 0) << "countdown " << c.countdown;
    if (c.owed) {
      EXPECT_GE(grid->locked_row_countdown, 15) << "a new count is drawn (difficulty 0: 15 to 19)";
      EXPECT_LE(grid->locked_row_countdown, 19);
    } else {
      EXPECT_EQ(grid->locked_row_countdown, c.countdown);
    }
  }
}

}  // namespace
}  // namespace didovi::test
