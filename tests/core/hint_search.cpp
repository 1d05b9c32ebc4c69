// The hint search, its random draws, and the danger warning.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/random.h"
#include "support/flow_boards.h"
#include "support/flow_hint_climb.h"
#include "support/hint_reference.h"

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

// ---------------------------------------------------------------------------
// The search against the plain recipe (support/hint_reference.h): the same
// answer, the same marks and the same random draws, with the same arguments,
// in the same order.
// ---------------------------------------------------------------------------

namespace {

// Records every draw (its kind, arguments and result) of a seeded generator.
struct RecordingRandom : engine::RandomSource {
  engine::Xoshiro128 inner;
  std::vector<std::array<float, 4>> draws;
  explicit RecordingRandom(uint64_t seed) : inner(seed) {}
  float Range(float lo, float hi) override {
    const float v = inner.Range(lo, hi);
    draws.push_back({0, lo, hi, v});
    return v;
  }
  int Range(int lo, int hi) override {
    const int v = inner.Range(lo, hi);
    draws.push_back({1, float(lo), float(hi), float(v)});
    return v;
  }
  float Value() override {
    const float v = inner.Value();
    draws.push_back({2, 0, 1, v});
    return v;
  }
};

struct SearchResult {
  bool found;
  int hint_col, hint_row, orig_col;
  std::vector<std::array<float, 4>> draws;
  BoardPicture board;
  bool operator==(const SearchResult&) const = default;
};

SearchResult RunSearch(Grid& gr, bool reference, uint64_t seed) {
  QGame::HINT_COL = QGame::HINT_ROW = QGame::ORIG_COL = -7;
  RecordingRandom rec(seed);
  engine::Random::SetSource(&rec);
  Grid::ALLOW_EFFECTS = false;
  const bool found = reference ? ReferenceFindHintBlock(gr, false) : gr.FindHintBlock(false);
  Grid::ALLOW_EFFECTS = true;
  engine::Random::SetSource(nullptr);
  return {found, QGame::HINT_COL, QGame::HINT_ROW, QGame::ORIG_COL, rec.draws, Picture(gr)};
}

void ExpectSameSearch(Grid& gr, uint64_t seed, const std::string& where, int* found_count) {
  const SearchResult want = RunSearch(gr, true, seed);
  const SearchResult got = RunSearch(gr, false, seed);
  EXPECT_EQ(got.found, want.found) << where;
  EXPECT_EQ(got.hint_col, want.hint_col) << where;
  EXPECT_EQ(got.hint_row, want.hint_row) << where;
  EXPECT_EQ(got.orig_col, want.orig_col) << where;
  EXPECT_EQ(got.draws.size(), want.draws.size()) << where;
  EXPECT_TRUE(got.draws == want.draws) << where;
  EXPECT_TRUE(got.board == want.board) << where;
  *found_count += want.found;
}

}  // namespace

// Boards from played games, searched at every rest as a spawn does. The game
// plays the hinted move when there is one, else drops, so boards with and
// without a clearing move come up.
TEST(HintSearchReference, SameAsThePlainRecipeOnPlayedBoards) {
  int boards = 0, found = 0;
  for (uint64_t seed : {1u, 2u, 3u}) {
    engine::Random::Seed(seed);
    engine::Xoshiro128 pick(seed);
    FlowRig rig;
    rig.StartGame(TutorialState::CLEARED_3_LINES);
    ASSERT_TRUE(rig.SettleBoard());
    for (int turn = 0; turn < 40; turn++, boards++) {
      Grid& gr = rig.grid();
      gr.UpdateMoveStates();
      const int before = found;
      ExpectSameSearch(gr, seed * 1000 + turn, "seed " + std::to_string(seed) + " turn " + std::to_string(turn),
                       &found);
      if (found > before) {
        rig.Drag(QGame::ORIG_COL, QGame::HINT_ROW, QGame::HINT_COL - QGame::ORIG_COL);
      } else if (turn % 4 == 3) {
        rig.DropOrRestart();
        continue;
      } else {  // some sideways move of some block, as a player might make
        for (int tries = 0; tries < 50; tries++) {
          const int c = pick.Range(0, Grid::COLS), r = pick.Range(0, Grid::ROWS);
          const int move = pick.Range(0, 2) ? 1 : -1;
          if (!gr.didovi[c][r].alive || !gr.didovi[c][r].can_move || !gr.CanMoveLR(gr.didovi[c][r], move)) continue;
          rig.Drag(c, r, move);
          break;
        }
      }
      if (!rig.SettleBoard()) rig.DropOrRestart();
    }
  }
  EXPECT_GT(found, 10);
  EXPECT_LT(found, boards);
}

// Made-up boards that no game reaches as well: blocks anywhere, overlapping,
// with cells cleared out of their masks, locked ones, and a snapshot that
// differs from the live cells, so every branch of the moves and falls counts.
TEST(HintSearchReference, SameAsThePlainRecipeOnArbitraryBoards) {
  FlowRig rig;
  rig.g().tutorial_state = TutorialState::CLEARED_3_LINES;
  Grid& gr = rig.grid();
  engine::Xoshiro128 pick(99);
  int found = 0;
  for (int board = 0; board < 300; board++) {
    rig.ClearBoard();
    const float fill = pick.Range(0.1f, 0.6f);
    for (int c = 0; c < Grid::COLS; c++)
      for (int r = 0; r < Grid::ROWS; r++) {
        if (pick.Value() > fill) continue;
        const auto st = static_cast<ShapeType>(pick.Range(0, 10));
        const auto bt = pick.Value() < 0.1f ? BlockType::LOCKED : BlockType::NORMAL;
        rig.Put(c, r, st, BlockColor::RED, bt);
        Block& b = gr.didovi[c][r];
        if (pick.Value() < 0.2f) b.shape[pick.Range(0, 3)][pick.Range(0, 3)] = false;
      }
    gr.UpdateCellStates(false);
    gr.UpdateMoveStates();
    for (int k = pick.Range(0, 4); k > 0; k--)  // a stale snapshot here and there
      gr.prev_cells[pick.Range(0, Grid::COLS)][pick.Range(0, Grid::ROWS)] = CellState::EMPTY;
    if (board % 3 == 0)  // the search also runs on blocks the flags do not allow
      for (auto& column : gr.didovi)
        for (Block& b : column) b.can_move = b.alive;
    ExpectSameSearch(gr, board, "board " + std::to_string(board), &found);
    if (HasFailure()) break;
  }
  EXPECT_GT(found, 20);
}

TEST(HintSearchReference, SameAsThePlainRecipeOnTheWorstCase) {
  FlowRig rig;
  rig.g().tutorial_state = TutorialState::CLEARED_3_LINES;
  PutEvenColumnsFull(rig);
  ASSERT_EQ(MovableCount(rig.grid()), 56);
  int found = 0;
  ExpectSameSearch(rig.grid(), 5, "even columns full", &found);
  // Over a floor with one gap every try is played out, and every block slid
  // into an odd column falls.
  PutEvenColumnsOverFloor(rig);
  ASSERT_EQ(MovableCount(rig.grid()), 52);
  ExpectSameSearch(rig.grid(), 6, "even columns over a floor", &found);
  EXPECT_EQ(found, 0);
}

// Boards climbed toward more work for the search (support/flow_hint_climb.h),
// from the board above and from settled random boards: every board met on
// the way is searched both ways. Falls of every kind come up: blocks left
// hanging over gaps, stacks that drop by one, pieces that land on the moved
// block, falls longer than the 15 passes allow.
TEST(HintSearchReference, SameAsThePlainRecipeOnClimbedBoards) {
  FlowRig rig;
  rig.g().tutorial_state = TutorialState::CLEARED_3_LINES;
  engine::Xoshiro128 pick(4242);
  std::vector<Layout> starts;
  PutEvenColumnsOverFloor(rig);
  starts.push_back(LayoutOf(rig.grid()));
  for (int i = 0; i < 2; i++) starts.push_back(RandomSettledLayout(rig, pick));
  int boards = 0, found = 0;
  auto cost = [](Grid& gr) { return static_cast<double>(ReferenceWork(gr)); };
  auto same = [&](Grid& gr) {
    ExpectSameSearch(gr, static_cast<uint64_t>(boards), "climbed board " + std::to_string(boards), &found);
    boards++;
  };
  double start_work = 0, top_work = 0;
  for (const Layout& start : starts) {
    PutLayout(rig, start);
    start_work = std::max(start_work, cost(rig.grid()));
    double work = 0;
    Climb(rig, start, 40, pick, cost, same, &work);
    top_work = std::max(top_work, work);
    if (HasFailure()) break;
  }
  EXPECT_GT(boards, 100);
  EXPECT_GT(top_work, start_work);  // the climb found harder boards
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
