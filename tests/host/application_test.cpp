// The session base: first-start flag and the 5-second session heartbeat.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "host_fixture.h"
#include "services/app/application.h"

namespace didovi {
namespace {

class ApplicationTest : public HostEngineTest {};

TEST_F(ApplicationTest, FirstStartIsRecordedOnce) {
  auto* first = engine::Scene::CreateObject("app")->AddComponent<Corvix::Application>();
  EXPECT_TRUE(first->FirstStartup());
  EXPECT_EQ(Corvix::Application::Instance(), first);
  EXPECT_EQ(engine::Prefs::GetInt("FirstStartup", 0), 138);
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
  RunSeconds(4.9f);
  EXPECT_EQ(engine::Prefs::GetString("SessionEndTime"), first);
  RunSeconds(0.2f);
  const std::string second = engine::Prefs::GetString("SessionEndTime");
  EXPECT_GT(second, first);
}

TEST_F(ApplicationTest, SessionNumberFallsBackToTheOlderKey) {
  EXPECT_EQ(Corvix::Application::SessionNumber(), 0);
  engine::Prefs::SetInt("sessionCount", 7);
  EXPECT_EQ(Corvix::Application::SessionNumber(), 7);
  engine::Prefs::SetInt("SessionNumber", 9);
  EXPECT_EQ(Corvix::Application::SessionNumber(), 9);
}

}  // namespace
}  // namespace didovi
