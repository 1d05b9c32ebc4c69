// qgame_tuning.cpp - the game's balance: nineteen integer tuning values.
//
// Each value is built in, replaced by the save file's value and then by the
// remote configuration's cached copy, and stored again at every save.
//
// Every value has bounds (the min and max columns of the table below), and a
// value from the save file or the back end outside them is refused with a
// log line and the previous value kept. Values used as a divisor, a modulus
// or a cap start at 1. The upper bounds leave headroom for the arithmetic
// that uses the value: points per block times 120 blocks times the row
// factor, levels and block counts added each level, the difficulty steps
// subtracted from the cleared-block count, all stay far inside 32 bits.
// TuningValueInBounds answers for any key, stored or remote, so the remote
// configuration checks what it receives against the same table.
#include <string>
#include <string_view>

#include "core/qgame.h"
#include "engine/log.h"
#include "services/storage/remote_config.h"

namespace didovi {

int QGame::SV_BLOCK_SCORE = 1;
int QGame::SV_MULTIPLIER_INCREASE = 1;
int QGame::SV_LEVEL_INCREASE_OFFSET = 0;
int QGame::SV_LEVELS_PER_INCREASE = 10;
int QGame::SV_DIDOVI_PER_LEVEL = 100;
int QGame::SV_LEVELS_PER_COLOR = 1;
int QGame::SV_LEVEL_CAP = 50;
int QGame::SV_DROP_BONUS = 0;
int QGame::SV_DIFFICULTY_1 = 600;
int QGame::SV_DIFFICULTY_2 = 1200;
int QGame::SV_DIFFICULTY_SUB = 300;
int QGame::SV_GAME_OVER_SAVES = 1;
int QGame::SV_GAME_OVER_TIMER = 10;
int QGame::SV_HINTS_PER_AD = 1;
int QGame::SV_UNDOS_PER_AD = 1;
int QGame::SV_HINTS_STARTING = 4;
int QGame::SV_UNDOS_STARTING = 3;
int QGame::SV_TUT_SHOW_TEXT = 0;
int QGame::SV_TUT_SHOW_SKIP = 1;

namespace {
// Bounds: a count of levels or steps up to 1000, block counts up to a
// million, flags (compared with 0) up to +-1000.
const QGame::TuningEntry kTuning[QGame::NUM_TUNING] = {
    // value                          stored   remote                   built-in divisor min    max
    {&QGame::SV_BLOCK_SCORE, "SVBS", "BLOCK_SCORE", 1, false, 0, 10000},
    {&QGame::SV_MULTIPLIER_INCREASE, "SVMI", "MULTIPLIER_INCREASE", 1, false, 0, 1000},
    {&QGame::SV_LEVEL_INCREASE_OFFSET, "SVLIO", "LEVEL_INCREASE_OFFSET", 0, false, -1000, 1000},
    {&QGame::SV_LEVELS_PER_INCREASE, "SVLPI", "LEVELS_PER_INCREASE", 10, true, 1, 1000},
    {&QGame::SV_DIDOVI_PER_LEVEL, "SVBPL", "DIDOVI_PER_LEVEL", 100, true, 1, 1000000},
    {&QGame::SV_LEVELS_PER_COLOR, "SVLPC", "LEVELS_PER_COLOR", 1, true, 1, 1000},
    {&QGame::SV_LEVEL_CAP, "SVLC", "LEVEL_CAP", 50, true, 1, 1000},
    {&QGame::SV_DROP_BONUS, "SVDB", nullptr, 0, false, -10000, 10000},
    {&QGame::SV_DIFFICULTY_1, "SVD1", "DIFFICULTY_1", 600, false, 0, 100000000},
    {&QGame::SV_DIFFICULTY_2, "SVD2", "DIFFICULTY_2", 1200, false, 0, 100000000},
    {&QGame::SV_DIFFICULTY_SUB, "SVDS", "DIFFICULTY_SUB", 300, true, 1, 1000000},
    {&QGame::SV_GAME_OVER_SAVES, "SVGOS", "GAME_OVER_SAVES", 1, false, 0, 1000},
    {&QGame::SV_GAME_OVER_TIMER, "SVGOT", "GAME_OVER_TIMER", 10, false, 0, 3600},
    {&QGame::SV_HINTS_PER_AD, "SVHPA", "HINTS_PER_AD", 1, false, 0, 1000},
    {&QGame::SV_UNDOS_PER_AD, "SVUPA", "UNDOS_PER_AD", 1, false, 0, 1000},
    {&QGame::SV_HINTS_STARTING, "SVHS", "HINTS_STARTING", 4, false, 0, 1000},
    {&QGame::SV_UNDOS_STARTING, "SVUS", "UNDOS_STARTING", 3, false, 0, 1000},
    {&QGame::SV_TUT_SHOW_TEXT, "SVTST", "TUT_SHOW_TEXT", 0, false, -1000, 1000},
    {&QGame::SV_TUT_SHOW_SKIP, "SVTSS", "TUT_SHOW_SKIP", 1, false, -1000, 1000},
};
}  // namespace

const QGame::TuningEntry* QGame::TuningTable() { return kTuning; }

const QGame::TuningEntry* QGame::FindTuning(std::string_view key) {
  for (const TuningEntry& e : kTuning)
    if (key == e.stored_key || (e.remote_key && key == e.remote_key)) return &e;
  return nullptr;
}

bool QGame::TuningValueInBounds(std::string_view key, int value) {
  const TuningEntry* e = FindTuning(key);
  return e == nullptr || (value >= e->min && value <= e->max);
}

bool QGame::SetTuningValue(const TuningEntry& entry, int value, const char* source) {
  if (value < entry.min || value > entry.max) {
    const std::string bound = value < entry.min ? "below " + std::to_string(entry.min)
                                                : "above " + std::to_string(entry.max);
    engine::log::Warning(std::string("Tuning value ") + entry.stored_key + " of " + std::to_string(value) +
                         " from " + source + " is " + bound + "; keeping " + std::to_string(*entry.value));
    return false;
  }
  *entry.value = value;
  return true;
}

void QGame::ResetTuningValues() {
  for (const TuningEntry& e : kTuning) *e.value = e.built_in;
}

int QGame::GetServerValue(const std::string& key, int default_value) {
  return Corvix::RemoteConfig::GetInt(key, default_value);
}

void QGame::GetServerValues() {
  for (const TuningEntry& e : kTuning) {
    if (!e.remote_key) continue;
    const int v = GetServerValue(e.remote_key, *e.value);
    if (v != *e.value) SetTuningValue(e, v, "the remote configuration");
  }
}

}  // namespace didovi
