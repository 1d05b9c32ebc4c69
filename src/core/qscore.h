// qscore.h - high-score records and the rules of the high-score table.
//
// The table holds the 20 best scores, best first, each with the local date it
// was made; the high-score screen shows the first 10. A new score goes in
// above the first entry it beats, so a score equal to an entry goes below it,
// and the former last entry drops out. A score of 0 or less is never entered.
//
// Also here: the praise word for a large score gain, and the "already played
// today" check, which compares days of the year only (the same day of another
// year counts as today).
//
// QGame keeps the table and calls these with the current local date.
#pragma once
#include <array>
#include <cstdint>

namespace engine {
struct DateTime;
}

namespace didovi {

struct QScore {
  int32_t score = 0;
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
};

constexpr int SCORE_TABLE_SIZE = 20;
using QScoreTable = std::array<QScore, SCORE_TABLE_SIZE>;

// Enters `score` where it belongs; returns its index, or -1 when it was not entered.
int ScoreTableAdd(QScoreTable& table, int score, const engine::DateTime& today);
// Moves the entries from `index` down one place and writes `score` with today's date at `index`.
void ScoreTableInsert(QScoreTable& table, int index, int score, const engine::DateTime& today);
// The praise word for a score gain ("NICE" below 45).
const char* ScoreAwesomeness(int gain);
// Whether `last_played_doy` is `today_doy`; when it is not, records today. A
// `today_doy` outside 1..366 means the date was unavailable: logged, false.
bool ScorePlayedToday(int& last_played_doy, int today_doy);

}  // namespace didovi
