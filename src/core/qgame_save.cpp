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
// field back as a first launch finds it; later saves write a new file.
//
// A snapshot is stored under a prefix ("M" the normal game, "S" the speed
// game): "IV" its validity, and only when valid the cells and counters. Cell
// keys are prefix + column + row + field, e.g. "M314BA"; a dead cell writes
// only its "BA". Every live cell of a loaded snapshot is checked against the
// board and the cells already loaded, so a bad cell is dropped (stays dead)
// instead of breaking the board's bookkeeping.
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

int QGame::LoadSaveInt(std::string_view key, int current, int min, int max) {
  const int v = LocalGetInt(key, current);
  if (v < min || v > max) {
    NoteFailedSaveKey(key, "holds " + std::to_string(v) + ", outside " + std::to_string(min) + ".." + std::to_string(max));
    return current;
  }
  return v;
}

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
      const int color = LoadSaveInt(CellKey(p, c, r, "BC"), static_cast<int>(b.color), 0, static_cast<int>(BlockColor::NUM) - 1);
      const int shape = LoadSaveInt(CellKey(p, c, r, "BST"), static_cast<int>(b.shape_type), 0, static_cast<int>(ShapeType::NUM) - 1);
      const int type = LoadSaveInt(CellKey(p, c, r, "BT"), static_cast<int>(b.type), 0, static_cast<int>(BlockType::NUM) - 1);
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
        LoadSaveInt(SnapKey(p, "BKC").Add(k), static_cast<int>(gs.breaker_colors[k]),
                    static_cast<int>(BlockColor::BLUE), static_cast<int>(BlockColor::RED)));
  gs.breaker_count = LoadSaveInt(SnapKey(p, "BRKCT"), gs.breaker_count, 0, 5);
  gs.buster_count = LoadSaveInt(SnapKey(p, "BUSCT"), gs.buster_count, 0, SMALL_COUNT_MAX);
  gs.locked_count = LoadSaveInt(SnapKey(p, "LOKCT"), gs.locked_count, 0, SMALL_COUNT_MAX);
  gs.gray_count = LoadSaveInt(SnapKey(p, "GRYCT"), gs.gray_count, -1, SMALL_COUNT_MAX);
  gs.prev_drop_idx = LoadSaveInt(SnapKey(p, "PDI"), gs.prev_drop_idx, -1, 5);
  gs.buster_countdown = LoadSaveInt(SnapKey(p, "BUSCD"), gs.buster_countdown, -COUNTDOWN_LIMIT, COUNTDOWN_LIMIT);
  gs.locked_row_countdown =
      LoadSaveInt(SnapKey(p, "LOKCD"), gs.locked_row_countdown, -COUNTDOWN_LIMIT, COUNTDOWN_LIMIT);
  gs.total_didovi_destroyed = LoadSaveInt(SnapKey(p, "TBD"), gs.total_didovi_destroyed, 0, COUNT_MAX);
  gs.drop_destroy_streak = LoadSaveInt(SnapKey(p, "DDS"), gs.drop_destroy_streak, 0, SMALL_COUNT_MAX);
  gs.game_score = LoadSaveInt(SnapKey(p, "GGS"), gs.game_score, 0, SCORE_MAX);
  gs.difficulty = LoadSaveInt(SnapKey(p, "GD"), gs.difficulty, 0, 2);
  gs.powerup_used = LoadSaveInt(SnapKey(p, "GPU"), gs.powerup_used, 0, SMALL_COUNT_MAX);
}

void QGame::SaveGridSaveToDevice(const GridSave& gs, char p) {
  LocalSetBool(SnapKey(p, "IV"), gs.is_valid);
  if (!gs.is_valid) return;
  for (int c = 0; c < Grid::COLS; ++c) {
    for (int r = 0; r < Grid::ROWS; ++r) {
      const Block& b = gs.didovi[c][r];
      LocalSetBool(CellKey(p, c, r, "BA"), b.alive);
      if (!b.alive) continue;
      LocalSetInt(CellKey(p, c, r, "BC"), static_cast<int>(b.color));
      LocalSetInt(CellKey(p, c, r, "BST"), static_cast<int>(b.shape_type));
      LocalSetInt(CellKey(p, c, r, "BT"), static_cast<int>(b.type));
      LocalSetBool(CellKey(p, c, r, "BJS"), b.just_spawned);
    }
  }
  for (int k = 0; k < 5; ++k)
    LocalSetInt(SnapKey(p, "BKC").Add(k), static_cast<int>(gs.breaker_colors[k]));
  LocalSetInt(SnapKey(p, "BRKCT"), gs.breaker_count);
  LocalSetInt(SnapKey(p, "BUSCT"), gs.buster_count);
  LocalSetInt(SnapKey(p, "LOKCT"), gs.locked_count);
  LocalSetInt(SnapKey(p, "GRYCT"), gs.gray_count);
  LocalSetInt(SnapKey(p, "PDI"), gs.prev_drop_idx);
  LocalSetInt(SnapKey(p, "BUSCD"), gs.buster_countdown);
  LocalSetInt(SnapKey(p, "LOKCD"), gs.locked_row_countdown);
  LocalSetInt(SnapKey(p, "TBD"), gs.total_didovi_destroyed);
  LocalSetInt(SnapKey(p, "DDS"), gs.drop_destroy_streak);
  LocalSetInt(SnapKey(p, "GGS"), gs.game_score);
  LocalSetInt(SnapKey(p, "GD"), gs.difficulty);
  LocalSetInt(SnapKey(p, "GPU"), gs.powerup_used);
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
  enjoy_the_game_popup_count = LoadSaveInt("ETHPC", 3, -COUNT_MAX, COUNT_MAX);
  speed_unlocked = LocalGetBool("SPD", speed_unlocked);
  randomize_colors = LocalGetBool("RDMC", randomize_colors);
  randomize_tracks = LocalGetBool("RDMT", randomize_tracks);
  last_played_doy = LoadSaveInt("LPDOY", last_played_doy, 0, 366);
  low_power_mode = LocalGetBool("LOWPM", low_power_mode);
  game_sessions = LoadSaveInt("GSES", game_sessions, 0, COUNT_MAX);
  game_starts = LoadSaveInt("GSTRT", game_starts, 0, COUNT_MAX);
  tutorial_state = static_cast<TutorialState>(LoadSaveInt("TUT", static_cast<int>(tutorial_state), 0, 8));

  // 4. A tutorial not finished starts over, with the starting counts and no stored game.
  if (static_cast<int>(tutorial_state) < static_cast<int>(TutorialState::DONE)) {
    tutorial_state = TutorialState::START;
    hint_counter = SV_HINTS_STARTING;
    undo_counter = SV_UNDOS_STARTING;
    grid_save_main.is_valid = false;
    grid_save_speed.is_valid = false;
  } else {
    // Without a readable count a player gets the starting counts.
    hint_counter = LoadSaveInt("SHC", SV_HINTS_STARTING, 0, SMALL_COUNT_MAX);
    undo_counter = LoadSaveInt("SUC", SV_UNDOS_STARTING, 0, SMALL_COUNT_MAX);
  }

  // 5. Palette and music track.
  cp_active = LoadSaveInt("CPA", cp_active, 0, 6);
  mt_active = LoadSaveInt("MTA", mt_active, 0, 2);

  // 6. High scores.
  for (int i = 0; i < SCORE_TABLE_SIZE; ++i) {
    QScore& s = high_scores[i];
    s.score = LoadSaveInt(SaveKey("HSS").Add(i), s.score, 0, SCORE_MAX);
    s.day = LoadSaveInt(SaveKey("HSD").Add(i), s.day, 0, 31);
    s.month = LoadSaveInt(SaveKey("HSM").Add(i), s.month, 0, 12);
    s.year = LoadSaveInt(SaveKey("HSY").Add(i), s.year, 0, 9999);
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
  option_volume_sfx = LoadSaveInt("O_VSFX", option_volume_sfx, 0, 4);

  // 10. A score left open when the app was killed at a game-over menu counts now.
  const int pending = LoadSaveInt("PGS", 0, 0, SCORE_MAX);
  if (pending > 0) {
    engine::log::Info("Entering the score of a game that ended before the app was closed: " + std::to_string(pending));
    EnterScore(pending);
  }

  if (save_failed_keys > 0 || save_store.file_unreadable()) {
    engine::log::Error("Couldn't load save data, sorry!");
    CreatePopup("SAVE DATA FAILED TO LOAD", "LOADING ERROR", 7.0f, POPUP_OFFSET, true);
  }
}

void QGame::ResetProgress() {
  engine::log::Info("Resetting all progress");
  save_store.DeleteAll();
  // Every stored field back to what a first launch finds, then the loading
  // steps of a launch over the now empty store (tuning values built in, then
  // the cached remote ones; the tutorial from its start).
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
  // 1. Version and the two game snapshots (the undo point is never stored).
  LocalSetInt("SV", 0);
  SaveGridSaveToDevice(grid_save_main, 'M');
  SaveGridSaveToDevice(grid_save_speed, 'S');

  // 2. Tuning values.
  for (int i = 0; i < NUM_TUNING; ++i) LocalSetInt(TuningTable()[i].stored_key, *TuningTable()[i].value);

  // 3. Options, counters and the tutorial.
  LocalSetInt("SHC", hint_counter);
  LocalSetInt("SUC", undo_counter);
  LocalSetInt("ETHPC", enjoy_the_game_popup_count);
  LocalSetBool("SPD", speed_unlocked);
  LocalSetBool("RDMC", randomize_colors);
  LocalSetBool("RDMT", randomize_tracks);
  LocalSetInt("LPDOY", last_played_doy);
  LocalSetBool("LOWPM", low_power_mode);
  LocalSetInt("GSES", game_sessions);
  LocalSetInt("GSTRT", game_starts);
  LocalSetInt("TUT", static_cast<int>(tutorial_state));
  for (int k = 0; k < static_cast<int>(TutType::NUM); ++k) LocalSetBool(SaveKey("TUTS").Add(k), tut_shown[k]);
  LocalSetInt("CPA", cp_active);
  LocalSetInt("MTA", mt_active);

  // 4. High scores.
  for (int i = 0; i < SCORE_TABLE_SIZE; ++i) {
    LocalSetInt(SaveKey("HSS").Add(i), high_scores[i].score);
    LocalSetInt(SaveKey("HSD").Add(i), high_scores[i].day);
    LocalSetInt(SaveKey("HSM").Add(i), high_scores[i].month);
    LocalSetInt(SaveKey("HSY").Add(i), high_scores[i].year);
  }

  // 5. Achievements.
  for (int k = 0; k < Achievements::NUM; ++k) {
    LocalSetLong(SaveKey("AV").Add(k), achievements.achieve_value[k]);
    LocalSetBool(SaveKey("AC").Add(k), achievements.achieve_complete[k]);
  }

  // 6. Volumes.
  LocalSetInt("O_VMUS", option_volume_music);
  LocalSetInt("O_VSFX", option_volume_sfx);
  LocalSetInt("PGS", PendingScore());

  // 7. The notice.
  if (show) ShowSavingNotice();

  // 8. To disk.
  LocalFlush();
}

}  // namespace didovi
