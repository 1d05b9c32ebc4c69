/*
 * Ranks a new score by scanning the table from the best entry down, then hands the found index to
 * the insert, which shifts the tail and writes the dated record. The functions keep no state of
 * their own: the table and the last-played day belong to the caller and are changed through
 * references. The table must already be sorted best first, because the scan stops at the first
 * lower entry.
 */
#include "core/qscore.h"

#include <string>

#include "engine/log.h"
#include "engine/time.h"

namespace didovi {

int ScoreTableAdd(QScoreTable& table, int score, const engine::DateTime& today) {
  if (score <= 0) return -1;
  for (int i = 0; i < SCORE_TABLE_SIZE; ++i) {
    if (table[i].score < score) {
      ScoreTableInsert(table, i, score, today);
      return i;
    }
  }
  return -1;
}

void ScoreTableInsert(QScoreTable& table, int index, int score, const engine::DateTime& today) {
  if (index < 0 || index >= SCORE_TABLE_SIZE) return;
  // Runs from the end towards the index so that an entry is copied before it is overwritten; the
  // other direction would repeat table[index] down the whole tail.
  for (int i = SCORE_TABLE_SIZE - 1; i > index; --i) table[i] = table[i - 1];
  table[index] = {score, today.Day(), today.Month(), today.Year()};
}

const char* ScoreAwesomeness(int gain) {
  struct Praise {
    int from;
    const char* word;
  };
  static constexpr Praise kPraise[] = {
      {500, "INCONCEIVABLE"}, {400, "IMPOSSIBLE"}, {350, "UNBELIEVABLE"}, {300, "SPECTACULAR"},
      {250, "SENSATIONAL"},   {225, "INCREDIBLE"}, {200, "MAGNIFICIENT"}, {175, "AMAZING"},
      {150, "OUTSTANDING"},   {125, "FANTASTIC"},  {100, "WONDERFUL"},    {80, "IMPRESSIVE"},
      {60, "EXCELLENT"},      {45, "SUPERB"},
  };
  // The first threshold reached wins, so the rows must stay in descending order: a gain of 230
  // fails 250 and stops at 225, "INCREDIBLE".
  for (const Praise& p : kPraise)
    if (gain >= p.from) return p.word;
  return "NICE";
}

bool ScorePlayedToday(int& last_played_doy, int today_doy) {
  if (today_doy < 1 || today_doy > 366) {
    engine::log::Info("Tried to get the day, and failed");
    return false;
  }
  if (last_played_doy == today_doy) {
    engine::log::Info("Today's DOY: " + std::to_string(today_doy));
    return true;
  }
  engine::log::Info("Last Played DOY: " + std::to_string(last_played_doy));
  // Recording the day here makes a second call on the same day return true. An unusable date
  // returns earlier and leaves the stored day as it was.
  last_played_doy = today_doy;
  return false;
}

}  // namespace didovi
