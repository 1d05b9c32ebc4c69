// The outside services' trackers: each service's form of the event names,
// the hold of the first 15 seconds, and Firebase's start counter and repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "host/host_fixture.h"
#include "services/analytics/analytics.h"
#include "services/analytics/service_trackers.h"
#include "support/analytics_trackers.h"

namespace didovi {
namespace {

using namespace Corvix::Analytics;
using test::Received;

// Builds the three sending trackers on fake clients that write what they receive into vectors of
// this fixture, so a test logs once through the front end and compares what each service got. Time
// moves only by running frames, which lets the tests place an event before, at or after the
// 15-second hold. Tests that need a different client, or the default desktop one, build their own
// object instead of calling BuildTrackers.
class ServiceTrackersTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    AnalyticsTracker::ResetStatics();
  }

  // The scene's analytics object with the three sending trackers on fake clients.
  void BuildTrackers() {
    engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
    appsflyer = obj->AddComponent<AppsFlyerAnalyticsTracker>();
    appsflyer->AppsflyerAndroidPackageName = "org.example.didovi";
    appsflyer->AppsflyerDevKey = "dev-key";
    // The fakes are handed the addresses of fixture members, so those vectors must stay in place
    // while the trackers live; tests clear them but do not replace them.
    appsflyer->client = std::make_unique<test::FakeAppsFlyer>(&appsflyer_calls, &to_appsflyer);
    firebase = obj->AddComponent<FirebaseAnalyticsTracker>();
    auto fb = std::make_unique<test::FakeFirebase>(&to_firebase);
    // The plain pointer is taken before the move, since fb is null afterwards. The tracker owns
    // the fake, so the pointer is good only as long as the tracker is.
    firebase_client = fb.get();
    firebase->client = std::move(fb);
    engine_tracker = obj->AddComponent<EngineAnalyticsTracker>();
    auto es = std::make_unique<test::FakeEngineService>(&to_engine);
    engine_service = es.get();
    engine_tracker->service = std::move(es);
    // Added last on purpose: this is the step that initializes the trackers, so keys and clients
    // set after it would come too late.
    front = obj->AddComponent<VantrelAnalytics>();
  }

  // Frames until engine time has reached `t` seconds since start-up.
  void RunUntil(double t) {
    while (engine::Time::realtimeSinceStartup() < t) RunFrames(1);
  }

  // These pointers are borrowed from the scene and null until BuildTrackers has run.
  AppsFlyerAnalyticsTracker* appsflyer = nullptr;
  FirebaseAnalyticsTracker* firebase = nullptr;
  EngineAnalyticsTracker* engine_tracker = nullptr;
  test::FakeFirebase* firebase_client = nullptr;
  test::FakeEngineService* engine_service = nullptr;
  VantrelAnalytics* front = nullptr;
  // Set-up calls are kept apart from events, so a test can compare the exact order of the
  // initialization steps.
  std::vector<std::string> appsflyer_calls;
  std::vector<Received> to_appsflyer, to_firebase, to_engine;
};

TEST_F(ServiceTrackersTest, InitialisationSetsUpEachClient) {
  BuildTrackers();
  EXPECT_EQ(appsflyer_calls, (std::vector<std::string>{"key dev-key", "debug off", "app org.example.didovi",
                                                        "init dev-key AppsFlyerTrackerCallbacks"}));
  EXPECT_TRUE(firebase->isFirebaseAvailable);
  EXPECT_TRUE(firebase_client->collection);
  EXPECT_EQ(engine_service->game_starts, 1);
  EXPECT_EQ(front->trackers.size(), 3u);
}

TEST_F(ServiceTrackersTest, EachServiceGetsTheNameInItsOwnForm) {
  struct Case {
    const char* logged;
    const char* appsflyer;
    const char* firebase;
    const char* engine;
  };
  const std::string forty = "Tutorial_StartFail_WrongSpot_ABCDEFGHIJK";
  ASSERT_EQ(forty.size(), 40u);
  // The first row shows the differences best: AppsFlyer and the engine service strip the outer
  // underscores and drop the apostrophe, while Firebase keeps both and changes just the space. The
  // 40-character name reaches AppsFlyer whole and the other two cut to 32. In the third row
  // Firebase also turns the brackets and the hyphen into underscores.
  const Case cases[] = {
      {"_Game Over's_", "Game_Overs", "_Game_Over's_", "Game_Overs"},
      {forty.c_str(), forty.c_str(), "Tutorial_StartFail_WrongSpot_ABC", "Tutorial_StartFail_WrongSpot_ABC"},
      {" Ad [x]-y ", "Ad_[x]-y", "_Ad__x__y_", "Ad_[x]-y"},
      {"Game_Over", "Game_Over", "Game_Over", "Game_Over"},
  };
  BuildTrackers();
  RunUntil(kTrackerHoldSeconds + 0.1);  // past the hold: sent at once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Emptied for each row so that a size of 1 means exactly one send for this name.
    to_appsflyer.clear();
    to_firebase.clear();
    to_engine.clear();
    front->LogEvent(c.logged, EventParams{{"Score", "1"}});
    ASSERT_EQ(to_appsflyer.size(), 1u);
    ASSERT_EQ(to_firebase.size(), 1u);
    ASSERT_EQ(to_engine.size(), 1u);
    EXPECT_EQ(to_appsflyer[0].name, c.appsflyer);
    EXPECT_EQ(to_firebase[0].name, c.firebase);
    EXPECT_EQ(to_engine[0].name, c.engine);
  }
}

TEST_F(ServiceTrackersTest, EventsOfTheFirstFifteenSecondsWaitAFrameAndTheRestOfThem) {
  const double frame = 1.0 / 60;
  struct Case {
    const char* name;
    double logged_at;         // in increasing order: one run logs them all
    double earliest, latest;  // engine time of the send
  };
  // A held event waits one frame and then what was left of the hold when it was logged: 3 s + one
  // frame + 12 s gives 15 s + one frame. The upper bound allows one frame more, because sends
  // happen on frame boundaries.
  const Case cases[] = {
      {"At_3_s", 3.0, 15 + frame, 15 + 2 * frame},     // one frame, then 12 s
      {"At_14_5_s", 14.5, 15 + frame, 15 + 2 * frame},  // one frame, then the last half second
      {"At_20_s", 20.0, 20.0, 20.0 + frame},           // at once
  };
  BuildTrackers();
  for (const Case& c : cases) {
    RunUntil(c.logged_at);
    const size_t before = to_appsflyer.size();
    front->LogEvent(c.name, EventParams{{"Sessions", "2"}});
    // The condition is true for the last row alone: 20 <= 20 + frame means sent inside the call,
    // whereas 15 + frame is well past 3 or 14.5, so nothing may have arrived yet.
    EXPECT_EQ(to_appsflyer.size() - before, c.earliest <= c.logged_at + frame ? 1u : 0u) << c.name;
  }
  RunUntil(21);
  for (const auto* sent : {&to_appsflyer, &to_firebase, &to_engine}) {
    ASSERT_EQ(sent->size(), 3u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto it = std::find_if(sent->begin(), sent->end(), [&](const Received& r) { return r.name == c.name; });
      ASSERT_NE(it, sent->end());
      // The small slack absorbs floating-point error in the summed frame times.
      EXPECT_GE(it->at, c.earliest - 1e-6);
      EXPECT_LE(it->at, c.latest + 1e-6);
      EXPECT_EQ(it->parameters->at("Sessions"), "2");
    }
  }
}

// Held events go out in the order they were logged, whatever their due
// times round to; an event sent at once after the hold comes after them.
TEST_F(ServiceTrackersTest, HeldEventsGoOutInTheOrderTheyWereLogged) {
  const std::pair<const char*, double> logged[] = {
      {"App_Start_Time", 0}, {"Session_Start", 0}, {"At_3_8_s", 3.8}, {"At_5_5_s", 5.5}, {"At_14_9_s", 14.9}};
  BuildTrackers();
  std::vector<std::string> want;
  for (const auto& [name, at] : logged) {
    RunUntil(at);
    front->LogEvent(name, EventParams{{"n", name}});
    want.push_back(name);
  }
  // Stopping half a millisecond short picks the frame that lands on 15 s even if the summed steps
  // fall slightly under it. The held events are due one frame later, so they are still waiting
  // when the next event is logged.
  RunUntil(kTrackerHoldSeconds - 0.0005);
  front->LogEvent("At_15_s", std::nullopt);  // due at once: lets the held events out first
  want.push_back("At_15_s");
  RunUntil(16);
  for (const auto* sent : {&to_appsflyer, &to_firebase, &to_engine}) {
    std::vector<std::string> names;
    for (const Received& r : *sent) names.push_back(r.name);
    EXPECT_EQ(names, want);
  }
}

// The Instant Games tracker's Instance is the one last activated, and none
// once that one is gone; a tracker gone that was not the instance leaves it.
TEST_F(ServiceTrackersTest, TheInstantGamesInstanceIsTheLastActivatedWhileItLives) {
  engine::SceneObject* first = engine::Scene::CreateObject("First");
  engine::SceneObject* second = engine::Scene::CreateObject("Second");
  FBInstantAnalyticsTracker* a = first->AddComponent<FBInstantAnalyticsTracker>();
  FBInstantAnalyticsTracker* b = second->AddComponent<FBInstantAnalyticsTracker>();
  EXPECT_EQ(FBInstantAnalyticsTracker::Instance(), b);
  EXPECT_NE(a, b);
  // Removing the older tracker first is the telling case: its end must not clear an instance that
  // already points to the other one.
  engine::Scene::Destroy(first);
  engine::Scene::CollectDestroyed();
  EXPECT_EQ(FBInstantAnalyticsTracker::Instance(), b);
  engine::Scene::Destroy(second);
  engine::Scene::CollectDestroyed();
  EXPECT_EQ(FBInstantAnalyticsTracker::Instance(), nullptr);
}

TEST_F(ServiceTrackersTest, AHeldEventKeepsTheParametersItWasGiven) {
  BuildTrackers();
  EventParams params{{"Score", "10"}, {"Time", "0:05"}};
  front->LogEvent("Game_Over_All", params);
  // The event is still held at this point, so a tracker that kept a reference to the caller's map
  // would later send 99 and Extra.
  params.Set("Score", "99");  // the caller reuses its map
  params.Set("Extra", "1");
  RunUntil(kTrackerHoldSeconds + 0.1);
  const EventParams want{{"Score", "10"}, {"Time", "0:05"}};
  for (const auto* sent : {&to_appsflyer, &to_firebase, &to_engine}) {
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ(*(*sent)[0].parameters, want);
  }
}

TEST_F(ServiceTrackersTest, AbsentParametersReachEachServiceInItsForm) {
  BuildTrackers();
  RunUntil(kTrackerHoldSeconds + 0.1);
  front->LogEvent("Share_Start", std::nullopt);
  ASSERT_EQ(to_appsflyer.size(), 1u);
  // The field is optional, and comparing it with an empty map fails if it holds no value, so this
  // tells an empty map from an absent one.
  EXPECT_EQ(to_appsflyer[0].parameters, EventParams{});  // an empty map
  ASSERT_EQ(to_firebase.size(), 1u);
  EXPECT_FALSE(to_firebase[0].parameters.has_value());  // the name alone
  ASSERT_EQ(to_engine.size(), 1u);
  EXPECT_FALSE(to_engine[0].parameters.has_value());  // no map
}

TEST_F(ServiceTrackersTest, FirebaseCountsStartsWithoutTheServiceAndRepairsEveryThird) {
  struct Start {
    int stored;
    int repairs;
  };
  // The stored counter is traced over four starts: with no key the first start leaves 2, the
  // second 3, the third repairs and goes back to 1, the fourth leaves 2 again. The repairs column
  // is a running total.
  const Start starts[] = {{2, 0}, {3, 0}, {1, 1}, {2, 1}};
  ASSERT_FALSE(engine::Prefs::HasKey("FirebaseApp_Run"));
  int repairs = 0;
  for (const Start& s : starts) {
    SCOPED_TRACE(s.stored);
    engine::Scene::Clear();
    engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
    auto* tracker = obj->AddComponent<FirebaseAnalyticsTracker>();
    auto fake = std::make_unique<test::FakeFirebase>(&to_firebase);
    // The status has to be set before the front end is added below, because the availability check
    // runs then.
    fake->status = "missing";
    test::FakeFirebase* client = fake.get();
    tracker->client = std::move(fake);
    obj->AddComponent<VantrelAnalytics>();
    // Each start has a new fake whose own count begins afresh, so the counts are added up across
    // starts.
    repairs += client->repairs;
    EXPECT_FALSE(tracker->isFirebaseAvailable);
    EXPECT_EQ(engine::Prefs::GetInt("FirebaseApp_Run"), s.stored);
    EXPECT_EQ(repairs, s.repairs);
  }
  // Waiting out the hold first rules out that the list is empty merely because the event is still
  // held.
  RunUntil(kTrackerHoldSeconds + 0.1);
  VantrelAnalytics::Instance().LogEvent("Game_All", std::nullopt);
  EXPECT_TRUE(to_firebase.empty());  // dropped for the run
}

TEST_F(ServiceTrackersTest, TheDesktopFirebaseReportsItselfUnavailable) {
  engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
  // No client is set here, so the tracker uses its default one; the counter ends at 2, as after a
  // first start without the service.
  auto* tracker = obj->AddComponent<FirebaseAnalyticsTracker>();
  obj->AddComponent<VantrelAnalytics>();
  EXPECT_FALSE(tracker->isFirebaseAvailable);
  EXPECT_EQ(engine::Prefs::GetInt("FirebaseApp_Run"), 2);
}

TEST_F(ServiceTrackersTest, DesktopClientsLogWhatTheyWouldSendAtDebugLevelWithoutTheKey) {
  engine::Prefs::SetInt("IgnoreLoggerSettings", 1);  // debug lines too
  engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
  auto* af = obj->AddComponent<AppsFlyerAnalyticsTracker>();
  af->AppsflyerDevKey = "secret-dev-key";
  obj->AddComponent<EngineAnalyticsTracker>();
  obj->AddComponent<VantrelAnalytics>();
  RunUntil(kTrackerHoldSeconds + 0.1);
  // The space in the name shows that the logged line carries the adapted name, Game_Over, not the
  // one passed in.
  VantrelAnalytics::Instance().LogEvent("Game Over", EventParams{{"Score", "5"}, {"Didovi", "3"}});
  EXPECT_EQ(CountLines(engine::log::Level::Info,
                       "[Ungrouped]: AppsFlyer: event \"Game_Over\" {\"Score\":\"5\",\"Didovi\":\"3\"}"),
            1)
      << AllLines();
  EXPECT_EQ(CountLines(engine::log::Level::Info, "Engine analytics: event \"Game_Over\""), 1);
  // The whole log is searched, so the key may not appear in the lines written during
  // initialization either.
  EXPECT_EQ(AllLines().find("secret-dev-key"), std::string::npos);
}

}  // namespace
}  // namespace didovi
