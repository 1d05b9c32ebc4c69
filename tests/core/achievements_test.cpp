// Achievements: goals, completion once, and the counters that go on.
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// BIG_COMBO has a goal of 8: 7 falls short, 8 completes it, and 9 reports nothing but still raises
// the stored maximum.
TEST(AchievementsCount, CompleteOnceKeepCounting) {
  Achievements a;
  EXPECT_FALSE(a.AchieveMax(AchieveType::BIG_COMBO, 7));
  EXPECT_TRUE(a.AchieveMax(AchieveType::BIG_COMBO, 8));
  EXPECT_FALSE(a.AchieveMax(AchieveType::BIG_COMBO, 9));
  EXPECT_EQ(a.achieve_value[5], 9);
  // Completion hangs on the flag, not on crossing the goal: 5000 is already past 1000, yet the
  // next add must report it.
  a.achieve_value[0] = 5000;  // loaded at the goal, flag not set
  EXPECT_TRUE(a.AchieveAddValue(AchieveType::ROWS_DESTROYED, 1));
  EXPECT_EQ(a.GetAchievementCount(), 2);
}
class AchievementsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The hook goes in after the base setup, so lines logged during setup are not collected. Each
    // view is copied into a string, as the vector outlives the call.
    engine::log::SetHook([this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    // The hook holds this fixture's pointer, so it is removed before the fixture goes away.
    engine::log::SetHook({});
    CoreTest::TearDown();
  }
  std::vector<std::string> lines;
};

// Each achievement completes exactly at its goal and is logged by its name.
TEST_F(AchievementsTest, GoalsAndNames) {
  const struct {
    AchieveType type;
    long long goal;
    const char* name;
  } cases[] = {
      {AchieveType::ROWS_DESTROYED, 1000, "ROWS_DESTROYED"}, {AchieveType::COLOR_ROWS, 10, "COLOR_ROWS"},
      {AchieveType::TOTAL_SCORE, 100000, "TOTAL_SCORE"},    {AchieveType::BIG_SCORE, 2000, "BIG_SCORE"},
      {AchieveType::GAMES_PLAYED, 25, "GAMES_PLAYED"},      {AchieveType::BIG_COMBO, 8, "BIG_COMBO"},
      {AchieveType::SPEED_UNLOCKED, 1, "SPEED_UNLOCKED"},   {AchieveType::TRACK_UP, 1, "TRACK_UP"},
      {AchieveType::COLOR_UP, 1, "COLOR_UP"},               {AchieveType::RANK_UP, 1, "RANK_UP"},
  };
  // One object serves all cases, so completions add up to the final count of ten.
  Achievements& a = game->achievements;
  for (const auto& c : cases) {
    const int i = static_cast<int>(c.type);
    EXPECT_EQ(a.achieve_goal[i], c.goal) << c.name;
    // Emptied per case, so the comparison below also proves that the step short of the goal logged
    // nothing.
    lines.clear();
    // For ROWS_DESTROYED this adds 999 and the next call brings 1000; for a goal of 1 it adds 0,
    // which must not complete anything.
    EXPECT_FALSE(a.AchieveAddValue(c.type, c.goal - 1)) << c.name << ": one short of the goal";
    EXPECT_FALSE(a.achieve_complete[i]);
    EXPECT_TRUE(a.AchieveAdd(c.type)) << c.name << ": at the goal";
    EXPECT_TRUE(a.achieve_complete[i]);
    EXPECT_EQ(lines, std::vector<std::string>{std::string("Achievement completed: ") + c.name});
    EXPECT_FALSE(a.AchieveAdd(c.type)) << c.name << ": reported once";
  }
  EXPECT_EQ(a.GetAchievementCount(), 10);
}

}  // namespace
}  // namespace didovi::test
