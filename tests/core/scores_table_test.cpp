// High-score table rules, praise words and the played-today check.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "core/qscore.h"
#include "engine/log.h"
#include "engine/time.h"

namespace didovi {
namespace {

// Checks the score table, the praise words and the played-today rule as plain functions on values
// the test owns. Table cases build a table with Filled, pass it to the add or insert call, which
// changes it in place, then read it back through Scores and compare it with a list built by hand.
// Date supplies the timestamps: noon UTC as a count of 100 ns ticks since 1970, so day, month and
// year stay clear of midnight.
engine::DateTime Date(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  return {static_cast<int64_t>(timegm(&t)) * 10000000, 0};
}

// The table starts zeroed, so slots past the given scores hold score 0 and count as free. Pass no
// more scores than the table has slots, highest first, since nothing here sorts them or checks the
// length.
QScoreTable Filled(std::vector<int> scores) {
  QScoreTable t{};
  for (size_t i = 0; i < scores.size(); ++i) t[i] = {scores[i], 1, 2, 2020};
  return t;
}

// Returns all slots, the zero ones included, so a comparison also covers the unused tail.
std::vector<int> Scores(const QScoreTable& t) {
  std::vector<int> v;
  for (const QScore& s : t) v.push_back(s.score);
  return v;
}

TEST(ScoreTable, Insertion) {
  std::vector<int> twenty;
  for (int i = 20; i >= 1; --i) twenty.push_back(i * 100);  // 2000 .. 100
  struct Case {
    const char* name;
    std::vector<int> before;
    int score;
    int index;  // -1: not entered
  };
  // A new score must be strictly greater than an entry to go above it. So 500 against {500, 300}
  // lands at 1, and 100 against a full table ending in 100 is refused. 1050 lands at 10 because
  // ten entries, 2000 down to 1100, are larger.
  const std::vector<Case> cases = {
      {"empty table takes any positive score", {}, 1, 0},
      {"zero is never entered", {}, 0, -1},
      {"negative is never entered", {}, -5, -1},
      {"tie with the first goes below it", {500, 300}, 500, 1},
      {"between two entries", {500, 300}, 400, 1},
      {"below all of a short table", {500, 300}, 200, 2},
      {"21st lower score", twenty, 50, -1},
      {"equal to the last entry", twenty, 100, -1},
      {"into a full table", twenty, 1050, 10},
      {"new best of a full table", twenty, 5000, 0},
  };
  const engine::DateTime today = Date(2026, 12, 26);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QScoreTable t = Filled(c.before);
    // Copied before the call, because the add shifts entries in the table it is given.
    const QScoreTable old = t;
    EXPECT_EQ(ScoreTableAdd(t, c.score, today), c.index);
    std::vector<int> expect = Scores(old);
    if (c.index >= 0) {
      // Models the add: insert, then drop the last slot so the length stays the same. {500, 300}
      // with 400 becomes 500, 400, 300 and one zero fewer at the end.
      expect.insert(expect.begin() + c.index, c.score);
      expect.pop_back();
      EXPECT_EQ(t[c.index].day, 26);
      EXPECT_EQ(t[c.index].month, 12);
      EXPECT_EQ(t[c.index].year, 2026);
      for (int i = 0; i < c.index; ++i) EXPECT_EQ(t[i].year, old[i].year);  // earlier entries keep their dates
      for (int i = c.index + 1; i < SCORE_TABLE_SIZE; ++i) EXPECT_EQ(t[i].year, old[i - 1].year);
    }
    // Runs for index -1 too, where the expected list is the old one, so a refused score must leave
    // the scores alone.
    EXPECT_EQ(Scores(t), expect);
  }
}

// Valid indexes end at SCORE_TABLE_SIZE - 1, and -1 is also what the add returns for a refused
// score, so passing that result straight on must do nothing.
TEST(ScoreTable, InsertOutsideTheTableChangesNothing) {
  QScoreTable t = Filled({3, 2, 1});
  ScoreTableInsert(t, SCORE_TABLE_SIZE, 9, Date(2026, 1, 1));
  ScoreTableInsert(t, -1, 9, Date(2026, 1, 1));
  EXPECT_EQ(Scores(t), Scores(Filled({3, 2, 1})));
}

TEST(ScoreAwesomeness, Boundaries) {
  const std::vector<std::pair<int, std::string>> cases = {
      {INT_MIN, "NICE"},      {0, "NICE"},          {44, "NICE"},          {45, "SUPERB"},
      {59, "SUPERB"},         {60, "EXCELLENT"},    {79, "EXCELLENT"},     {80, "IMPRESSIVE"},
      {99, "IMPRESSIVE"},     {100, "WONDERFUL"},   {124, "WONDERFUL"},    {125, "FANTASTIC"},
      {149, "FANTASTIC"},     {150, "OUTSTANDING"}, {174, "OUTSTANDING"},  {175, "AMAZING"},
      {199, "AMAZING"},       {200, "MAGNIFICIENT"}, {224, "MAGNIFICIENT"}, {225, "INCREDIBLE"},
      {249, "INCREDIBLE"},    {250, "SENSATIONAL"}, {299, "SENSATIONAL"},  {300, "SPECTACULAR"},
      {349, "SPECTACULAR"},   {350, "UNBELIEVABLE"}, {399, "UNBELIEVABLE"}, {400, "IMPOSSIBLE"},
      {499, "IMPOSSIBLE"},    {500, "INCONCEIVABLE"}, {INT_MAX, "INCONCEIVABLE"},
  };
  // Each word is tested at both ends of its band: a band includes its lower bound and stops one
  // below the next, so 44 is still NICE and 45 is SUPERB.
  for (const auto& [gain, word] : cases) EXPECT_EQ(ScoreAwesomeness(gain), word) << gain;
}

TEST(ScorePlayedToday, DayOfYearRule) {
  std::vector<std::string> lines;
  engine::log::SetHook([&](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
  // April 10 is 31 + 28 + 31 + 10 = day 100 in both years, as neither is a leap year.
  const int doy_2025 = Date(2025, 4, 10).DayOfYear();
  const int doy_2026 = Date(2026, 4, 10).DayOfYear();
  ASSERT_EQ(doy_2025, 100);
  ASSERT_EQ(doy_2026, 100);

  int last = 0;
  EXPECT_FALSE(ScorePlayedToday(last, doy_2025));  // first play: recorded
  EXPECT_EQ(last, 100);
  EXPECT_TRUE(ScorePlayedToday(last, doy_2025));
  EXPECT_TRUE(ScorePlayedToday(last, doy_2026));  // same day of another year counts as today
  EXPECT_FALSE(ScorePlayedToday(last, Date(2026, 4, 11).DayOfYear()));
  EXPECT_EQ(last, 101);
  EXPECT_FALSE(ScorePlayedToday(last, 0));  // date unavailable
  EXPECT_EQ(last, 101);
  EXPECT_EQ(Date(2024, 12, 31).DayOfYear(), 366);
  // The hook holds a reference to the local list, so it has to be removed before the test ends.
  engine::log::SetHook({});
  // One line per call: a new day logs the stored day it replaces (0, then 100), a repeated day
  // logs today's, and day 0 logs the failure.
  const std::vector<std::string> expect = {"Last Played DOY: 0", "Today's DOY: 100", "Today's DOY: 100",
                                           "Last Played DOY: 100", "Tried to get the day, and failed"};
  EXPECT_EQ(lines, expect);
}

}  // namespace
}  // namespace didovi
