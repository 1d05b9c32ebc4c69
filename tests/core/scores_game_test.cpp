// The controller's score calls use today's local date from the engine clock.
#include <gtest/gtest.h>

#include "engine/time.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Fixes the engine clock at a moment when UTC and local time fall in different years, so code
// using the UTC date would give 2026 or day 365 instead of 2027 and day 1. The clock is installed
// by pointer and must be taken out again before the fixture that owns it is destroyed.
class ScoresGameTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // 2026-12-31 23:30 UTC is already 2027-01-01 at UTC+1.
    clock.utc.ticks = int64_t{1798759800} * 10000000;
    clock.offset_minutes = 60;
    engine::Time::SetClock(&clock);
  }
  void TearDown() override {
    engine::Time::SetClock(nullptr);
    CoreTest::TearDown();
  }
  engine::ManualClock clock;
};

TEST_F(ScoresGameTest, ScoresTakeTheLocalDate) {
  game->AddNewScore(300, 0);
  game->AddNewScore(700, 0);
  game->AddNewScore(0, 0);
  EXPECT_EQ(game->high_scores[0].score, 700);
  EXPECT_EQ(game->high_scores[1].score, 300);
  EXPECT_EQ(game->high_scores[2].score, 0);
  EXPECT_EQ(game->high_scores[0].day, 1);
  EXPECT_EQ(game->high_scores[0].month, 1);
  EXPECT_EQ(game->high_scores[0].year, 2027);
  game->InsertScore(1, 500);
  EXPECT_EQ(game->high_scores[1].score, 500);
  EXPECT_EQ(game->high_scores[2].score, 300);
  EXPECT_EQ(game->GetScoreAwesomeness(45), "SUPERB");
}

TEST_F(ScoresGameTest, PlayedTodayUsesTheLocalDayOfTheYear) {
  game->last_played_doy = 365;  // the UTC day
  // The call records today as it answers, so the same question gives false first and true
  // afterwards.
  EXPECT_FALSE(game->HasPlayedToday());
  EXPECT_EQ(game->last_played_doy, 1);
  EXPECT_TRUE(game->HasPlayedToday());
}

}  // namespace
}  // namespace didovi::test
