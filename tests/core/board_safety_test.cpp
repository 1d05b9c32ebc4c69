// Faults the board must survive: tuning values that would divide by zero, and
// boards holding masks that no rule would make.
#include <vector>

#include "engine/log.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Feeds the game unusable tuning numbers and masks with missing or stray cells, and checks that it
// refuses them or keeps running. Tuning values arrive through the cached remote copy or
// SetTuningValue, or are written straight into the statics to get past that check. Board tests
// damage a mask after placing the block and refresh the cell table before any rule runs.
// LogCapture gathers messages while it is in scope, which lets a test confirm that the refusing
// branch was taken.
class LogCapture {
 public:
  LogCapture() {
    // The view is copied into a string, so the text outlasts the call. The hook holds this, which
    // is why the destructor has to remove it.
    engine::log::SetHook([this](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
  }
  ~LogCapture() { engine::log::SetHook({}); }
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

TEST_F(CoreTest, DivisorTuningValuesBelowOneAreRefused) {
  struct Case {
    const char* remote_key;
    int* value;
  } cases[] = {{"DIDOVI_PER_LEVEL", &QGame::SV_DIDOVI_PER_LEVEL},
               {"LEVELS_PER_INCREASE", &QGame::SV_LEVELS_PER_INCREASE},
               {"LEVELS_PER_COLOR", &QGame::SV_LEVELS_PER_COLOR},
               {"DIFFICULTY_SUB", &QGame::SV_DIFFICULTY_SUB},
               {"LEVEL_CAP", &QGame::SV_LEVEL_CAP}};
  for (const Case& c : cases) {
    // 0 is the divisor that would fault, and -3 shows that the limit is 1 and not merely non-zero.
    for (int bad : {0, -3}) {
      // Starting from the defaults each time keeps one case from hiding the result of another.
      QGame::ResetTuningValues();
      const int before = *c.value;
      Corvix::RemoteConfig::SetCachedCopy(std::map<std::string, nlohmann::json>{{c.remote_key, bad}});
      // A new capture for each value, so an earlier key's message cannot satisfy the check.
      LogCapture log;
      game->GetServerValues();
      EXPECT_EQ(*c.value, before) << c.remote_key << " = " << bad;
      EXPECT_TRUE(log.Has("below 1")) << c.remote_key;
    }
  }
  // Other values take what the copy says, including 0.
  Corvix::RemoteConfig::SetCachedCopy(
      std::map<std::string, nlohmann::json>{{"GAME_OVER_SAVES", 2}, {"BLOCK_SCORE", "x"}, {"TUT_SHOW_SKIP", 0}});
  game->GetServerValues();
  EXPECT_EQ(QGame::SV_GAME_OVER_SAVES, 2);
  EXPECT_EQ(QGame::SV_BLOCK_SCORE, 1) << "not a number: kept";
  EXPECT_EQ(QGame::SV_TUT_SHOW_SKIP, 0);
}

TEST_F(CoreTest, SaveFileValuesGoThroughTheSameCheck) {
  const QGame::TuningEntry* table = QGame::TuningTable();
  for (int i = 0; i < QGame::NUM_TUNING; i++) {
    const QGame::TuningEntry& e = table[i];
    const int before = *e.value;
    const bool taken = QGame::SetTuningValue(e, 0, "the save file");
    EXPECT_EQ(taken, !e.divisor) << e.stored_key;
    EXPECT_EQ(*e.value, e.divisor ? before : 0) << e.stored_key;
  }
  // The loop left 0 in the non-divisor statics, which would otherwise carry over into later tests.
  QGame::ResetTuningValues();
  EXPECT_EQ(QGame::SV_DIFFICULTY_2, 1200);
}

TEST_F(CoreTest, ZeroDivisorsThatSlipThroughStillCannotCrashASpawn) {
  // Direct writes skip the check in SetTuningValue, so the spawn itself has to cope with these
  // divisors.
  QGame::SV_LEVELS_PER_INCREASE = 0;
  QGame::SV_LEVELS_PER_COLOR = 0;
  QGame::SV_DIFFICULTY_SUB = 0;
  QGame::SV_LEVEL_CAP = -1;
  game->difficulty = 2;
  grid->total_didovi_destroyed = 5000;
  grid->drop_destroy_didovi = 300;
  grid->drop_destroy_rows = 3;
  grid->state = GridState::SPAWN;
  grid->state_timer = 0;
  Step();
  EXPECT_EQ(grid->state, GridState::READY);
}

TEST_F(CoreTest, EmptyMaskNeverFalls) {
  Block& b = Place(*grid, 3, 5, ShapeType::_1x1, BlockColor::RED);
  // A _1x1 has only its anchor cell, so the block is now alive but covers nothing.
  b.shape[1][1] = false;
  grid->UpdateCellStates(false);
  // Without cells there is nothing an obstacle could stop, so the empty mask needs an answer of
  // its own.
  EXPECT_FALSE(grid->CanDrop(b));
  DropAndSettle();
  EXPECT_TRUE(grid->didovi[3][5].alive) << "it stays in its slot";
  EXPECT_FALSE(grid->CanMoveLR(b, -1));
  EXPECT_FALSE(grid->CanMoveLR(b, 1));
}

TEST_F(CoreTest, AnchorlessBlockOnTheFloorStaysInsideTheBoard) {
  Block& b = Place(*grid, 2, 0, ShapeType::_1x2, BlockColor::BLUE);
  // Cell (2,0) below the remaining one is free, yet a fall would take the anchor to row -1.
  b.shape[1][1] = false;  // only (2,1) is left, anchored in row 0
  grid->UpdateCellStates(false);
  LogCapture log;
  check_every_step = true;
  DropAndSettle();
  EXPECT_TRUE(log.Has("Tried to drop a block from row 0"));
  EXPECT_TRUE(grid->didovi[2][0].alive);
}

// Masks reaching past every edge, in every slot: no rule may read or write
// outside the board (the sanitizer build checks the accesses).
TEST_F(CoreTest, HostileMasksStayInsideTheArrays) {
  check_every_step = false;
  // The fixed seed makes a failing round repeat on the next run.
  engine::Xoshiro128 rng(99);
  LogCapture quiet;
  for (int round = 0; round < 20; round++) {
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++) {
        Block& b = grid->didovi[c][r];
        b = Block(grid, c, r);
        if (rng.Range(0, 3) != 0) continue;
        b.alive = true;
        b.type = static_cast<BlockType>(rng.Range(0, 5));
        b.color = static_cast<BlockColor>(rng.Range(0, 3));
        b.shape_type = static_cast<ShapeType>(rng.Range(0, 10));
        // Bits are drawn without regard to shape_type, so a mask may be empty, lack its anchor or
        // leave the board: shape[0][1] in column 0 claims column -1.
        for (auto& column : b.shape)
          for (bool& bit : column) bit = rng.Range(0, 3) == 0;
      }
    grid->UpdateCellStates(false);
    grid->UpdateMoveStates();
    for (int c = 0; c < 8; c++) {
      grid->HighlightBlockAtCell(c, rng.Range(0, 15));
      grid->MoveHighlighted(rng.Range(0, 2) ? 1 : -1);
    }
    grid->MaybeShatter();
    Grid::ALLOW_EFFECTS = false;
    grid->FindHintBlock(true);
    // The flag is static, so it is put back before the steps below.
    Grid::ALLOW_EFFECTS = true;
    grid->ShatterLDidovi();
    grid->state = GridState::FALLING;
    grid->state_timer = 0;
    grid->fall_amt = 1;
    // Random masks need not settle, hence the frame limit besides the two resting states.
    for (int f = 0; f < 300 && grid->state != GridState::READY && grid->state != GridState::GAMEOVER; f++) Step();
    grid->GameOverAnim(0.5f);
    grid->GameOverAnim(1.8f);
  }
  SUCCEED();
}

}  // namespace
}  // namespace didovi::test
