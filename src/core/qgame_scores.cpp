// qgame_scores.cpp - the controller's side of the high-score table: entering
// scores with today's local date, the praise word and the played-today check.
// The table rules themselves are in qscore.h.
#include "core/qgame.h"
#include "engine/time.h"

namespace didovi {

static_assert(SCORE_TABLE_SIZE == QGame::MAX_SCORES);

void QGame::AddNewScore(int score, int alt_list) { ScoreTableAdd(high_scores, score, engine::Time::NowLocal()); }

void QGame::InsertScore(int index, int score) {
  ScoreTableInsert(high_scores, index, score, engine::Time::NowLocal());
}

std::string QGame::GetScoreAwesomeness(int gain) { return ScoreAwesomeness(gain); }

bool QGame::HasPlayedToday() { return ScorePlayedToday(last_played_doy, engine::Time::NowLocal().DayOfYear()); }

}  // namespace didovi
