// Seeded soak: whole games on the board alone, random legal moves then the
// fall, to game over, with the bookkeeping invariant checked after every step.
#include <algorithm>

#include "support/core_fixture.h"

namespace didovi::test {
namespace {

struct GameResult {
  int spawns = 0;
  int score = 0;
  int cleared = 0;
  bool ended = false;
  int difficulty = 0;
};

class SoakTest : public CoreTest {
 protected:
  // One game from a new board; moves come from their own seeded stream.
  // With `guided`, a turn that has a clearing move takes it (the hint search's
  // answer), so games run longer and reach the higher difficulties.
  GameResult PlayGame(uint64_t seed, bool guided = false) {
    GameResult out;
    engine::Random::Seed(seed);
    engine::Xoshiro128 moves(seed ^ 0x9e3779b97f4a7c15ull);
    game->game_score = 0;
    game->difficulty = 0;
    game->sub_difficulty = 0;
    game->display_level = 1;
    game->next_display_level = QGame::SV_DIDOVI_PER_LEVEL;
    game->score_multiplier = 1;
    game->no_particles_effects = true;
    grid->InitGrid();
    grid->AddInitialDidovi();
    game->no_particles_effects = false;
    grid->UpdateMoveStates();
    grid->state = GridState::READY;
    for (int turn = 0; turn < 2000; turn++) {
      // A random movable block slides a random number of columns.
      int movable[120][2], n = 0;
      for (int c = 0; c < 8; c++)
        for (int r = 0; r < 15; r++)
          if (grid->didovi[c][r].alive && grid->didovi[c][r].can_move) {
            movable[n][0] = c;
            movable[n][1] = r;
            n++;
          }
      Grid::ALLOW_EFFECTS = false;
      const bool hinted = guided && grid->FindHintBlock(true);
      Grid::ALLOW_EFFECTS = true;
      if (hinted) {
        for (int c = 0; c < 8; c++)
          for (int r = 0; r < 15; r++)
            if (grid->didovi[c][r].alive && grid->didovi[c][r].hint_block) grid->HighlightBlockAtCell(c, r);
        const int dir = QGame::HINT_COL > QGame::ORIG_COL ? 1 : -1;
        for (int s = 0; s < 8; s++) grid->MoveHighlighted(dir);
        EXPECT_EQ(CheckCells(*grid), "") << "after a hinted move, seed " << seed;
      } else if (n > 0) {
        const int pick = moves.Range(0, n);
        grid->HighlightBlockAtCell(movable[pick][0], movable[pick][1]);
        const int dir = moves.Range(0, 2) ? 1 : -1;
        const int steps = moves.Range(1, 5);
        for (int s = 0; s < steps; s++) grid->MoveHighlighted(dir);
        EXPECT_EQ(CheckCells(*grid), "") << "after a move, seed " << seed;
      }
      grid->MaybeShatter();
      grid->ClearHighlight(true);
      DropAndSettle(5000);
      if (HasFailure()) return out;
      out.spawns++;
      if (grid->state == GridState::GAMEOVER) {
        out.ended = true;
        break;
      }
    }
    out.score = game->game_score;
    out.difficulty = game->difficulty;
    out.cleared = grid->total_didovi_destroyed;
    return out;
  }
};

TEST_F(SoakTest, TwoHundredSeededGamesReachGameOver) {
  int total_spawns = 0, total_cleared = 0;
  for (uint64_t seed = 1; seed <= 200; seed++) {
    const GameResult r = PlayGame(seed);
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    EXPECT_TRUE(r.ended) << "seed " << seed;
    total_spawns += r.spawns;
    total_cleared += r.cleared;
  }
  EXPECT_GT(total_cleared, 0) << "random play clears some rows";
  RecordProperty("spawns", total_spawns);
}

TEST_F(SoakTest, GuidedGamesReachTheHigherDifficulties) {
  int highest = 0;
  for (uint64_t seed = 1; seed <= 20; seed++) {
    SetUp();
    const GameResult r = PlayGame(seed, true);
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    EXPECT_TRUE(r.ended) << "seed " << seed;
    highest = std::max(highest, r.difficulty);
  }
  EXPECT_GE(highest, 1);
  RecordProperty("highest_difficulty", highest);
}

TEST_F(SoakTest, ASeedReplaysTheSameGame) {
  // A fresh controller each time: a new game keeps some counters of the last.
  const GameResult a = PlayGame(7);
  TearDown();
  SetUp();
  const GameResult b = PlayGame(7);
  EXPECT_EQ(a.spawns, b.spawns);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.cleared, b.cleared);
}

}  // namespace
}  // namespace didovi::test
