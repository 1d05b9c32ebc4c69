// achievements.cpp - counting toward the ten achievements.
#include "core/achievements.h"

#include <cstdint>

#include "core/qgame.h"

namespace didovi {

// Raises one counter per achievement type and turns a counter that meets its goal into a
// completion. The add and max calls update the counter first and go on to AchieveCompare only
// while the type is incomplete; that call sets the flag and tells the game. A true result
// therefore means that this very call completed the achievement. Types outside 0 to 9 change
// nothing and give false.
const char* AchieveTypeName(AchieveType t) {
  static const char* const names[] = {"ROWS_DESTROYED", "COLOR_ROWS",     "TOTAL_SCORE", "BIG_SCORE",
                                      "GAMES_PLAYED",   "BIG_COMBO",      "SPEED_UNLOCKED", "TRACK_UP",
                                      "COLOR_UP",       "RANK_UP",        "NUM_ACHIEVEMENTS"};
  const int i = static_cast<int>(t);
  return i >= 0 && i <= 10 ? names[i] : "UNKNOWN";
}

namespace {
bool Valid(AchieveType t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) < Achievements::NUM; }
}  // namespace

bool Achievements::AchieveAdd(AchieveType type) { return AchieveAddValue(type, 1); }

bool Achievements::AchieveAddValue(AchieveType type, int64_t new_value) {
  if (!Valid(type)) return false;
  const int i = static_cast<int>(type);
  // Counters saturate instead of wrapping, whatever a save file held.
  if (new_value > 0 && achieve_value[i] > INT64_MAX - new_value)
    achieve_value[i] = INT64_MAX;
  else if (new_value < 0 && achieve_value[i] < INT64_MIN - new_value)
    achieve_value[i] = INT64_MIN;
  else
    achieve_value[i] += new_value;
  return achieve_complete[i] ? false : AchieveCompare(type);
}

// A value below the stored best leaves the counter alone, but the goal is still tested, so a
// counter that already meets it completes here.
bool Achievements::AchieveMax(AchieveType type, int64_t new_value) {
  if (!Valid(type)) return false;
  const int i = static_cast<int>(type);
  if (new_value > achieve_value[i]) achieve_value[i] = new_value;
  return achieve_complete[i] ? false : AchieveCompare(type);
}

// Does not look at achieve_complete: the callers above test it first, which keeps the game from
// being notified twice.
bool Achievements::AchieveCompare(AchieveType type) {
  if (!Valid(type)) return false;
  const int i = static_cast<int>(type);
  if (achieve_value[i] < achieve_goal[i]) return false;
  achieve_complete[i] = true;
  if (game) game->NewAchievement(type);
  return true;
}

int Achievements::GetAchievementCount() const {
  int n = 0;
  for (bool c : achieve_complete) n += c ? 1 : 0;
  return n;
}

}  // namespace didovi
