// The scene's analytics object: the trackers the settings name, in order,
// with the front end after them, and the game's events reaching them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/qgame.h"
#include "engine/settings_file.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "host_fixture.h"
#include "services/analytics/analytics.h"
#include "services/analytics/service_trackers.h"

namespace didovi {
namespace {

using namespace Corvix::Analytics;
using Names = std::vector<std::string>;

// Builds the game scene with default settings or with settings given as JSON text, then checks
// which trackers the analytics front end holds, in what order, and which events it records. The
// text is loaded and applied before the build, because the trackers are created during it. Loaded
// settings outlive the scene, so they are cleared after each test.
class GameSceneAnalyticsTest : public HostEngineTest {
 protected:
  void SetUp() override {
    EngineManager::ResetStatics();
    HostEngineTest::SetUp();
  }
  void TearDown() override {
    engine::SettingsFile::Clear();
    HostEngineTest::TearDown();
  }
  EngineManager* Build(const std::string& settings_json = "") {
    SceneSettings settings;
    // Empty text skips loading altogether, which leaves the default tracker list in force.
    if (!settings_json.empty()) {
      EXPECT_TRUE(engine::SettingsFile::LoadText(settings_json));
      ApplySettingsFile(settings);
    }
    std::string error;
    EngineManager* host = BuildGameScene(settings, &error);
    EXPECT_NE(host, nullptr) << error;
    return host;
  }
  static Names TrackerNames() {
    Names out;
    // Names come out in list order, so comparing the result checks the order of the trackers as
    // well as their presence.
    for (const AnalyticsTracker* t : VantrelAnalytics::Instance().trackers) out.push_back(t->TrackerName());
    return out;
  }
};

TEST_F(GameSceneAnalyticsTest, TheSceneCarriesTheFourServiceTrackersAndSendsTheStartUpEvents) {
  ASSERT_NE(Build(), nullptr);
  Analytics* front = Analytics::Instance();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->object()->name(), "Analytics");
  // Both accessors have to lead to one object, or events sent through one would miss the trackers
  // held by the other.
  EXPECT_EQ(&VantrelAnalytics::Instance(), front);
  EXPECT_EQ(TrackerNames(), (Names{"AppsFlyerAnalyticsTracker", "FirebaseAnalyticsTracker", "EngineAnalyticsTracker",
                                   "FBInstantAnalyticsTracker"}));
  ASSERT_NE(FBInstantAnalyticsTracker::Instance(), nullptr);
  EXPECT_EQ(FBInstantAnalyticsTracker::Instance()->object(), front->object());
  RunFrames(1);
  Names sent;
  // Searching backwards from position 0 makes this a prefix test: a name starting with "Ad_" is
  // dropped, while "App_First_Open" stays.
  for (const RecordedEvent& e : front->recorded)
    if (e.name.rfind("Ad_", 0) != 0) sent.push_back(e.name);  // the ad manager's own come and go
  EXPECT_EQ(sent, (Names{"App_Start_Time_First", "App_First_Open", "Session_Start", "SessionStart_1"}));
  // The game's own events take the same road.
  EngineManager* host = static_cast<EngineManager*>(Corvix::Application::Instance());
  // The event is sent through the game controller and has to arrive as the front end's newest
  // record.
  host->game->AnalyticsEvent0("High_Score_View");
  EXPECT_EQ(front->recorded.back().name, "High_Score_View");
}

TEST_F(GameSceneAnalyticsTest, TheSettingsFileChoosesTheTrackersAndGivesAppsFlyerItsIds) {
  // The unknown name stands in the middle of the list to show that it is reported and skipped
  // while the tracker after it is still created.
  ASSERT_NE(Build(R"({"VantrelAnalytics": {"Trackers": ["EngineAnalyticsTracker", "NoSuchTracker",
                                                        "AppsFlyerAnalyticsTracker"]},
                      "AppsFlyerAnalyticsTracker": {"AppsflyerAndroidPackageName": "org.example.didovi",
                                                    "AppsflyerDevKey": "k-123", "IsDebugConfiguration": true}})"),
            nullptr);
  // The order is that of the settings, the reverse of how these two stand in the default list.
  EXPECT_EQ(TrackerNames(), (Names{"EngineAnalyticsTracker", "AppsFlyerAnalyticsTracker"}));
  EXPECT_EQ(CountLines(engine::log::Level::Error, "no tracker called \"NoSuchTracker\""), 1);
  auto* af = engine::Scene::Find("Analytics")->GetComponent<AppsFlyerAnalyticsTracker>();
  ASSERT_NE(af, nullptr);
  EXPECT_EQ(af->AppsflyerAndroidPackageName, "org.example.didovi");
  EXPECT_EQ(af->AppsflyerDevKey, "k-123");
  EXPECT_TRUE(af->IsDebugConfiguration);
  // Zero means that each key in the text above was read by something during the build.
  EXPECT_EQ(engine::SettingsFile::ReportUnused(), 0);
}

}  // namespace
}  // namespace didovi
