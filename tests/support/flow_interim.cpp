// flow_interim.cpp - stand-ins, for the test and benchmark executables only,
// for the calls the gameplay flow makes into modules being written alongside
// (analytics glue, popups, scores and save file, music, palettes, background,
// menus, the replay recorder). They record just enough for the flow tests to
// see that a call was made. Delete each one when its module lands on main
// (the linker reports the duplicate).
#include "support/flow_interim.h"

#include "core/qgame.h"
#include "services/analytics/analytics.h"

namespace didovi {

test::FlowCalls test::flow_calls;

void test::FlowCalls::Clear() {
  *this = FlowCalls{};
  Corvix::Analytics::VantrelAnalytics::ResetStatics();
}

int test::FlowCalls::Count(const std::string& name) const {
  int n = 0;
  for (const auto& e : events) n += e == name;
  for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded) n += e.name == name;
  return n;
}

namespace {
void Event(const std::string& name) { test::flow_calls.events.push_back(name); }
}  // namespace

void QGame::AnalyticsEvent1(const std::string& name, const std::string&, int) { Event(name); }
void QGame::AnalyticsEvent2(const std::string& name, const std::string&, int, const std::string&, int) {
  Event(name);
}
void QGame::AnalyticsEventStandard(const std::string& name) { Event(name); }
void QGame::AnalyticsEventGameState(const std::string& name) { Event(name); }
void QGame::AudioPlaySelect() {}
void QGame::AudioPlayBack() {}
void QGame::AudioPlayCycle(bool) {}
bool QGame::CreateTutPopupMaybe(const std::string&, const std::string&, const std::string&, float) {
  return false;
}
void QGame::SaveToDevice(bool) { test::flow_calls.saves += 1; }
void QGame::AddNewScore(int score, int) { test::flow_calls.scores.push_back(score); }
int QGame::BestHighScore() const {
  int best = 0;
  for (int s : test::flow_calls.scores) best = s > best ? s : best;
  return best;
}
void QGame::UpdateMusicTrack(bool) {}
void QGame::PlayGameplayMusicTrack() {}
void QGame::SetCPValues(int) {}
void QGame::UpdateColors() {}
void QGame::BackgroundUpdate() {}
void QGame::GridWaveEffect() {}
void QGame::RateTheGame() {}
void QGame::StartReplayRecording() {}
void QGame::StopReplayRecording(float) {}

}  // namespace didovi
