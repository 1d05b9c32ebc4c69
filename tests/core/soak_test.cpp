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
  // Spawns made at each difficulty and sub-difficulty, and the towers placed
  // and cleared at each difficulty.
  int played[3][11] = {};
  int towers_placed[3] = {}, towers_cleared[3] = {};
  // Blocks cleared before and after the drop whose spawn first made each
  // difficulty (-1: not reached).
  int reached_from[3] = {-1, -1, -1}, reached_at[3] = {-1, -1, -1};
};

int Towers(const Grid& g, bool just_spawned_only) {
  int n = 0;
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) {
      const Block& b = g.didovi[c][r];
      if (b.alive && b.type == BlockType::BUSTER && (!just_spawned_only || b.just_spawned)) n++;
    }
  return n;
}

class SoakTest : public CoreTest {
 protected:
  // One game from a new board; moves come from their own seeded stream.
  // With `guided`, a turn that has a clearing move takes it (the hint search's
  // answer), so games run longer and reach the higher difficulties.
  // With `towers_due`, the new board owes a locked piece at its first cleared
  // row and a tower at the first locked block cleared (as a resumed game may).
  GameResult PlayGame(uint64_t seed, bool guided = false, bool towers_due = false) {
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
    if (towers_due) grid->locked_row_countdown = grid->buster_countdown = 1;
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
      const int towers_before = Towers(*grid, false);
      const int difficulty_before = game->difficulty, cleared_before = grid->total_didovi_destroyed;
      DropAndSettle(5000);
      if (game->difficulty != difficulty_before && game->difficulty >= 0 && game->difficulty <= 2) {
        out.reached_from[game->difficulty] = cleared_before;
        out.reached_at[game->difficulty] = grid->total_didovi_destroyed;
      }
      if (HasFailure()) return out;
      out.spawns++;
      if (grid->state == GridState::GAMEOVER) {
        out.ended = true;
        break;
      }
      // The spawn just made used the difficulty as it stands now.
      const int d = std::clamp(game->difficulty, 0, 2), sub = std::clamp(game->sub_difficulty, 0, 10);
      out.played[d][sub]++;
      const int placed = Towers(*grid, true);
      out.towers_placed[d] += placed;
      out.towers_cleared[d] += std::max(0, towers_before - (Towers(*grid, false) - placed));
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

// With the difficulty steps scaled down (tuning values the back end may
// send), guided games pass through every difficulty and sub-difficulty in a
// few hundred cleared blocks; games are played until each stage, and towers
// placed and cleared at each difficulty, have been seen.
TEST_F(SoakTest, GuidedGamesPlayEveryDifficultyAndSubDifficultyWithTowers) {
  GameResult all;
  int games = 0;
  const auto covered = [&] {
    for (int sub = 0; sub <= 10; sub++)
      if (all.played[2][sub] == 0) return false;
    for (int d = 0; d < 3; d++)
      if (all.played[d][0] == 0 || all.towers_placed[d] == 0 || all.towers_cleared[d] == 0) return false;
    return true;
  };
  for (uint64_t seed = 1; seed <= 200 && !covered(); seed++) {
    SetUp();
    QGame::SV_DIFFICULTY_1 = 250;
    QGame::SV_DIFFICULTY_2 = 500;
    QGame::SV_DIFFICULTY_SUB = 15;  // sub-difficulty 1 at 530 blocks, 10 at 665
    const GameResult r = PlayGame(seed, true, true);
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    EXPECT_TRUE(r.ended) << "seed " << seed;
    games++;
    for (int d = 0; d < 3; d++) {
      for (int sub = 0; sub <= 10; sub++) all.played[d][sub] += r.played[d][sub];
      all.towers_placed[d] += r.towers_placed[d];
      all.towers_cleared[d] += r.towers_cleared[d];
    }
  }
  for (int d = 0; d < 3; d++) {
    EXPECT_GT(all.played[d][0], 0) << "difficulty " << d;
    EXPECT_GT(all.towers_placed[d], 0) << "a tower placed at difficulty " << d;
    EXPECT_GT(all.towers_cleared[d], 0) << "a tower cleared at difficulty " << d;
  }
  for (int sub = 1; sub <= 10; sub++) EXPECT_GT(all.played[2][sub], 0) << "sub-difficulty " << sub;
  RecordProperty("games", games);
}

// At the shipped tuning (difficulty 1 from 600 cleared blocks, 2 from 1200),
// guided games are played until one gets there: each difficulty comes at the
// spawn whose drop takes the count past its step, difficulty 2 starts at
// sub-difficulty 0 and its spawns follow. A long game: labelled slow
// (tests/cmake/core_slow.cmake), a second or two.
TEST_F(SoakTest, GuidedGameAtTheShippedTuningReachesDifficultyTwo) {
  ASSERT_EQ(QGame::SV_DIFFICULTY_1, 600);
  ASSERT_EQ(QGame::SV_DIFFICULTY_2, 1200);
  GameResult r;
  uint64_t seed = 1;
  for (; seed <= 400 && r.reached_at[2] < 0; seed++) {
    SetUp();
    r = PlayGame(seed, true);
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
  }
  ASSERT_GE(r.reached_at[2], 0) << "no guided game reached difficulty 2";
  for (int d = 1; d <= 2; d++) {
    const int step = d == 1 ? QGame::SV_DIFFICULTY_1 : QGame::SV_DIFFICULTY_2;
    EXPECT_LT(r.reached_from[d], step) << "difficulty " << d << ", seed " << seed - 1;
    EXPECT_GE(r.reached_at[d], step) << "difficulty " << d << ", seed " << seed - 1;
  }
  EXPECT_GT(r.played[2][0], 0);
  for (int sub = 1; sub <= 10; sub++)  // sub-difficulty 1 comes only at 1800 blocks
    if (r.cleared < QGame::SV_DIFFICULTY_2 + 2 * QGame::SV_DIFFICULTY_SUB) { EXPECT_EQ(r.played[2][sub], 0); }
  EXPECT_FALSE(game->easy_mode);
  RecordProperty("seed", static_cast<int>(seed - 1));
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
