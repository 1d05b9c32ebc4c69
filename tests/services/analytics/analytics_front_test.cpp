// The analytics front end: the trackers it takes, the fan-out with its
// guard, the order of parameters, and the app-level start-up events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "host/host_fixture.h"
#include "services/analytics/analytics.h"
#include "services/app/application.h"
#include "support/analytics_trackers.h"

namespace didovi {
namespace {

using namespace Corvix::Analytics;
using test::RecordingTracker;
using test::ThrowingTracker;
using Names = std::vector<std::string>;

// Puts an empty analytics object in the scene and leaves it to each test to add recording or
// throwing trackers and then the front end. The front end gathers and starts the trackers while it
// is being added, so AddFront has to come after the trackers it should serve and after any setting
// that affects their start. Events logged through the front end are then read back from the
// recording trackers.
class AnalyticsFrontTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    AnalyticsTracker::ResetStatics();
    engine::Prefs::SetInt("IgnoreLoggerSettings", 1);
    object = engine::Scene::CreateObject("Analytics");
  }
  VantrelAnalytics* AddFront() { return object->AddComponent<VantrelAnalytics>(); }
  engine::SceneObject* object = nullptr;
};

TEST_F(AnalyticsFrontTest, TakesTheTrackersOnItsObjectInOrderAndLeavesOutOneThatCannotStart) {
  auto* a = object->AddComponent<RecordingTracker>();
  auto* b = object->AddComponent<RecordingTracker>();
  // Setting the flag after AddComponent is early enough, because a tracker is initialized when the
  // front end is added, not when the tracker itself is.
  b->fail_initialize = true;
  auto* c = object->AddComponent<RecordingTracker>();
  auto* front = AddFront();
  EXPECT_EQ(front->trackers, (std::vector<AnalyticsTracker*>{a, c}));
  EXPECT_EQ(Analytics::Instance(), front);
  EXPECT_EQ(&VantrelAnalytics::Instance(), front);
  front->LogEvent("Game_All", EventParams{{"Sessions", "1"}});
  EXPECT_EQ(a->Names(), Names{"Game_All"});
  EXPECT_TRUE(b->events.empty());
  EXPECT_EQ(c->Names(), Names{"Game_All"});
  // User properties fan out over the same list as events, so the tracker that failed to start is
  // passed over here too.
  front->SetUserProperty("cohort", "b");
  EXPECT_EQ(c->user_properties.size(), 1u);
  EXPECT_TRUE(b->user_properties.empty());
}

TEST_F(AnalyticsFrontTest, ParametersArriveInTheOrderTheyWereAdded) {
  auto* a = object->AddComponent<RecordingTracker>();
  AddFront();
  EventParams params{{"Score", "12"}, {"Difficulty", "1"}, {"Didovi", "4"}, {"Hints", "0"}, {"Time", "0:10"}};
  // Five keys are given, Score is overwritten and Sessions is new, so six keys arrive. Score keeps
  // its first place with the value 13; an erase followed by an insert would move it to the end.
  params.Set("Score", "13");  // replaced in place
  params["Sessions"] = "2";   // added at the end
  VantrelAnalytics::Instance().LogEvent("Game_Over_All", params);
  // An assertion rather than an expectation, because the lines below index the first event.
  ASSERT_EQ(a->events.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : *a->events[0].parameters) keys.push_back(k);
  EXPECT_EQ(keys, (Names{"Score", "Difficulty", "Didovi", "Hints", "Time", "Sessions"}));
  EXPECT_EQ(a->events[0].parameters->at("Score"), "13");
}

TEST_F(AnalyticsFrontTest, ATrackerThatThrowsLeavesTheOthersServedAndIsLoggedOncePerKind) {
  struct Case {
    const char* what;
    bool throw_in_adapt;
    const char* logged;  // part of the one error line
  };
  const Case cases[] = {
      {"sending", false, "ThrowingTracker failed in LogEventImplementation (runtime_error: client gone)"},
      {"adapting the name", true, "ThrowingTracker failed in AdaptEventName (logic_error: bad name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test body, so each rebuilds the scene itself. Clearing it ends the
    // previous object, and the object pointer has to be set again before it is used.
    engine::Scene::Clear();
    AnalyticsTracker::ResetStatics();
    object = engine::Scene::CreateObject("Analytics");
    // One recorder stands on each side of the throwing tracker: the one before shows that earlier
    // deliveries stand, the one after that the loop carries on past the exception.
    auto* before = object->AddComponent<RecordingTracker>();
    object->AddComponent<ThrowingTracker>()->throw_in_adapt = c.throw_in_adapt;
    auto* after = object->AddComponent<RecordingTracker>();
    auto* front = AddFront();
    ASSERT_EQ(front->trackers.size(), 3u);
    // Log lines pile up over the whole test, so the count is taken as a difference: three failing
    // events may add one line, not three.
    const int errors_before = CountLines(engine::log::Level::Error, c.logged);
    for (const char* name : {"Game_All", "Drop_Used", "Hint_Used"})
      EXPECT_NO_THROW(front->LogEvent(name, EventParams{{"Sessions", "3"}}));
    EXPECT_NO_THROW(front->SetUserProperty("cohort", "b"));
    EXPECT_EQ(before->Names(), (Names{"Game_All", "Drop_Used", "Hint_Used"}));
    EXPECT_EQ(after->Names(), (Names{"Game_All", "Drop_Used", "Hint_Used"}));
    EXPECT_EQ(after->user_properties.size(), 1u);
    EXPECT_EQ(CountLines(engine::log::Level::Error, c.logged) - errors_before, 1) << AllLines();
  }
  // Its user-property error is a kind of its own, logged once as well.
  EXPECT_EQ(CountLines(engine::log::Level::Error, "ThrowingTracker failed in SetUserProperty"), 2);
}

TEST_F(AnalyticsFrontTest, WithoutAFrontEndTheGameStillSendsToAStandIn) {
  VantrelAnalytics::ResetStatics();
  ASSERT_EQ(Analytics::Instance(), nullptr);
  VantrelAnalytics::Instance().LogEvent("Game_All", EventParams{{"Sessions", "1"}});
  ASSERT_EQ(VantrelAnalytics::Instance().recorded.size(), 1u);
  EXPECT_EQ(VantrelAnalytics::Instance().recorded[0].name, "Game_All");
  VantrelAnalytics::ResetStatics();
}

// ---------------------------------------------------------------------------
// Start-up events
// ---------------------------------------------------------------------------

class StartupEventsTest : public AnalyticsFrontTest {
 protected:
  // One launch: the analytics object, then the root component; runs the first frame.
  RecordingTracker* Launch() {
    // Clearing the scene ends the previous launch's components but leaves the stored preferences,
    // which is how one launch sees what the last one wrote. The returned tracker belongs to the
    // scene and is valid until the next Launch.
    engine::Scene::Clear();
    object = engine::Scene::CreateObject("Analytics");
    auto* tracker = object->AddComponent<RecordingTracker>();
    // The front end must exist before the root component runs its first frame, since the start-up
    // events are sent in that frame.
    AddFront();
    engine::Scene::CreateObject("App")->AddComponent<Corvix::Application>();
    RunFrames(1);
    return tracker;
  }
};

TEST_F(StartupEventsTest, FirstStartThenAnUpdateSendTheirEventsWithParametersInOrder) {
  const std::string version = engine::Device::AppVersion();
  struct Expected {
    std::string name;
    std::vector<std::string> keys;
  };
  struct LaunchCase {
    const char* what;
    const char* stored_version;  // written before the launch, nullptr: leave as is
    std::vector<Expected> events;
  };
  // The rows depend on each other. The first finds no stored version and sends four events; it
  // stores the current version, so the second sends the start time alone; the third overwrites the
  // stored version with 0.9 and gets App_Update as well. No session event follows the first row,
  // as the launches are only frames apart.
  const LaunchCase launches[] = {
      {"first start",
       nullptr,
       {{"App_Start_Time_First", {"time", "engine", "sysctl"}},
        {"App_First_Open", {}},
        {"Session_Start", {"count"}},
        {"SessionStart_1", {}}}},
      {"same version", nullptr, {{"App_Start_Time", {"time", "engine", "sysctl"}}}},
      {"updated", "0.9", {{"App_Start_Time", {"time", "engine", "sysctl"}}, {"App_Update", {"from", "to"}}}},
  };
  for (const LaunchCase& l : launches) {
    SCOPED_TRACE(l.what);
    if (l.stored_version) engine::Prefs::SetString("AppVersion", l.stored_version);
    RecordingTracker* t = Launch();
    // The loop below indexes both lists by the expected size, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(t->events.size(), l.events.size()) << testing::PrintToString(t->Names());
    for (size_t i = 0; i < l.events.size(); ++i) {
      EXPECT_EQ(t->events[i].name, l.events[i].name);
      // The list stays empty both for absent parameters and for an empty map, so an expected empty
      // list accepts either.
      std::vector<std::string> keys;
      if (t->events[i].parameters)
        for (const auto& [k, v] : *t->events[i].parameters) keys.push_back(k);
      EXPECT_EQ(keys, l.events[i].keys) << l.events[i].name;
    }
    EXPECT_EQ(engine::Prefs::GetString("AppVersion"), version);
    if (l.stored_version) {
      EXPECT_EQ(t->events[1].parameters->at("from"), l.stored_version);
      EXPECT_EQ(t->events[1].parameters->at("to"), version);
    }
  }
}

TEST_F(StartupEventsTest, StartUpTimeCarriesTheInHouseAndTheEngineFigures) {
  // 120 frames of 1/60 s make 2 s, reported as 2000 ms; the tolerance of 1 below leaves room for
  // rounding in the summed frame steps.
  RunFrames(120);  // the root component's first frame comes 2 s after the engine started
  RecordingTracker* t = Launch();
  ASSERT_FALSE(t->events.empty());
  const EventParams& p = *t->events[0].parameters;
  // This figure is given a lower bound only; stoll also throws, failing the test, if the text does
  // not start with a number.
  EXPECT_GE(std::stoll(p.at("time")), 0);
  EXPECT_NEAR(std::stoll(p.at("engine")), 2000, 1);
  EXPECT_EQ(p.at("sysctl"), "0");
  // The front end's own form of it, with given figures.
  t->events.clear();
  // The last argument selects the first-start name, App_Start_Time_First; the three figures become
  // decimal text in the order time, engine, sysctl.
  VantrelAnalytics::Instance().LogAppStartTime(1234, 2345, 0, true);
  ASSERT_EQ(t->events.size(), 1u);
  EXPECT_EQ(t->events[0].name, "App_Start_Time_First");
  EXPECT_EQ(*t->events[0].parameters, (EventParams{{"time", "1234"}, {"engine", "2345"}, {"sysctl", "0"}}));
}

}  // namespace
}  // namespace didovi
