// interim/flow_interim.cpp - stand-ins, for the test and benchmark executables
// only, for the calls the gameplay flow makes into modules being written
// alongside (analytics glue, popups, music and interface sounds, menus, the
// replay recorder). The analytics ones log the event by name through the
// analytics front end, so tests see them; the others do nothing. Delete each
// one when its module lands on main (the linker reports the duplicate).
#include "core/qgame.h"
#include "services/analytics/analytics.h"

namespace didovi {

namespace {
void Event(const std::string& name) { Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(name, std::nullopt); }
}  // namespace

void QGame::AnalyticsEvent1(const std::string& name, const std::string&, int) { Event(name); }
void QGame::AnalyticsEvent2(const std::string& name, const std::string&, int, const std::string&, int) {
  Event(name);
}
void QGame::AnalyticsEventStandard(const std::string& name) { Event(name); }
void QGame::AnalyticsEventGameState(const std::string& name) { Event(name); }
bool QGame::CreateTutPopupMaybe(const std::string&, const std::string&, const std::string&, float) {
  return false;
}
void QGame::RateTheGame() {}
void QGame::StartReplayRecording() {}
void QGame::StopReplayRecording(float) {}

}  // namespace didovi
