// qgame_save.cpp - what the game keeps between launches, and the save file's
// side of the two stored board snapshots.
//
// The save store (platform/save_store.h) holds typed entries by key. At
// start-up LoadFromDevice reads every key into the controller's fields; every
// save (pause, resume, quit, a few menus) writes every key and flushes.
//
// Loading is key by key. An absent key leaves the field as it is (its
// default). A key that is stored with another type, was damaged in the file,
// or holds a value the field cannot take (an enum number out of range, a
// negative counter, an index past its table, a block that leaves the board or
// overlaps another) also leaves the field as it is: it is logged and counted
// as failed, and the other keys still load. When any key failed, or a file was
// there but could not be used at all, the log gets "Couldn't load save data,
// sorry!" and the banner "SAVE DATA FAILED TO LOAD" / "LOADING ERROR" is shown.
//
// "PGS" holds the score of a game that sat at its game-over menu, continue
// still open, when the app was paused: a launch that finds it (the app was
// killed before the player chose) enters it into the high scores.
//
// The hidden reset (ResetProgress) deletes the file and puts every stored
// field back as a first launch finds it; later saves write a new file. It
// also closes the game it interrupts, so no score of the run before it is
// left open to be stored as "PGS".
//
// Every stored integer has one bound (SaveBounds below): the loader refuses a
// value outside it and a save writes the value saturated into it, so a
// counter that reached its bound is stored at the bound and loads again.
//
// Order of the entries in the file. The reader reads by key, so the order is
// free; it is chosen so that a file cut short (a full disk, a copy that
// stopped) costs as little as it can:
//  - "TUT" comes first: the loader trusts the counts and the stored games
//    only when it says the tutorial was finished, so a cut anywhere after
//    its first few bytes keeps the finished tutorial;
//  - then every other single key;
//  - then the two stored games, the normal one first, each with its "IV"
//    after all of its other entries: "IV" is what makes a game resumable,
//    so a game is resumed only when the cut spared every entry of it, and a
//    game the cut went through is not resumed half-loaded.
//
// A snapshot is stored under a prefix ("M" the normal game, "S" the speed
// game): "IV" its validity, and only when valid the cells and counters. Cell
// keys are prefix + column + row + field, e.g. "M314BA"; a dead cell writes
// only its "BA". Every live cell of a loaded snapshot is checked against the
// board and the cells already loaded, so a bad cell is dropped (stays dead)
// instead of breaking the board's bookkeeping.
#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "core/qgame.h"
#include "engine/log.h"

namespace didovi {

namespace {

// ============================================================================
// Keys
// ============================================================================

// A short key built in place: SaveKey("M").Add(3).Add(14).Add("BA") is "M314BA".
struct SaveKey {
  char buf[32];
  size_t n = 0;
  explicit SaveKey(std::string_view s) { Add(s); }
  SaveKey& Add(std::string_view s) {
    for (char c : s)
      if (n < sizeof buf) buf[n++] = c;
    return *this;
  }
  SaveKey& Add(int v) {
    auto r = std::to_chars(buf + n, buf + sizeof buf, v);
    n = static_cast<size_t>(r.ptr - buf);
    return *this;
  }
  std::string_view view() const { return {buf, n}; }
  operator std::string_view() const { return view(); }
};

SaveKey CellKey(char prefix, int c, int r, std::string_view field) {
  return SaveKey(std::string_view(&prefix, 1)).Add(c).Add(r).Add(field);
}
SaveKey SnapKey(char prefix, std::string_view field) { return SaveKey(std::string_view(&prefix, 1)).Add(field); }

}  // namespace

// ============================================================================
// Store wrappers
// ============================================================================

void QGame::NoteFailedSaveKey(std::string_view key, std::string_view why) {
  ++save_failed_keys;
  engine::log::Warning("Save key \"" + std::string(key) + "\" " + std::string(why) + "; default kept");
}

int QGame::LocalGetInt(std::string_view key, int def) {
  int32_t v = def;
  if (save_store.GetInt(key, v) == platform::SaveGet::Failed) NoteFailedSaveKey(key, "is not a readable integer");
  return v;
}

bool QGame::LocalGetBool(std::string_view key, bool def) {
  bool v = def;
  if (save_store.GetBool(key, v) == platform::SaveGet::Failed) NoteFailedSaveKey(key, "is not a readable boolean");
  return v;
}

int64_t QGame::LocalGetLong(std::string_view key, int64_t def) {
  int64_t v = def;
  if (save_store.GetLong(key, v) == platform::SaveGet::Failed)
    NoteFailedSaveKey(key, "is not a readable 64-bit integer");
  return v;
}

void QGame::LocalSetInt(std::string_view key, int value) { save_store.SetInt(key, value); }
void QGame::LocalSetBool(std::string_view key, bool value) { save_store.SetBool(key, value); }
void QGame::LocalSetLong(std::string_view key, int64_t value) { save_store.SetLong(key, value); }
void QGame::LocalFlush() { save_store.Flush(); }

int QGame::LoadSaveInt(std::string_view key, int current, SaveBound bound) {
  const int v = LocalGetInt(key, current);
  if (v < bound.min || v > bound.max) {
    NoteFailedSaveKey(key, "holds " + std::to_string(v) + ", outside " + std::to_string(bound.min) + ".." +
                               std::to_string(bound.max));
    return current;
  }
  return v;
}

void QGame::SaveInt(std::string_view key, int value, SaveBound bound) {
  LocalSetInt(key, std::clamp(value, bound.min, bound.max));
}

namespace {

// The bounds of the stored integers, for loading and saving alike.
namespace SaveBounds {
using B = QGame::SaveBound;
constexpr B kCount{0, QGame::COUNT_MAX};
constexpr B kSmallCount{0, QGame::SMALL_COUNT_MAX};
constexpr B kCountdown{-QGame::COUNTDOWN_LIMIT, QGame::COUNTDOWN_LIMIT};
constexpr B kScore{0, QGame::SCORE_MAX};
constexpr B kEnjoy{-QGame::COUNT_MAX, QGame::COUNT_MAX};  // counts down past 0
constexpr B kGrayCount{-1, QGame::SMALL_COUNT_MAX};
constexpr B kPrevDrop{-1, 5};
constexpr B kBreakerCount{0, 5};
constexpr B kBreakerColor{static_cast<int>(BlockColor::BLUE), static_cast<int>(BlockColor::RED)};
constexpr B kColor{0, static_cast<int>(BlockColor::NUM) - 1};
constexpr B kShape{0, static_cast<int>(ShapeType::NUM) - 1};
constexpr B kBlockType{0, static_cast<int>(BlockType::NUM) - 1};
constexpr B kDifficulty{0, 2};
constexpr B kTutorial{0, static_cast<int>(TutorialState::CLEARED_3_LINES)};
constexpr B kPalette{0, 6};
constexpr B kTrack{0, 2};
constexpr B kVolume{0, 4};
constexpr B kDayOfYear{0, 366};
constexpr B kDay{0, 31};
constexpr B kMonth{0, 12};
constexpr B kYear{0, 9999};
// Achievement counters are 64-bit: 0..ACHIEVE_MAX.
}  // namespace SaveBounds

// A snapshot's counters after its cells and breaker colours, in the order
// they are read and written.
struct SnapCounter {
  const char* key;  // after the snapshot's prefix
  int GridSave::*field;
  QGame::SaveBound bound;
};
constexpr SnapCounter kSnapCounters[] = {
    {"BRKCT", &GridSave::breaker_count, SaveBounds::kBreakerCount},
    {"BUSCT", &GridSave::buster_count, SaveBounds::kSmallCount},
    {"LOKCT", &GridSave::locked_count, SaveBounds::kSmallCount},
    {"GRYCT", &GridSave::gray_count, SaveBounds::kGrayCount},
    {"PDI", &GridSave::prev_drop_idx, SaveBounds::kPrevDrop},
    {"BUSCD", &GridSave::buster_countdown, SaveBounds::kCountdown},
    {"LOKCD", &GridSave::locked_row_countdown, SaveBounds::kCountdown},
    {"TBD", &GridSave::total_didovi_destroyed, SaveBounds::kCount},
    {"DDS", &GridSave::drop_destroy_streak, SaveBounds::kSmallCount},
    {"GGS", &GridSave::game_score, SaveBounds::kScore},
    {"GD", &GridSave::difficulty, SaveBounds::kDifficulty},
    {"GPU", &GridSave::powerup_used, SaveBounds::kSmallCount},
};

}  // namespace

// ============================================================================
// Snapshots
// ============================================================================

void QGame::LoadGridSaveFromDevice(GridSave& gs, char p) {
  gs.is_valid = LocalGetBool(SnapKey(p, "IV"), gs.is_valid);
  if (!gs.is_valid) return;

  // Cells already claimed by the live blocks loaded so far.
  bool taken[Grid::COLS][Grid::ROWS] = {};
  for (int c = 0; c < Grid::COLS; ++c) {
    for (int r = 0; r < Grid::ROWS; ++r) {
      Block& b = gs.didovi[c][r];
      const bool alive = LocalGetBool(CellKey(p, c, r, "BA"), b.alive);
      if (!alive) {
        b.alive = false;
        continue;
      }
      const int failed_before = save_failed_keys;
      const int color = LoadSaveInt(CellKey(p, c, r, "BC"), static_cast<int>(b.color), SaveBounds::kColor);
      const int shape = LoadSaveInt(CellKey(p, c, r, "BST"), static_cast<int>(b.shape_type), SaveBounds::kShape);
      const int type = LoadSaveInt(CellKey(p, c, r, "BT"), static_cast<int>(b.type), SaveBounds::kBlockType);
      const bool just_spawned = LocalGetBool(CellKey(p, c, r, "BJS"), b.just_spawned);
      if (save_failed_keys != failed_before) {
        b.alive = false;  // half a block is worse than none
        continue;
      }
      // The shape must lie on the board and on cells no other block holds.
      Block probe(nullptr, c, r);
      probe.CreateShape(static_cast<ShapeType>(shape));
      bool fits = true;
      for (int dc = -1; dc <= 1 && fits; ++dc)
        for (int dr = -1; dr <= 1 && fits; ++dr) {
          if (!probe.shape[dc + 1][dr + 1]) continue;
          const int cc = c + dc, rr = r + dr;
          fits = cc >= 0 && cc < Grid::COLS && rr >= 0 && rr < Grid::ROWS && !taken[cc][rr];
        }
      if (!fits) {
        NoteFailedSaveKey(CellKey(p, c, r, "BST"), "puts its block off the board or over another block");
        b.alive = false;
        continue;
      }
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr)
          if (probe.shape[dc + 1][dr + 1]) taken[c + dc][r + dr] = true;
      b.alive = true;
      b.color = static_cast<BlockColor>(color);
      b.shape_type = static_cast<ShapeType>(shape);
      b.type = static_cast<BlockType>(type);
      b.just_spawned = just_spawned;
    }
  }
  for (int k = 0; k < 5; ++k)
    gs.breaker_colors[k] = static_cast<BlockColor>(
        LoadSaveInt(SnapKey(p, "BKC").Add(k), static_cast<int>(gs.breaker_colors[k]), SaveBounds::kBreakerColor));
  for (const SnapCounter& k : kSnapCounters) gs.*k.field = LoadSaveInt(SnapKey(p, k.key), gs.*k.field, k.bound);
}

void QGame::SaveGridSaveToDevice(const GridSave& gs, char p) {
  // "IV" last: a cut that spares it spared every entry of the snapshot.
  if (gs.is_valid) {
    for (int c = 0; c < Grid::COLS; ++c) {
      for (int r = 0; r < Grid::ROWS; ++r) {
        const Block& b = gs.didovi[c][r];
        LocalSetBool(CellKey(p, c, r, "BA"), b.alive);
        if (!b.alive) continue;
        SaveInt(CellKey(p, c, r, "BC"), static_cast<int>(b.color), SaveBounds::kColor);
        SaveInt(CellKey(p, c, r, "BST"), static_cast<int>(b.shape_type), SaveBounds::kShape);
        SaveInt(CellKey(p, c, r, "BT"), static_cast<int>(b.type), SaveBounds::kBlockType);
        LocalSetBool(CellKey(p, c, r, "BJS"), b.just_spawned);
      }
    }
    for (int k = 0; k < 5; ++k)
      SaveInt(SnapKey(p, "BKC").Add(k), static_cast<int>(gs.breaker_colors[k]), SaveBounds::kBreakerColor);
    for (const SnapCounter& k : kSnapCounters) SaveInt(SnapKey(p, k.key), gs.*k.field, k.bound);
  }
  LocalSetBool(SnapKey(p, "IV"), gs.is_valid);
}

// ============================================================================
// Loading and saving
// ============================================================================

void QGame::LoadFromDevice() {
  save_failed_keys = 0;

  // 1. Version and the two game snapshots.
  save_version = LocalGetInt("SV", save_version);
  LoadGridSaveFromDevice(grid_save_main, 'M');
  LoadGridSaveFromDevice(grid_save_speed, 'S');

  // 2. Tuning values.
  for (int i = 0; i < NUM_TUNING; ++i) {
    const TuningEntry& t = TuningTable()[i];
    const int v = LocalGetInt(t.stored_key, *t.value);
    if (v != *t.value && !SetTuningValue(t, v, "the save file")) NoteFailedSaveKey(t.stored_key, "is out of bounds");
  }

  // 3. Options and counters.
  // A new player starts the enjoy-the-game countdown at 3.
  enjoy_the_game_popup_count = LoadSaveInt("ETHPC", 3, SaveBounds::kEnjoy);
  speed_unlocked = LocalGetBool("SPD", speed_unlocked);
  randomize_colors = LocalGetBool("RDMC", randomize_colors);
  randomize_tracks = LocalGetBool("RDMT", randomize_tracks);
  last_played_doy = LoadSaveInt("LPDOY", last_played_doy, SaveBounds::kDayOfYear);
  low_power_mode = LocalGetBool("LOWPM", low_power_mode);
  game_sessions = LoadSaveInt("GSES", game_sessions, SaveBounds::kCount);
  game_starts = LoadSaveInt("GSTRT", game_starts, SaveBounds::kCount);
  tutorial_state = static_cast<TutorialState>(LoadSaveInt("TUT", static_cast<int>(tutorial_state), SaveBounds::kTutorial));

  // 4. A tutorial not finished starts over, with the starting counts and no stored game.
  if (static_cast<int>(tutorial_state) < static_cast<int>(TutorialState::DONE)) {
    tutorial_state = TutorialState::START;
    hint_counter = SV_HINTS_STARTING;
    undo_counter = SV_UNDOS_STARTING;
    grid_save_main.is_valid = false;
    grid_save_speed.is_valid = false;
  } else {
    // Without a readable count a player gets the starting counts.
    hint_counter = LoadSaveInt("SHC", SV_HINTS_STARTING, SaveBounds::kSmallCount);
    undo_counter = LoadSaveInt("SUC", SV_UNDOS_STARTING, SaveBounds::kSmallCount);
  }

  // 5. Palette and music track.
  cp_active = LoadSaveInt("CPA", cp_active, SaveBounds::kPalette);
  mt_active = LoadSaveInt("MTA", mt_active, SaveBounds::kTrack);

  // 6. High scores.
  for (int i = 0; i < SCORE_TABLE_SIZE; ++i) {
    QScore& s = high_scores[i];
    s.score = LoadSaveInt(SaveKey("HSS").Add(i), s.score, SaveBounds::kScore);
    s.day = LoadSaveInt(SaveKey("HSD").Add(i), s.day, SaveBounds::kDay);
    s.month = LoadSaveInt(SaveKey("HSM").Add(i), s.month, SaveBounds::kMonth);
    s.year = LoadSaveInt(SaveKey("HSY").Add(i), s.year, SaveBounds::kYear);
  }

  // 7. One-time explanation boxes.
  for (int k = 0; k < static_cast<int>(TutType::NUM); ++k) tut_shown[k] = LocalGetBool(SaveKey("TUTS").Add(k), tut_shown[k]);

  // 8. Achievements.
  for (int k = 0; k < Achievements::NUM; ++k) {
    const SaveKey value_key = SaveKey("AV").Add(k);
    const int64_t v = LocalGetLong(value_key, achievements.achieve_value[k]);
    if (v < 0 || v > ACHIEVE_MAX)
      NoteFailedSaveKey(value_key, "holds " + std::to_string(v) + ", outside 0.." + std::to_string(ACHIEVE_MAX));
    else
      achievements.achieve_value[k] = v;
    achievements.achieve_complete[k] = LocalGetBool(SaveKey("AC").Add(k), achievements.achieve_complete[k]);
  }

  // 9. Volumes: music always starts silent.
  option_volume_music = 0;
  option_volume_sfx = LoadSaveInt("O_VSFX", option_volume_sfx, SaveBounds::kVolume);

  // 10. A score left open when the app was killed at a game-over menu counts now.
  const int pending = LoadSaveInt("PGS", 0, SaveBounds::kScore);
  if (pending > 0) {
    engine::log::Info("Entering the score of a game that ended before the app was closed: " + std::to_string(pending));
    EnterScore(pending);
  }

  // Any damage the store found counts, also where it hit keys nothing reads.
  if (save_failed_keys > 0 || save_store.file_unreadable() || save_store.file_damaged()) {
    engine::log::Error("Couldn't load save data, sorry!");
    CreatePopup("SAVE DATA FAILED TO LOAD", "LOADING ERROR", 7.0f, POPUP_OFFSET, true);
  }
}

void QGame::ResetStoredFields() {
  ResetTuningValues();
  InitGridSaveData();
  achievements = Achievements(this);
  high_scores = QScoreTable{};
  save_version = 0;
  speed_unlocked = false;
  randomize_colors = true;
  randomize_tracks = false;
  last_played_doy = 0;
  low_power_mode = false;
  game_sessions = 0;
  game_starts = 0;
  tutorial_state = TutorialState::START;
  for (bool& shown : tut_shown) shown = false;
  cp_active = 0;
  mt_active = 0;
  option_volume_sfx = 4;
  best_score_normal = 0;
}

void QGame::ResetProgress() {
  engine::log::Info("Resetting all progress");
  save_store.DeleteAll();
  // Every stored field back to what a first launch finds, then the loading
  // steps of a launch over the now empty store (tuning values built in, then
  // the cached remote ones; the tutorial from its start).
  ResetStoredFields();
  // The game the reset interrupts is over without a score: nothing of it
  // may be stored as an open score ("PGS") by a pause or quit before the
  // tutorial begins.
  game_score = 0;
  gameplay_state = GameplayState::INIT;
  game_over_score_entered = false;
  LoadFromDevice();
  GetServerValues();
  game_sessions = CountUp(game_sessions);
  ResetSound();
  UpdateColors();
  // The game starts over as on a first launch.
  paused = false;
  ui_front->DestroyAll();
  next_game_state = GameState::GS_INIT;
  menu_state = 0;
  menu_timer = 0;
}

void QGame::ShowSavingNotice() {
  const int slot = ui_front->CreateUIElement({SCREEN_CENTER.x, UI_BOTTOM - 55}, 7500, UIElementType::BASIC_TEXT,
                                             "SAVING...", "", 2.5f);
  if (slot >= 0) ui_front->ui_element[slot].alpha = 1;
}

void QGame::SaveToDevice(bool show) {
  // The order of the sets is the order of the file (see the top of this file).
  // 1. The tutorial's progress: the loader's first decision hangs on it.
  SaveInt("TUT", static_cast<int>(tutorial_state), SaveBounds::kTutorial);

  // 2. Version and tuning values.
  LocalSetInt("SV", 0);
  for (int i = 0; i < NUM_TUNING; ++i) LocalSetInt(TuningTable()[i].stored_key, *TuningTable()[i].value);

  // 3. Options, counters and the explanation boxes.
  SaveInt("SHC", hint_counter, SaveBounds::kSmallCount);
  SaveInt("SUC", undo_counter, SaveBounds::kSmallCount);
  SaveInt("ETHPC", enjoy_the_game_popup_count, SaveBounds::kEnjoy);
  LocalSetBool("SPD", speed_unlocked);
  LocalSetBool("RDMC", randomize_colors);
  LocalSetBool("RDMT", randomize_tracks);
  SaveInt("LPDOY", last_played_doy, SaveBounds::kDayOfYear);
  LocalSetBool("LOWPM", low_power_mode);
  SaveInt("GSES", game_sessions, SaveBounds::kCount);
  SaveInt("GSTRT", game_starts, SaveBounds::kCount);
  for (int k = 0; k < static_cast<int>(TutType::NUM); ++k) LocalSetBool(SaveKey("TUTS").Add(k), tut_shown[k]);
  SaveInt("CPA", cp_active, SaveBounds::kPalette);
  SaveInt("MTA", mt_active, SaveBounds::kTrack);

  // 4. High scores.
  for (int i = 0; i < SCORE_TABLE_SIZE; ++i) {
    SaveInt(SaveKey("HSS").Add(i), high_scores[i].score, SaveBounds::kScore);
    SaveInt(SaveKey("HSD").Add(i), high_scores[i].day, SaveBounds::kDay);
    SaveInt(SaveKey("HSM").Add(i), high_scores[i].month, SaveBounds::kMonth);
    SaveInt(SaveKey("HSY").Add(i), high_scores[i].year, SaveBounds::kYear);
  }

  // 5. Achievements, saturated at the bound their loader takes.
  for (int k = 0; k < Achievements::NUM; ++k) {
    LocalSetLong(SaveKey("AV").Add(k), std::clamp<int64_t>(achievements.achieve_value[k], 0, ACHIEVE_MAX));
    LocalSetBool(SaveKey("AC").Add(k), achievements.achieve_complete[k]);
  }

  // 6. Volumes and the open score of a game at its game-over menu.
  LocalSetInt("O_VMUS", option_volume_music);
  SaveInt("O_VSFX", option_volume_sfx, SaveBounds::kVolume);
  SaveInt("PGS", PendingScore(), SaveBounds::kScore);

  // 7. The two game snapshots, the normal game first (the undo point is never stored).
  SaveGridSaveToDevice(grid_save_main, 'M');
  SaveGridSaveToDevice(grid_save_speed, 'S');

  // 8. The notice.
  if (show) ShowSavingNotice();

  // 9. To disk.
  LocalFlush();
}

}  // namespace didovi
