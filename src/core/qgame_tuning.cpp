// qgame_tuning.cpp - the game's balance: nineteen integer tuning values.
//
// Each value is built in, replaced by the save file's value and then by the
// remote configuration's cached copy, and stored again at every save. Values
// used as a divisor, a modulus or a cap must stay at 1 or more: a lower value
// from either source is refused with a log line and the previous value kept.
#include <string>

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
const QGame::TuningEntry kTuning[QGame::NUM_TUNING] = {
    {&QGame::SV_BLOCK_SCORE, "SVBS", "BLOCK_SCORE", 1, false},
    {&QGame::SV_MULTIPLIER_INCREASE, "SVMI", "MULTIPLIER_INCREASE", 1, false},
    {&QGame::SV_LEVEL_INCREASE_OFFSET, "SVLIO", "LEVEL_INCREASE_OFFSET", 0, false},
    {&QGame::SV_LEVELS_PER_INCREASE, "SVLPI", "LEVELS_PER_INCREASE", 10, true},
    {&QGame::SV_DIDOVI_PER_LEVEL, "SVBPL", "DIDOVI_PER_LEVEL", 100, true},
    {&QGame::SV_LEVELS_PER_COLOR, "SVLPC", "LEVELS_PER_COLOR", 1, true},
    {&QGame::SV_LEVEL_CAP, "SVLC", "LEVEL_CAP", 50, true},
    {&QGame::SV_DROP_BONUS, "SVDB", nullptr, 0, false},
    {&QGame::SV_DIFFICULTY_1, "SVD1", "DIFFICULTY_1", 600, false},
    {&QGame::SV_DIFFICULTY_2, "SVD2", "DIFFICULTY_2", 1200, false},
    {&QGame::SV_DIFFICULTY_SUB, "SVDS", "DIFFICULTY_SUB", 300, true},
    {&QGame::SV_GAME_OVER_SAVES, "SVGOS", "GAME_OVER_SAVES", 1, false},
    {&QGame::SV_GAME_OVER_TIMER, "SVGOT", "GAME_OVER_TIMER", 10, false},
    {&QGame::SV_HINTS_PER_AD, "SVHPA", "HINTS_PER_AD", 1, false},
    {&QGame::SV_UNDOS_PER_AD, "SVUPA", "UNDOS_PER_AD", 1, false},
    {&QGame::SV_HINTS_STARTING, "SVHS", "HINTS_STARTING", 4, false},
    {&QGame::SV_UNDOS_STARTING, "SVUS", "UNDOS_STARTING", 3, false},
    {&QGame::SV_TUT_SHOW_TEXT, "SVTST", "TUT_SHOW_TEXT", 0, false},
    {&QGame::SV_TUT_SHOW_SKIP, "SVTSS", "TUT_SHOW_SKIP", 1, false},
};
}  // namespace

const QGame::TuningEntry* QGame::TuningTable() { return kTuning; }

bool QGame::SetTuningValue(const TuningEntry& entry, int value, const char* source) {
  if (entry.divisor && value < 1) {
    engine::log::Warning(std::string("Tuning value ") + entry.stored_key + " of " + std::to_string(value) +
                         " from " + source + " is below 1; keeping " + std::to_string(*entry.value));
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
