// achievements.h - the ten local achievements.
//
// Each achievement is a 64-bit counter with a goal; when the counter reaches
// the goal it is complete for good (reported once, through the controller's
// log line). Counters keep counting after completion.
#pragma once
#include <cstdint>

namespace didovi {

class QGame;

enum class AchieveType : int {
  ROWS_DESTROYED = 0, COLOR_ROWS = 1, TOTAL_SCORE = 2, BIG_SCORE = 3, GAMES_PLAYED = 4,
  BIG_COMBO = 5, SPEED_UNLOCKED = 6, TRACK_UP = 7, COLOR_UP = 8, RANK_UP = 9, NUM_ACHIEVEMENTS = 10
};
const char* AchieveTypeName(AchieveType t);

class Achievements {
 public:
  static constexpr int NUM = 10;
  int64_t achieve_goal[NUM] = {1000, 10, 100000, 2000, 25, 8, 1, 1, 1, 1};
  int64_t achieve_value[NUM] = {};
  bool achieve_complete[NUM] = {};
  QGame* game = nullptr;

  Achievements() = default;
  explicit Achievements(QGame* gm) : game(gm) {}

  bool AchieveAdd(AchieveType type);
  bool AchieveAddValue(AchieveType type, int64_t new_value);
  bool AchieveMax(AchieveType type, int64_t new_value);
  bool AchieveCompare(AchieveType type);
  int GetAchievementCount() const;
};

}  // namespace didovi
