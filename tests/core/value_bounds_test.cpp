// Numbers from the save file and the tuning values at their extremes: the
// game starts, plays a clearing move, saves, and its own file loads back clean.
// (The sanitizer build turns any overflow on the way into a failure.)
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "support/flow_boards.h"

namespace didovi::test {
namespace {

std::string SavePath() { return engine::Files::Join(engine::Files::PersistentDataPath(), "GameSaveData.txt"); }

void WriteSaveBody(std::string body) {
  const std::string key = "QBLOK";
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % key.size()]);
  std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << body << "[END]";
}

class ValueBoundsTest : public ::testing::Test {
 protected:
  FlowRig rig;

  // A new controller reads the file on disk, as the next launch would.
  void Relaunch() {
    rig.game.reset();
    QGame::ResetStatics();
    rig.game = std::make_unique<QGame>(nullptr, nullptr);
    rig.game->pointer_camera = rig.camera;
    rig.game->pointer_box = rig.box;
    rig.game->Initialize();
  }
  // Resumes the stored game, slides a pair into the gap of row 0 (a clear),
  // lets the board settle and saves.
  void PlayAClearAndSave() {
    QGame& g = rig.g();
    rig.StartGame(TutorialState::CLEARED_3_LINES);
    ASSERT_EQ(g.gameplay_state, GameplayState::GAMEPLAY);
    ASSERT_TRUE(rig.SettleBoard());
    PutGapBoard(rig);
    Rest(rig);
    const int destroyed = g.grid->total_didovi_destroyed;
    rig.Drag(3, 1, 2);
    ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state != GameplayState::GAMEPLAY ||
                                          (g.grid->state == GridState::READY && g.grid->total_didovi_destroyed != destroyed); },
                             3000));
    EXPECT_GE(g.game_score, 0);
    g.SaveToDevice(false);
  }
  // The file the game just wrote loads without a refused key.
  void ExpectOwnSaveLoadsClean() {
    Relaunch();
    EXPECT_EQ(rig.g().save_failed_keys, 0);
  }
};

TEST_F(ValueBoundsTest, StoredNumbersAtTheirExtremesPlayAndSaveCleanly) {
  struct Case {
    const char* key;
    std::string value;  // with its type letter
  };
  const std::string max = std::to_string(INT_MAX), min = std::to_string(INT_MIN);
  const std::string lmax = std::to_string(INT64_MAX - 1);
  const std::vector<Case> cases = {
      {"GSES", max + ":I"},   {"GSTRT", max + ":I"},  {"MBUSCD", min + ":I"}, {"MLOKCD", min + ":I"},
      {"MBUSCD", max + ":I"}, {"MLOKCD", max + ":I"}, {"MGRYCT", std::to_string(INT_MAX - 5) + ":I"},
      {"MBUSCT", max + ":I"}, {"MLOKCT", max + ":I"}, {"MTBD", max + ":I"},   {"MDDS", max + ":I"},
      {"MGGS", max + ":I"},   {"MGPU", max + ":I"},   {"HSS0", max + ":I"},   {"ETHPC", min + ":I"},
      {"SHC", max + ":I"},    {"SUC", max + ":I"},    {"AV0", lmax + ":L"},   {"AV1", lmax + ":L"},
      {"AV2", lmax + ":L"},   {"AV3", lmax + ":L"},   {"AV4", lmax + ":L"},   {"AV5", lmax + ":L"},
      {"SVBS", max + ":I"},   {"SVMI", max + ":I"},   {"SVLIO", max + ":I"},  {"SVLIO", min + ":I"},
      {"SVBPL", max + ":I"},  {"SVLC", max + ":I"},   {"SVDB", max + ":I"},   {"SVD1", min + ":I"},
      {"SVD2", min + ":I"},   {"SVD2", max + ":I"},   {"SVDS", max + ":I"},   {"SVGOS", max + ":I"},
      {"SVGOT", max + ":I"},  {"SVHS", max + ":I"},   {"SVUS", max + ":I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // A resumable game with a streak and a score, so the counters are in play.
    WriteSaveBody("TUT:8:I;MIV:T:B;MDDS:3:I;MGGS:100:I;MTBD:650:I;MGD:1:I;" + std::string(c.key) + ":" + c.value);
    Relaunch();
    PlayAClearAndSave();
    ExpectOwnSaveLoadsClean();
  }
}

// A counter at the very bound its loader takes, pushed on by play (a clear,
// the launch's own count, an open score entered at launch), is stored at the
// bound and loads again without a refused key or the banner.
TEST_F(ValueBoundsTest, CountersAtTheirExactLoadBoundsAreSavedAtTheBound) {
  struct Case {
    const char* key;
    int64_t bound;
    const char* extra = "";  // more entries
  };
  const std::string achieve = std::to_string(QGame::ACHIEVE_MAX) + ":L";
  const Case cases[] = {
      {"GSES", QGame::COUNT_MAX},
      {"GSTRT", QGame::COUNT_MAX},
      {"MTBD", QGame::COUNT_MAX},
      {"MDDS", QGame::SMALL_COUNT_MAX},
      {"MGGS", QGame::SCORE_MAX},
      {"SHC", QGame::SMALL_COUNT_MAX},
      {"HSS0", QGame::SCORE_MAX},
      {"AV0", QGame::ACHIEVE_MAX},
      {"AV1", QGame::ACHIEVE_MAX},
      {"AV2", QGame::ACHIEVE_MAX},
      {"AV3", QGame::ACHIEVE_MAX},
      {"AV4", QGame::ACHIEVE_MAX},
      {"AV5", QGame::ACHIEVE_MAX},
      // The open score of a game killed at its game-over menu, entered at
      // launch on top of a total already at its bound.
      {"AV2", QGame::ACHIEVE_MAX, ";PGS:2000000000:I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + c.extra);
    const std::string letter = c.key[0] == 'A' ? ":L" : ":I";
    WriteSaveBody("TUT:8:I;MIV:T:B;MDDS:3:I;MGGS:100:I;MTBD:650:I;MGD:1:I;" + std::string(c.key) + ":" +
                  std::to_string(c.bound) + letter + c.extra);
    Relaunch();
    EXPECT_EQ(rig.g().save_failed_keys, 0);
    PlayAClearAndSave();
    ExpectOwnSaveLoadsClean();
    int64_t stored = 0;
    if (c.key[0] == 'A') {
      ASSERT_EQ(rig.g().save_store.GetLong(c.key, stored), platform::SaveGet::Found);
    } else {
      int32_t v = 0;
      ASSERT_EQ(rig.g().save_store.GetInt(c.key, v), platform::SaveGet::Found);
      stored = v;
    }
    EXPECT_EQ(stored, c.bound);
  }
}

TEST_F(ValueBoundsTest, TuningValuesAtTheEdgesOfTheirBoundsPlayAndSaveCleanly) {
  const QGame::TuningEntry* table = QGame::TuningTable();
  for (int i = 0; i < QGame::NUM_TUNING; ++i) {
    const QGame::TuningEntry& e = table[i];
    for (int v : {e.min, e.max}) {
      SCOPED_TRACE(std::string(e.stored_key) + "=" + std::to_string(v));
      // A long game in its last difficulty with a big streak and multiplier.
      WriteSaveBody("TUT:8:I;MIV:T:B;MDDS:" + std::to_string(QGame::SMALL_COUNT_MAX - 1) + ":I;MGGS:" +
                    std::to_string(QGame::SCORE_MAX - 10) + ":I;MTBD:" + std::to_string(QGame::COUNT_MAX - 200) +
                    ":I;MGD:2:I;" + e.stored_key + ":" + std::to_string(v) + ":I");
      Relaunch();
      ASSERT_EQ(*e.value, v);
      PlayAClearAndSave();
      EXPECT_LE(rig.g().game_score, QGame::SCORE_MAX);
      ExpectOwnSaveLoadsClean();
      EXPECT_EQ(*e.value, v);  // stored again as it was
    }
  }
}

TEST(TuningBounds, EveryKeyRefusesWhatLiesOutsideItsBounds) {
  const QGame::TuningEntry* table = QGame::TuningTable();
  for (int i = 0; i < QGame::NUM_TUNING; ++i) {
    const QGame::TuningEntry& e = table[i];
    SCOPED_TRACE(e.stored_key);
    EXPECT_LE(e.min, e.built_in);
    EXPECT_GE(e.max, e.built_in);
    EXPECT_EQ(e.divisor, e.min == 1);
    for (const char* key : {e.stored_key, e.remote_key}) {
      if (key == nullptr) continue;
      EXPECT_TRUE(QGame::TuningValueInBounds(key, e.min));
      EXPECT_TRUE(QGame::TuningValueInBounds(key, e.max));
      EXPECT_FALSE(QGame::TuningValueInBounds(key, e.min - 1));
      EXPECT_FALSE(QGame::TuningValueInBounds(key, e.max + 1));
      EXPECT_FALSE(QGame::TuningValueInBounds(key, INT_MAX));
      EXPECT_FALSE(QGame::TuningValueInBounds(key, INT_MIN));
    }
  }
  EXPECT_TRUE(QGame::TuningValueInBounds("NOT_A_TUNING_VALUE", INT_MIN));
}

}  // namespace
}  // namespace didovi::test
