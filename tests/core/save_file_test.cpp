// The controller's save file: what a save writes, what a load restores, and
// how a damaged file loads what it can and shows the loading-error banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Checks saving and loading through real bytes. A body is a list of key:value:type entries joined
// by ';', scrambled byte by byte and closed by a plain end marker; the tests write one by hand or
// let SaveToDevice() produce it. SaveFileTest then destroys and rebuilds the controller so that it
// reads the file, while SaveDamageLaunchTest hands byte strings to the store of one living
// controller. Each path resets state before loading, so that a value left by an earlier run can't
// pass for a loaded one. Results are read from the controller's fields, its key store, the log and
// the popup.
std::string SavePath() { return engine::Files::Join(engine::Files::PersistentDataPath(), "GameSaveData.txt"); }

// Writes a plain body as the game would find it on disk.
void WriteSaveBody(std::string body) {
  // The key repeats by position, so a byte's scrambled form depends on its index: 'T' (0x54) at
  // index 0 becomes 0x54 ^ 0x51 = 0x05. The end marker is appended afterwards and stays plain.
  const std::string key = "QBLOK";
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % key.size()]);
  std::ofstream(SavePath(), std::ios::binary) << body << "[END]";
}

// Plays the part of the device across launches. The file on disk is the one thing meant to survive
// Relaunch(); any reference or pointer into the old controller is dead after it, so tests bind a
// new one.
class SaveFileTest : public CoreTest {
 protected:
  // Builds a fresh controller, as the next launch would, from the file on disk.
  void Relaunch() {
    // The old controller goes first; a plain assignment would build the new one while the old one
    // still lived.
    game.reset();
    // Statics outlive the controller. Without this, SV_GAME_OVER_SAVES set to 2 by MakeRich()
    // would still read 2 even if the load had skipped its entry.
    QGame::ResetStatics();
    game = std::make_unique<QGame>(nullptr, audio.get());
    // The fixture's raw pointer still aims at the destroyed controller's grid until it is set
    // again.
    grid = game->grid.get();
  }
  bool BannerShown() const { return ShownText(*game, UIElementType::MINOR_POPUP) == "SAVE DATA FAILED TO LOAD"; }
  // The finished-tutorial keys that most damaged-file cases keep intact.
  static std::string GoodKeys() { return "TUT:8:I;SHC:9:I;GSES:4:I;HSS0:1500:I;AV2:5000000000:L;AC2:T:B"; }
  void ExpectGoodKeysLoaded() const {
    EXPECT_EQ(game->tutorial_state, TutorialState::CLEARED_3_LINES);
    EXPECT_EQ(game->hint_counter, 9);
    EXPECT_EQ(game->game_sessions, 5);  // the launch counts itself
    EXPECT_EQ(game->high_scores[0].score, 1500);
    // Five billion doesn't fit in 32 bits, so this also fails if an L entry is narrowed to an int
    // on the way in.
    EXPECT_EQ(game->achievements.achieve_value[2], 5000000000);
    EXPECT_TRUE(game->achievements.achieve_complete[2]);
  }
};

// A valid main game of four blocks.
void FillSnapshot(GridSave& gs) {
  gs.is_valid = true;
  auto put = [&](int c, int r, ShapeType st, BlockColor bc, BlockType bt, bool js) {
    Block& b = gs.didovi[c][r];
    b.alive = true;
    b.shape_type = st;
    b.color = bc;
    b.type = bt;
    b.just_spawned = js;
  };
  // The blocks vary shape, colour, type and just_spawned, and none overlaps another or leaves the
  // 8 by 15 board. A load drops blocks that do, so a new one here has to fit as well.
  put(0, 0, ShapeType::_2x1, BlockColor::RED, BlockType::NORMAL, false);
  put(3, 1, ShapeType::_1x3, BlockColor::BLUE, BlockType::BUSTER, false);
  put(6, 13, ShapeType::_L4_TR, BlockColor::NONE, BlockType::GRAY, true);
  put(7, 0, ShapeType::_1x1, BlockColor::BLUE, BlockType::LOCKED, false);
  gs.breaker_colors[2] = BlockColor::RED;
  gs.breaker_count = 3;
  gs.buster_count = 1;
  gs.locked_count = 2;
  gs.gray_count = 7;
  gs.prev_drop_idx = 4;
  // A negative countdown is a legal value that must come back as it is, unlike a negative SUC,
  // which a load rejects.
  gs.buster_countdown = -1;
  gs.locked_row_countdown = 12;
  gs.total_didovi_destroyed = 1234;
  gs.drop_destroy_streak = 5;
  gs.powerup_used = 1;
  gs.game_score = 98765;
  gs.difficulty = 2;
}

// A player well into the game: tutorial done, a game in progress, high
// scores, achievements and counts off their defaults.
void MakeRich(QGame& g) {
  // This state is stored as TUT:6. A load keeps the counters and the stored game only once the
  // tutorial is far enough along (5 is, 4 is not), so an earlier state here would undo most of
  // what follows.
  g.tutorial_state = TutorialState::CLEARED_1_LINE;
  g.hint_counter = 11;
  g.undo_counter = 0;
  g.enjoy_the_game_popup_count = -2;
  g.speed_unlocked = true;
  g.randomize_colors = false;
  g.randomize_tracks = true;
  // The highest day a load accepts; the damage cases show 367 being refused. cp_active 6 and
  // mt_active 2 below sit at their upper limits in the same way.
  g.last_played_doy = 366;
  g.low_power_mode = true;
  g.game_sessions = 41;
  g.game_starts = 17;
  g.tut_shown[0] = g.tut_shown[5] = true;
  g.cp_active = 6;
  g.mt_active = 2;
  g.option_volume_sfx = 1;
  // Score, day, month and year differ within an entry and, but for the repeating month, between
  // entries, so swapped fields or indices show up. Entry 19 is {1981, 20, 8, 2019}, as 1 + 19 % 12
  // = 8.
  for (int i = 0; i < 20; ++i) g.high_scores[i] = {2000 - i, 1 + i, 1 + i % 12, 2000 + i};
  g.achievements.achieve_value[0] = 999;
  // Needs 41 bits, so a value cut to 32 bits would come back as 0.
  g.achievements.achieve_value[9] = int64_t{1} << 40;
  g.achievements.achieve_complete[9] = true;
  // These two are statics, not members of g: they change for the whole process until
  // ResetStatics() or a load sets them again.
  QGame::SV_GAME_OVER_SAVES = 2;
  QGame::SV_DROP_BONUS = -5;
  FillSnapshot(g.grid_save_main);
}

TEST_F(SaveFileTest, EverythingSavedComesBackAtTheNextLaunch) {
  QGame& g = *game;
  MakeRich(g);
  g.option_volume_music = 3;
  g.grid_save_undo.is_valid = true;
  g.SaveToDevice(false);
  // A copy, since Relaunch() destroys the controller that g refers to.
  const GridSave saved = g.grid_save_main;

  Relaunch();
  QGame& h = *game;
  EXPECT_FALSE(BannerShown());
  EXPECT_EQ(h.tutorial_state, TutorialState::CLEARED_1_LINE);
  EXPECT_EQ(h.hint_counter, 11);
  EXPECT_EQ(h.undo_counter, 0);
  EXPECT_EQ(h.enjoy_the_game_popup_count, -2);
  EXPECT_TRUE(h.speed_unlocked);
  EXPECT_FALSE(h.randomize_colors);
  EXPECT_TRUE(h.randomize_tracks);
  EXPECT_EQ(h.last_played_doy, 366);
  EXPECT_TRUE(h.low_power_mode);
  // MakeRich() set 41; the new launch adds itself.
  EXPECT_EQ(h.game_sessions, 42);
  EXPECT_EQ(h.game_starts, 17);
  EXPECT_TRUE(h.tut_shown[0] && h.tut_shown[5] && !h.tut_shown[1]);
  EXPECT_EQ(h.cp_active, 6);
  EXPECT_EQ(h.mt_active, 2);
  EXPECT_EQ(h.option_volume_music, 0);  // music always starts silent
  EXPECT_EQ(h.option_volume_sfx, 1);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(h.high_scores[i].score, 2000 - i);
    EXPECT_EQ(h.high_scores[i].day, 1 + i);
    EXPECT_EQ(h.high_scores[i].month, 1 + i % 12);
    EXPECT_EQ(h.high_scores[i].year, 2000 + i);
  }
  EXPECT_EQ(h.achievements.achieve_value[0], 999);
  EXPECT_EQ(h.achievements.achieve_value[9], int64_t{1} << 40);
  EXPECT_TRUE(h.achievements.achieve_complete[9]);
  EXPECT_FALSE(h.achievements.achieve_complete[0]);
  EXPECT_EQ(QGame::SV_GAME_OVER_SAVES, 2);
  EXPECT_EQ(QGame::SV_DROP_BONUS, -5);
  EXPECT_FALSE(h.grid_save_undo.is_valid);  // the undo point is never stored
  EXPECT_FALSE(h.grid_save_speed.is_valid);

  const GridSave& gs = h.grid_save_main;
  ASSERT_TRUE(gs.is_valid);
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 15; ++r) {
      const Block& a = saved.didovi[c][r];
      const Block& b = gs.didovi[c][r];
      // A dead cell has no block, so its other fields carry no meaning and are skipped. The
      // coordinates in the message tell which of the 120 cells differs.
      ASSERT_EQ(b.alive, a.alive) << c << "," << r;
      if (!a.alive) continue;
      EXPECT_EQ(b.shape_type, a.shape_type);
      EXPECT_EQ(b.color, a.color);
      EXPECT_EQ(b.type, a.type);
      EXPECT_EQ(b.just_spawned, a.just_spawned);
    }
  for (int k = 0; k < 5; ++k) EXPECT_EQ(gs.breaker_colors[k], saved.breaker_colors[k]);
  EXPECT_EQ(gs.breaker_count, 3);
  EXPECT_EQ(gs.buster_count, 1);
  EXPECT_EQ(gs.locked_count, 2);
  EXPECT_EQ(gs.gray_count, 7);
  EXPECT_EQ(gs.prev_drop_idx, 4);
  EXPECT_EQ(gs.buster_countdown, -1);
  EXPECT_EQ(gs.locked_row_countdown, 12);
  EXPECT_EQ(gs.total_didovi_destroyed, 1234);
  EXPECT_EQ(gs.drop_destroy_streak, 5);
  EXPECT_EQ(gs.powerup_used, 1);
  EXPECT_EQ(gs.game_score, 98765);
  EXPECT_EQ(gs.difficulty, 2);
}

TEST_F(SaveFileTest, AnInvalidSnapshotWritesOnlyItsValidity) {
  game->SaveToDevice(false);
  const platform::SaveStore& store = game->save_store;
  // Collects every key a valid snapshot could write, 8 * 15 * 5 + 5 + 12 = 617 for each of the two
  // prefixes. The column always has one digit, so M112BA can only mean column 1, row 12.
  std::vector<std::string> snapshot_keys;
  for (const char* p : {"M", "S"}) {
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 15; ++r)
        for (const char* f : {"BA", "BC", "BST", "BT", "BJS"})
          snapshot_keys.push_back(p + std::to_string(c) + std::to_string(r) + f);
    for (int k = 0; k < 5; ++k) snapshot_keys.push_back(p + std::string("BKC") + std::to_string(k));
    for (const char* f : {"BRKCT", "BUSCT", "LOKCT", "GRYCT", "PDI", "BUSCD", "LOKCD", "TBD", "DDS", "GGS", "GD", "GPU"})
      snapshot_keys.push_back(p + std::string(f));
  }
  for (const std::string& k : snapshot_keys) EXPECT_FALSE(store.HasKey(k)) << k;
  // Starts true so that the first check passes only if GetBool() really stored false.
  bool iv = true;
  EXPECT_EQ(store.GetBool("MIV", iv), platform::SaveGet::Found);
  EXPECT_FALSE(iv);
  EXPECT_EQ(store.GetBool("SIV", iv), platform::SaveGet::Found);
  EXPECT_FALSE(iv);
  // Every other key is written at every save: 1 + 2 + 19 + 13 + 6 + 80 + 20 + 2 + 1.
  EXPECT_EQ(store.size(), 144u);
  // The total alone would miss one key replacing another, so a sample from each family is also
  // looked up by name.
  for (const char* k : {"SV", "SVBS", "SVTSS", "SHC", "SUC", "ETHPC", "SPD", "RDMC", "RDMT", "LPDOY", "LOWPM", "GSES",
                        "GSTRT", "TUT", "TUTS0", "TUTS5", "CPA", "MTA", "HSS0", "HSY19", "AV0", "AC9", "O_VMUS", "O_VSFX", "PGS"})
    EXPECT_TRUE(store.HasKey(k)) << k;
}

TEST_F(SaveFileTest, AnUnfinishedTutorialStartsOverWithoutAStoredGame) {
  WriteSaveBody("TUT:4:I;SVHS:7:I;SVUS:6:I;SHC:40:I;SUC:40:I;MIV:T:B;M00BA:T:B;M00BC:0:I;M00BST:0:I;M00BT:0:I;"
                "M00BJS:F:B");
  // State 4 is short of a finished tutorial, so the stored counters of 40 and the live block are
  // ignored. The 7 and 6 expected below come from the starting amounts SVHS and SVUS in the same
  // file, which shows that tuning values still load. Nothing is damaged, hence no banner.
  Relaunch();
  EXPECT_EQ(game->tutorial_state, TutorialState::START);
  EXPECT_EQ(game->hint_counter, 7);
  EXPECT_EQ(game->undo_counter, 6);
  EXPECT_EQ(game->enjoy_the_game_popup_count, 3);  // the default of a new player
  EXPECT_FALSE(game->grid_save_main.is_valid);
  EXPECT_FALSE(BannerShown());
}

TEST_F(SaveFileTest, DamagedFilesLoadWhatTheyCan) {
  // The banner flag is checked twice, against the popup and against the error line in the log, so
  // the two must always agree.
  struct Case {
    const char* name;
    std::string extra;     // entries added to the good keys
    bool banner;
  };
  // Several cases sit just past a limit: 7 where palette 6 loads, 3 where track 2 loads, 367 where
  // day 366 loads, 13 where month 12 loads. Each extra starts with ';' because GoodKeys() ends
  // without one.
  const std::vector<Case> cases = {
      {"clean", "", false},
      {"wrong type", ";SUC:T:B", true},
      {"bad number", ";GSTRT:12ab:I", true},
      {"number too large", ";GSTRT:99999999999:I", true},
      {"unknown type letter", ";LPDOY:5:Q", true},
      {"entry cut short", ";LPDOY:5", true},
      {"palette out of range", ";CPA:7:I", true},
      {"music track out of range", ";MTA:3:I", true},
      {"volume out of range", ";O_VSFX:5:I", true},
      {"negative counter", ";SUC:-1:I", true},
      {"day of year out of range", ";LPDOY:367:I", true},
      {"high-score month out of range", ";HSM3:13:I", true},
      {"negative achievement", ";AV5:-4:L", true},
      {"tuning divisor of zero", ";SVLPI:0:I", true},
      {"extra parts are only a warning", ";GSTRT:3:I:x", false},
      // Damage says so even where it hits keys nothing reads.
      {"garbage keys nobody reads", ";zz:1:Q;:;::", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSaveBody(GoodKeys() + c.extra);
    std::vector<std::string> log;
    // The hook writes to a vector that lives for one pass of the loop, so it has to be removed
    // before the pass ends.
    engine::log::SetHook([&](engine::log::Level, std::string_view m) { log.emplace_back(m); });
    Relaunch();
    engine::log::SetHook({});
    ExpectGoodKeysLoaded();
    EXPECT_EQ(BannerShown(), c.banner);
    EXPECT_EQ(std::find(log.begin(), log.end(), "Couldn't load save data, sorry!") != log.end(), c.banner);
    // Damaged keys kept their defaults.
    EXPECT_EQ(game->undo_counter, QGame::SV_UNDOS_STARTING);
    EXPECT_EQ(game->cp_active, 0);
    EXPECT_GE(game->mt_active, 0);
    EXPECT_LE(game->mt_active, 2);
    EXPECT_LE(game->option_volume_sfx, 4);
    // The file's SVLPI:0 must not get through, since a divisor of zero would break whatever
    // divides by it.
    EXPECT_EQ(QGame::SV_LEVELS_PER_INCREASE, 10);
    EXPECT_EQ(game->achievements.achieve_value[5], 0);
    EXPECT_EQ(game->high_scores[3].month, 0);
  }
}

TEST_F(SaveFileTest, ATutorialStateOutOfRangeStartsTheTutorialOver) {
  // An unusable state counts as an unfinished tutorial, so SHC:9 and the stored game are dropped
  // too. Unlike TUT:4, which is in range, it also raises the banner.
  WriteSaveBody("TUT:9:I;SHC:9:I;MIV:T:B");
  Relaunch();
  EXPECT_EQ(game->tutorial_state, TutorialState::START);
  EXPECT_EQ(game->hint_counter, QGame::SV_HINTS_STARTING);
  EXPECT_FALSE(game->grid_save_main.is_valid);
  EXPECT_TRUE(BannerShown());
}

TEST_F(SaveFileTest, AFileWithoutItsEndLoadsWhatComesBeforeTheCutAndSaysSo) {
  WriteSaveBody(GoodKeys());
  std::string bytes;
  ASSERT_TRUE(engine::Files::ReadAll(SavePath(), bytes));
  // The first cut leaves a marker without its last character, the second removes the marker
  // altogether. The body is whole both times, so all keys load and only the banner tells of the
  // loss.
  for (size_t cut : {bytes.size() - 1, bytes.size() - 5}) {
    SCOPED_TRACE(cut);
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
    Relaunch();
    ExpectGoodKeysLoaded();
    EXPECT_TRUE(BannerShown());
  }
  // Cut inside the body: the keys before the cut load, the broken one keeps its default.
  std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << bytes.substr(0, GoodKeys().find(";GSES") + 8);
  // Scrambling keeps every byte in its place, so an offset in the plain text fits the file.
  // ";GSES" starts at 15, and 15 + 8 = 23 bytes end in "GSES:4:", without the type letter. The
  // entry is lost, and the count of 1 is this launch alone.
  Relaunch();
  EXPECT_EQ(game->tutorial_state, TutorialState::CLEARED_3_LINES);
  EXPECT_EQ(game->hint_counter, 9);
  EXPECT_EQ(game->game_sessions, 1);
  EXPECT_EQ(game->high_scores[0].score, 0);
  EXPECT_TRUE(BannerShown());
  // An empty file still exists, so it counts as damaged, in contrast to the deleted file below.
  std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << "";
  Relaunch();
  EXPECT_EQ(game->tutorial_state, TutorialState::START);
  EXPECT_TRUE(BannerShown());
  // No file at all is a first launch, not an error.
  engine::Files::Delete(SavePath());
  Relaunch();
  EXPECT_FALSE(BannerShown());
}

TEST_F(SaveFileTest, BadCellsAreDroppedAndTheRestOfTheBoardLoads) {
  const std::string live = "MIV:T:B;MGGS:500:I;";
  // Builds the five entries of one live cell. Each ends in ';', so cells can be joined directly,
  // and the first case shows that a trailing ';' raises no banner.
  auto cell = [](int c, int r, int st, int bc, int bt) {
    const std::string k = "M" + std::to_string(c) + std::to_string(r);
    return k + "BA:T:B;" + k + "BST:" + std::to_string(st) + ":I;" + k + "BC:" + std::to_string(bc) + ":I;" + k +
           "BT:" + std::to_string(bt) + ":I;" + k + "BJS:F:B;";
  };
  struct Case {
    const char* name;
    std::string cells;
    std::vector<std::pair<int, int>> alive;  // cells expected alive after loading
    bool banner;
  };
  // Cells are placed in order and the first to claim a square keeps it: shape 1 at column 0 also
  // covers column 1, so the block at (1, 0) is dropped. Shape 3 reaches above its own cell and
  // shape 4 below it, which is why rows 14 and 0 push them off the board. Most single-block faults
  // come with a good block at (0, 0) to show that the rest of the board survives.
  const std::vector<Case> cases = {
      {"two good blocks", cell(0, 0, 1, 0, 0) + cell(4, 2, 5, 1, 0), {{0, 0}, {4, 2}}, false},
      {"second block overlaps the first", cell(0, 0, 1, 0, 0) + cell(1, 0, 0, 1, 0), {{0, 0}}, true},
      {"a lower slot overlaps a higher one", cell(2, 0, 3, 0, 0) + cell(2, 1, 0, 1, 0), {{2, 0}}, true},
      {"shape leaves the board sideways", cell(7, 3, 1, 0, 0) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"shape leaves the board downward", cell(3, 0, 4, 0, 0) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"shape leaves the board upward", cell(3, 14, 3, 0, 0) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"shape type out of range", cell(3, 3, 10, 0, 0) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"colour out of range", cell(3, 3, 0, 3, 0) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"block type out of range", cell(3, 3, 0, 0, 5) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"negative enum", cell(3, 3, -1, 0, 0) + cell(0, 0, 0, 0, 0), {{0, 0}}, true},
      {"live cell with a missing field keeps its default", "M33BA:T:B;M33BST:0:I", {{3, 3}}, false},
      {"breaker queue past its end", cell(0, 0, 0, 0, 0) + "MBRKCT:6:I;MBKC1:2:I;MGD:3:I;MPDI:6:I", {{0, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TUT:5 is needed for the stored game to load at all; with 4 the whole snapshot would be
    // discarded.
    WriteSaveBody("TUT:5:I;" + live + c.cells);
    Relaunch();
    const GridSave& gs = game->grid_save_main;
    ASSERT_TRUE(gs.is_valid);
    EXPECT_EQ(gs.game_score, 500);
    int alive = 0;
    for (int col = 0; col < 8; ++col)
      for (int row = 0; row < 15; ++row) alive += gs.didovi[col][row].alive;
    // The count together with the named cells proves that exactly the expected blocks are alive
    // and no dropped one lingers.
    EXPECT_EQ(alive, static_cast<int>(c.alive.size()));
    for (auto [col, row] : c.alive) EXPECT_TRUE(gs.didovi[col][row].alive) << col << "," << row;
    EXPECT_EQ(BannerShown(), c.banner);
    // These limits matter for the last case, which stores a breaker count of 6, a difficulty of 3
    // and a drop index of 6, each one too high.
    EXPECT_GE(gs.breaker_count, 0);
    EXPECT_LE(gs.breaker_count, 5);
    EXPECT_LE(gs.difficulty, 2);
    EXPECT_LE(gs.prev_drop_idx, 5);
    for (BlockColor k : gs.breaker_colors) EXPECT_NE(k, BlockColor::NONE);
  }
}

TEST_F(SaveFileTest, TheResetStartsOverAsAFirstLaunchAndLaterSavesWrite) {
  WriteSaveBody(GoodKeys() + ";SVBS:7:I;GSTRT:12:I;MIV:T:B;MGGS:300:I");
  Relaunch();
  // Proves the file was loaded, so that the zeros expected after the reset are the reset's work.
  ASSERT_EQ(game->high_scores[0].score, 1500);
  // Set to something other than GS_INIT, so that the later check shows ResetProgress() itself
  // asked for the restart.
  game->next_game_state = GameState::GS_MAIN_MENU;
  game->ResetProgress();
  EXPECT_FALSE(engine::Files::Exists(SavePath()));
  // The game in memory starts over too: a new player bound for the tutorial.
  EXPECT_EQ(game->tutorial_state, TutorialState::START);
  EXPECT_EQ(game->hint_counter, QGame::SV_HINTS_STARTING);
  EXPECT_EQ(game->high_scores[0].score, 0);
  EXPECT_EQ(game->achievements.achieve_value[2], 0);
  EXPECT_EQ(game->game_starts, 0);
  EXPECT_EQ(game->game_sessions, 1);
  // The file had set SVBS to 7. Tuning values are statics, so a reset that cleared only the
  // controller's members would leave it in force.
  EXPECT_EQ(QGame::SV_BLOCK_SCORE, 1);
  EXPECT_FALSE(game->grid_save_main.is_valid);
  EXPECT_EQ(game->next_game_state, GameState::GS_INIT);
  // What the new run earns is saved and comes back.
  game->high_scores[0].score = 70;
  // Deleting the file must not stop later saves: this one has to create it again.
  game->SaveToDevice(false);
  ASSERT_TRUE(engine::Files::Exists(SavePath()));
  Relaunch();
  EXPECT_EQ(game->high_scores[0].score, 70);
  EXPECT_EQ(game->tutorial_state, TutorialState::START);
}

// Stored fields, each by the key that holds it.
struct Field {
  const char* key;
  // One return type lets flags, enums, ints and 64-bit achievement values share a vector. A plain
  // function pointer is enough because the getters capture nothing.
  int64_t (*get)(const QGame&);
};
// Fields() returns values in this order, and the cut test pairs them with these keys by index.
// Each key must occur in a saved file, or end_of.at() throws there.
const Field kFields[] = {
    {"TUT", [](const QGame& g) -> int64_t { return static_cast<int>(g.tutorial_state); }},
    {"SHC", [](const QGame& g) -> int64_t { return g.hint_counter; }},
    {"SUC", [](const QGame& g) -> int64_t { return g.undo_counter; }},
    {"ETHPC", [](const QGame& g) -> int64_t { return g.enjoy_the_game_popup_count; }},
    {"RDMC", [](const QGame& g) -> int64_t { return g.randomize_colors; }},
    {"RDMT", [](const QGame& g) -> int64_t { return g.randomize_tracks; }},
    {"LPDOY", [](const QGame& g) -> int64_t { return g.last_played_doy; }},
    {"LOWPM", [](const QGame& g) -> int64_t { return g.low_power_mode; }},
    {"GSES", [](const QGame& g) -> int64_t { return g.game_sessions; }},
    {"GSTRT", [](const QGame& g) -> int64_t { return g.game_starts; }},
    {"TUTS0", [](const QGame& g) -> int64_t { return g.tut_shown[0]; }},
    {"TUTS5", [](const QGame& g) -> int64_t { return g.tut_shown[5]; }},
    {"CPA", [](const QGame& g) -> int64_t { return g.cp_active; }},
    {"MTA", [](const QGame& g) -> int64_t { return g.mt_active; }},
    {"HSS0", [](const QGame& g) -> int64_t { return g.high_scores[0].score; }},
    {"HSY0", [](const QGame& g) -> int64_t { return g.high_scores[0].year; }},
    {"HSS19", [](const QGame& g) -> int64_t { return g.high_scores[19].score; }},
    {"HSM19", [](const QGame& g) -> int64_t { return g.high_scores[19].month; }},
    {"AV0", [](const QGame& g) -> int64_t { return g.achievements.achieve_value[0]; }},
    {"AV9", [](const QGame& g) -> int64_t { return g.achievements.achieve_value[9]; }},
    {"AC9", [](const QGame& g) -> int64_t { return g.achievements.achieve_complete[9]; }},
    {"O_VSFX", [](const QGame& g) -> int64_t { return g.option_volume_sfx; }},
    {"SVGOS", [](const QGame&) -> int64_t { return QGame::SV_GAME_OVER_SAVES; }},
};

// For a dead cell only alive is compared, as what its other fields hold doesn't matter. The rest,
// including all five breaker colours, must match exactly.
bool SameSnapshot(const GridSave& a, const GridSave& b) {
  if (a.is_valid != b.is_valid) return false;
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 15; ++r) {
      const Block &x = a.didovi[c][r], &y = b.didovi[c][r];
      if (x.alive != y.alive) return false;
      if (x.alive && (x.color != y.color || x.shape_type != y.shape_type || x.type != y.type ||
                      x.just_spawned != y.just_spawned))
        return false;
    }
  return std::equal(a.breaker_colors, a.breaker_colors + 5, b.breaker_colors) && a.breaker_count == b.breaker_count &&
         a.buster_count == b.buster_count && a.locked_count == b.locked_count && a.gray_count == b.gray_count &&
         a.prev_drop_idx == b.prev_drop_idx && a.buster_countdown == b.buster_countdown &&
         a.locked_row_countdown == b.locked_row_countdown && a.total_didovi_destroyed == b.total_didovi_destroyed &&
         a.drop_destroy_streak == b.drop_destroy_streak && a.powerup_used == b.powerup_used &&
         a.game_score == b.game_score && a.difficulty == b.difficulty;
}

// Repeats the loading step without rebuilding the controller or rewriting the file, which lets a
// test try every cut of a file in turn.
class SaveDamageLaunchTest : public SaveFileTest {
 protected:
  // The loading of a launch from `bytes`, on the same controller: the
  // stored fields go back to a first launch's, the store parses the bytes
  // and the controller loads them.
  void Load(std::string_view bytes) {
    // Has to come first: a field whose entry is cut off is left alone by the load and would
    // otherwise keep the value of the previous one.
    game->ResetStoredFields();
    game->ui_front = std::make_unique<UIManager>(game.get());  // no banner of an earlier load
    // The banner is put up in ui_front during the load, so the new manager must be ready before
    // LoadFromDevice().
    game->ui_front->Initialize(0);
    game->save_store.ReadFromBytes(bytes);
    game->LoadFromDevice();
  }
  std::vector<int64_t> Fields() const {
    std::vector<int64_t> v;
    for (const Field& f : kFields) v.push_back(f.get(*game));
    return v;
  }
  // The rich player's file as the game writes it.
  std::string RichFile() {
    // Changes the controller in memory as well as the file, so callers go through Load() before
    // reading any fields.
    MakeRich(*game);
    game->SaveToDevice(false);
    std::string bytes;
    EXPECT_TRUE(engine::Files::ReadAll(SavePath(), bytes));
    return bytes;
  }
};

// XOR with the same key undoes itself, so this is the loop of WriteSaveBody() run again. The text
// must start at the file's first byte, as the key is matched by position.
std::string Unscrambled(std::string s) {
  const std::string key = "QBLOK";
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(s[i] ^ key[i % key.size()]);
  return s;
}

TEST_F(SaveDamageLaunchTest, ACutAtAnyByteKeepsTheTutorialAndEveryEntryBeforeTheCut) {
  const std::string file = RichFile();
  const std::string body = Unscrambled(file.substr(0, file.size() - 5));
  // Where each entry of the file ends.
  std::map<std::string, size_t> end_of;
  // Records for each key the offset just past its entry, not counting the ';'. "TUT:6:I" ends at
  // 7, so a cut after 7 bytes leaves it whole even though the separator is gone. The last entry
  // has no ';' and ends with the body.
  for (size_t start = 0; start < body.size();) {
    size_t semi = body.find(';', start);
    if (semi == std::string::npos) semi = body.size();
    end_of[body.substr(start, body.find(':', start) - start)] = semi;
    start = semi + 1;
  }
  // MIV stands below for the whole stored game, which relies on its entry coming after the
  // snapshot's others: a file cut earlier then has no valid game rather than half of one.
  ASSERT_EQ(end_of.count("MIV"), 1u);
  Load(file);
  // Copied, as are the fields and the game, because the loads below refill the store and the
  // controller.
  const auto whole_table = game->save_store.table();
  const std::vector<int64_t> whole = Fields();
  const GridSave whole_game = game->grid_save_main;
  ASSERT_TRUE(whole_game.is_valid);
  ASSERT_FALSE(game->save_store.file_damaged());
  // Loading nothing gives the defaults expected for each entry that a cut removes.
  Load("");
  const std::vector<int64_t> none = Fields();

  engine::log::SetHook([](engine::log::Level, std::string_view) {});  // thousands of loads
  // Stops one byte short of the full file, so every pass is a damaged load and must show the
  // banner.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    Load(std::string_view(file).substr(0, cut));
    // Every entry wholly before the cut holds its value.
    const auto& table = game->save_store.table();
    for (const auto& [key, end] : end_of) {
      if (end > cut) continue;
      const auto it = table.find(key);
      ASSERT_TRUE(it != table.end()) << key;
      ASSERT_TRUE(it->second == whole_table.at(key)) << key;
    }
    // And the launch takes it: the tutorial stays finished once its entry
    // is whole, and every field has its value or, cut off, its default.
    const std::vector<int64_t> got = Fields();
    for (size_t f = 0; f < got.size(); ++f)
      ASSERT_EQ(got[f], end_of.at(kFields[f].key) <= cut ? whole[f] : none[f]) << kFields[f].key;
    // The stored game comes back when the cut spared all of it, else not at all.
    if (end_of.at("MIV") <= cut)
      ASSERT_TRUE(SameSnapshot(game->grid_save_main, whole_game));
    else
      ASSERT_FALSE(game->grid_save_main.is_valid);
    ASSERT_TRUE(BannerShown());
  }
  engine::log::SetHook({});
  // The tutorial's entry is among the first of the file.
  EXPECT_LT(end_of.at("TUT"), 10u);
}

TEST_F(SaveDamageLaunchTest, TheTutorialsEntryHitAnywhereStillKeepsTheTutorialAndSaysSo) {
  const std::string file = RichFile();
  const std::string body = Unscrambled(file.substr(0, file.size() - 5));
  // Pins the layout that the offsets below count on: ':' at 3 and 5, the letter at 6, ';' at 7.
  ASSERT_EQ(body.substr(0, 8), "TUT:6:I;");
  Load(file);
  const std::vector<int64_t> whole = Fields();
  const GridSave whole_game = game->grid_save_main;
  // The ':' after the key, the ':' before the letter, the letter, the ';'.
  for (size_t at : {3u, 5u, 6u, 7u}) {
    for (int damage = 0; damage <= 8; ++damage) {  // a flipped bit 0..7, or 8: a NUL in place of a separator
      // A raw NUL unscrambles to the key's own byte. At index 6 that is key[6 % 5], the 'B' of a
      // boolean entry, so the damage would look like a valid type.
      if (damage == 8 && at == 6) continue;  // (a NUL letter can unscramble to another type's letter)
      SCOPED_TRACE("byte " + std::to_string(at) + " damage " + std::to_string(damage));
      std::string bytes = file;
      // A bit flipped in the scrambled byte flips the same bit of the plain one: bit 0 turns ':'
      // (0x3A) into ';' (0x3B), splitting the entry in two.
      bytes[at] = damage == 8 ? '\0' : static_cast<char>(bytes[at] ^ (1 << damage));
      Load(bytes);
      EXPECT_EQ(Fields(), whole);
      EXPECT_TRUE(SameSnapshot(game->grid_save_main, whole_game));
      EXPECT_TRUE(BannerShown());
    }
  }
}

// After the hidden reset the game that ended before it has no open score: a
// pause or a quit while the reset's screen still shows stores none.
TEST_F(SaveFileTest, TheResetLeavesNoOpenScoreForAPauseOrQuitToStore) {
  // The number of updates between the reset and the save, from none at all to several frames into
  // the restart.
  for (int frames : {0, 5, 14}) {
    for (bool quit : {false, true}) {
      SCOPED_TRACE(std::to_string(frames) + " frames, " + (quit ? "quit" : "pause"));
      WriteSaveBody(GoodKeys());
      Relaunch();
      QGame& g = *game;
      // A game over whose score was entered, then back at the main menu.
      g.game_state = g.next_game_state = GameState::GS_MAIN_MENU;
      g.gameplay_state = GameplayState::GAMEOVER;
      g.game_score = 7777;
      g.game_over_score_entered = true;
      g.ResetProgress();
      for (int i = 0; i < frames; ++i) g.Update();
      // Only a quit enters an open score before saving; a pause goes straight to the save. Neither
      // may find the 7777.
      if (quit) g.EnterScoreBeforeLeaving();
      g.SaveToDevice(false);  // as the host does on pause and on quit
      EXPECT_EQ(g.PendingScore(), 0);
      // Reads the file back, since a score could be gone from memory and still have been written.
      // From here on g refers to a destroyed controller.
      Relaunch();
      EXPECT_EQ(game->high_scores[0].score, 0);
      EXPECT_EQ(game->achievements.achieve_value[static_cast<int>(AchieveType::TOTAL_SCORE)], 0);
      EXPECT_EQ(game->achievements.achieve_value[static_cast<int>(AchieveType::GAMES_PLAYED)], 0);
    }
  }
}

TEST_F(SaveFileTest, SavingWithShowPutsUpTheNotice) {
  game->SaveToDevice(true);
  EXPECT_EQ(ShownText(*game, UIElementType::BASIC_TEXT), "SAVING...");
  const int slot = game->ui_front->FirstOfType(UIElementType::BASIC_TEXT);
  // Stops the test here, as a negative slot can't be used as an index below.
  ASSERT_GE(slot, 0);
  EXPECT_EQ(game->ui_front->ui_element[slot].alpha, 1.0f);
  EXPECT_FLOAT_EQ(game->ui_front->ui_element[slot].position.y, QGame::UI_BOTTOM - 55);
}

}  // namespace
}  // namespace didovi::test
