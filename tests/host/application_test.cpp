// The session base: first-start flag and the 5-second session heartbeat.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/files.h"

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "host_fixture.h"
#include "services/app/application.h"

namespace didovi {
namespace {

// Adds the Application component to a scene object, steps the host's frames and reads back what it
// leaves in the preferences, both in memory and in prefs.json. The preferences are the state that
// links one component to the next.
class ApplicationTest : public HostEngineTest {};

TEST_F(ApplicationTest, FirstStartIsRecordedOnce) {
  auto* first = engine::Scene::CreateObject("app")->AddComponent<Corvix::Application>();
  EXPECT_TRUE(first->FirstStartup());
  EXPECT_EQ(Corvix::Application::Instance(), first);
  EXPECT_EQ(engine::Prefs::GetInt("FirstStartup", 0), 138);
  // Clearing the scene drops the first component while the preferences stay, so the second
  // creation acts as a later start.
  engine::Scene::Clear();
  auto* second = engine::Scene::CreateObject("app")->AddComponent<Corvix::Application>();
  EXPECT_FALSE(second->FirstStartup());
}

TEST_F(ApplicationTest, HeartbeatStoresTheEndTimeOnTheFirstFrameThenEveryFiveSeconds) {
  engine::Scene::CreateObject("app")->AddComponent<Corvix::Application>();
  RunFrames(1);
  const std::string first = engine::Prefs::GetString("SessionEndTime");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), 'Z');
  // 4.9 s stays inside the five-second interval; the next 0.2 s brings the total to 5.1 s and
  // crosses it.
  RunSeconds(4.9f);
  EXPECT_EQ(engine::Prefs::GetString("SessionEndTime"), first);
  RunSeconds(0.2f);
  const std::string second = engine::Prefs::GetString("SessionEndTime");
  EXPECT_GT(second, first);
}

TEST_F(ApplicationTest, EachHeartbeatReachesTheFileThroughTheWriterAtTheEndOfItsFrame) {
  engine::Scene::CreateObject("app")->AddComponent<Corvix::Application>();
  const std::string file = (data_dir() / "prefs.json").string();
  // Waits at most 500 x 2 ms, about a second, then reads the file whatever its state, so a write
  // that never lands fails the search instead of hanging the test.
  const auto on_disk = [&] {
    // The writer has the frame's change; it lands within a few milliseconds.
    for (int i = 0; i < 500 && engine::Prefs::Unsaved(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::string text;
    engine::Files::ReadAll(file, text);
    return text;
  };
  RunFrames(1);
  const std::string first = engine::Prefs::GetString("SessionEndTime");
  EXPECT_NE(on_disk().find(first), std::string::npos);
  RunSeconds(5.1f);
  const std::string second = engine::Prefs::GetString("SessionEndTime");
  // Must stop here if the time did not change: the search below would otherwise find the first
  // heartbeat's text and pass.
  ASSERT_NE(second, first);
  EXPECT_NE(on_disk().find(second), std::string::npos);
  EXPECT_FALSE(engine::Prefs::WriteFailed());
}

// Neither key gives 0, the older key alone gives 7, and with both present SessionNumber wins with
// 9.
TEST_F(ApplicationTest, SessionNumberFallsBackToTheOlderKey) {
  EXPECT_EQ(Corvix::Application::SessionNumber(), 0);
  engine::Prefs::SetInt("sessionCount", 7);
  EXPECT_EQ(Corvix::Application::SessionNumber(), 7);
  engine::Prefs::SetInt("SessionNumber", 9);
  EXPECT_EQ(Corvix::Application::SessionNumber(), 9);
}

}  // namespace
}  // namespace didovi
