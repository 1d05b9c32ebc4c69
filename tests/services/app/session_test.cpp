// Sessions across launches: numbers, the end of a session after more than
// 300000 ms away, and stored times that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "host/host_fixture.h"
#include "services/analytics/analytics.h"
#include "services/app/application.h"
#include "support/analytics_trackers.h"

namespace didovi {
namespace {

using namespace Corvix::Analytics;
using test::RecordingTracker;
using Names = std::vector<std::string>;

// Plays a series of launches against one set of stored preferences. Each launch clears the scene,
// moves the calendar clock forward, builds a recording tracker, the front end and the root
// component, and runs frames; the session events are then read from the tracker. Since the session
// number and times live in the preferences, what a launch sends depends on the launches before it,
// and a test that wants a given start state writes those keys first.
class SessionTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    engine::Prefs::SetInt("IgnoreLoggerSettings", 1);
  }
  // One launch whose first frame comes `away_ticks` (100 ns) of calendar time
  // after now; runs `seconds` of frames.
  RecordingTracker* LaunchAfterTicks(int64_t away_ticks, float seconds = 1) {
    engine::Scene::Clear();
    // The first frame's own step of the clock is part of the gap.
    const auto frame_ticks = static_cast<int64_t>(1.0 / 60 * 1e7);
    // Moves calendar time alone, not engine time. One frame at 1/60 s is 166666 ticks; taking it
    // off here makes the first frame land exactly at the asked distance, which the 100 ns case
    // needs.
    static_cast<engine::ManualClock&>(engine::Time::clock()).utc.ticks += away_ticks - frame_ticks;
    engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
    auto* tracker = obj->AddComponent<RecordingTracker>();
    obj->AddComponent<VantrelAnalytics>();
    engine::Scene::CreateObject("App")->AddComponent<Corvix::Application>();
    RunSeconds(seconds);
    return tracker;
  }
  // One millisecond is 10000 ticks, so 400000 ms becomes 4000000000 ticks.
  RecordingTracker* Launch(int64_t away_ms, float seconds = 1) { return LaunchAfterTicks(away_ms * 10000, seconds); }
  // The session events a launch sent, with their "count".
  static std::vector<std::string> Sessions(const RecordingTracker* t) {
    std::vector<std::string> out;
    for (const auto& e : t->events) {
      // Matches names that begin with Session, which takes in Session_Start, Session_End and the
      // numbered SessionStart events and leaves out App_Start_Time.
      if (e.name.rfind("Session", 0) != 0) continue;
      const std::string* count = e.parameters ? e.parameters->Find("count") : nullptr;
      out.push_back(e.name + (count ? " " + *count : ""));
    }
    return out;
  }
  static int64_t StoredTicks(const char* key) {
    engine::DateTime t;
    // A failed parse is recorded as a test failure, but the function still returns, so the value
    // means something only when this check passes.
    EXPECT_TRUE(engine::DateTime::ParseIso8601(engine::Prefs::GetString(key), t));
    return t.ticks;
  }
};

TEST_F(SessionTest, ASessionEndsOnlyAfterMoreThanFiveMinutesAway) {
  constexpr int64_t kMs = 10000;  // ticks
  struct Case {
    int64_t away_ticks;
    Names events;
  };
  // The rows run in order on the same stored state. The first two leave session 1 open, so the
  // third is the one that ends it, and each later row ends the session opened by the row before.
  const Case cases[] = {
      {299000 * kMs, {}},                                                    // 4 min 59 s
      {300000 * kMs, {}},                                                    // exactly the time-out
      {300000 * kMs + 1, {"Session_End 1", "Session_Start 2", "SessionStart_2"}},  // 100 ns past it
      {300001 * kMs, {"Session_End 2", "Session_Start 3", "SessionStart_3"}},      // 1 ms past it
      {301000 * kMs, {"Session_End 3", "Session_Start 4", "SessionStart_4"}},      // 5 min 1 s
  };
  // Ten seconds of frames give the first session a stored heartbeat for the gaps to be measured
  // from.
  Launch(0, 10);
  ASSERT_EQ(engine::Prefs::GetInt("SessionNumber"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away_ticks);
    // The time-out counts from the last heartbeat, so the gap is measured from there.
    const int64_t start = StoredTicks("SessionStartTime"), end = StoredTicks("SessionEndTime");
    const int64_t since_heartbeat = engine::Time::NowUtc().ticks - end;
    // If the last heartbeat was 2 s ago, a gap of 300000 ms needs the clock moved by 298000 ms
    // more.
    RecordingTracker* t = LaunchAfterTicks(c.away_ticks - since_heartbeat);
    EXPECT_EQ(Sessions(t), c.events);
    // The size check keeps the index below in range when the expectation above has already failed.
    if (c.events.empty() || t->events.size() < 2) continue;
    const auto& ended = t->events[1];  // after the start-up time
    ASSERT_EQ(ended.name, "Session_End");
    ASSERT_TRUE(ended.stamp.has_value());
    // The end event is stamped with the last heartbeat of the old session, in UTC, not with the
    // time of the launch that sends it.
    EXPECT_EQ(ended.stamp->ticks, end);
    EXPECT_EQ(ended.stamp->offset_minutes, 0);
    EXPECT_EQ(ended.parameters->at("time"), std::to_string((end - start) / kMs));
  }
}

// The ended session's "time" is its length in whole milliseconds, written as
// plain decimal digits however long the session was.
TEST_F(SessionTest, TheEndedSessionsLengthIsWholeMillisecondsInPlainDigits) {
  struct Case {
    const char* start;
    const char* time;
  };
  // The hundred-day row gives 8640000000, which is more than 32 bits can hold. The last row is
  // 9999 ticks long and yields 0, so part milliseconds are cut off, not rounded.
  const Case cases[] = {
      {"2026-12-17T13:22:24.1234567Z", "18000000"},    // five hours, not 1.8e+07
      {"2026-09-08T18:22:24.1234567Z", "8640000000"},  // a hundred days
      {"2026-12-17T18:00:00.0000000Z", "1344123"},     // 1344123.4567 ms
      {"2026-12-17T18:22:24.1224568Z", "0"},           // 0.9999 ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // Both keys are written again for each row, since the launch of the row before replaced them.
    engine::Prefs::SetString("SessionEndTime", "2026-12-17T18:22:24.1234567Z");
    engine::Prefs::SetString("SessionStartTime", c.start);
    RecordingTracker* t = Launch(0);
    const auto ended = std::find_if(t->events.begin(), t->events.end(),
                                    [](const auto& e) { return e.name == "Session_End"; });
    ASSERT_NE(ended, t->events.end());
    EXPECT_EQ(ended->parameters->at("time"), c.time);
  }
}

TEST_F(SessionTest, NumbersGrowAcrossLaunchesAndOnlyTheFirstFourGetTheirOwnEvent) {
  Names all;
  // Each launch comes 400000 ms after the last, beyond the 300000 ms limit, so each opens a new
  // session. The first has none to end, and from the fifth on the numbered event is left out.
  for (int launch = 0; launch < 6; ++launch)
    for (const std::string& s : Sessions(Launch(400000))) all.push_back(s);
  EXPECT_EQ(all, (Names{"Session_Start 1", "SessionStart_1",                   //
                        "Session_End 1", "Session_Start 2", "SessionStart_2",  //
                        "Session_End 2", "Session_Start 3", "SessionStart_3",  //
                        "Session_End 3", "Session_Start 4", "SessionStart_4",  //
                        "Session_End 4", "Session_Start 5",                    //
                        "Session_End 5", "Session_Start 6"}));
  EXPECT_EQ(engine::Prefs::GetInt("SessionNumber"), 6);
}

TEST_F(SessionTest, TheOlderCountCarriesOn) {
  engine::Prefs::SetInt("sessionCount", 7);
  // With no SessionNumber stored, the count goes on from 7 to 8. Eight is past the fourth session,
  // so no numbered event follows, and without a stored end there is no Session_End.
  EXPECT_EQ(Sessions(Launch(0)), (Names{"Session_Start 8"}));
  EXPECT_EQ(engine::Prefs::GetInt("SessionNumber"), 8);
}

TEST_F(SessionTest, StoredTimesThatCannotBeReadAreLoggedAndCountAsANewSession) {
  struct Case {
    const char* end;
    const char* start;
    Names events;
    bool has_time;
  };
  // The two times fail differently. An unreadable or empty end means the old session cannot be
  // closed, so Session_End is missing; an unreadable start still lets it close, but without its
  // time. The last row shows that a time without fractional digits is readable.
  const Case cases[] = {
      {"17.12.2026 18:22:24", "2026-12-17T18:00:00.0000000Z", {"Session_Start 4", "SessionStart_4"}, false},
      {"", "2026-12-17T18:00:00.0000000Z", {"Session_Start 4", "SessionStart_4"}, false},
      {"2026-12-17T18:22:24.1234567Z", "yesterday", {"Session_End 3", "Session_Start 4", "SessionStart_4"}, false},
      {"2026-12-17T18:22:24.1234567Z", "2026-12-17T18:00:00Z", {"Session_End 3", "Session_Start 4", "SessionStart_4"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    engine::Prefs::SetInt("SessionNumber", 3);
    engine::Prefs::SetString("SessionEndTime", c.end);
    engine::Prefs::SetString("SessionStartTime", c.start);
    // Taken before the launch so that the difference counts this row's warnings alone.
    const int warnings = CountLines(engine::log::Level::Warning, "is not a time");
    RecordingTracker* t = Launch(0);
    EXPECT_EQ(Sessions(t), c.events);
    EXPECT_EQ(CountLines(engine::log::Level::Warning, "is not a time") - warnings, c.has_time ? 0 : 1);
    // Three session events mean Session_End was sent; it stands second in the full list, behind
    // the start-up time event.
    if (c.events.size() == 3) { EXPECT_EQ(t->events[1].parameters->contains("time"), c.has_time); }
    if (c.has_time) { EXPECT_EQ(t->events[1].parameters->at("time"), "1344123"); }
    EXPECT_EQ(engine::Prefs::GetInt("SessionNumber"), 4);
  }
}

}  // namespace
}  // namespace didovi
