// Singleton registration and the delayed, single start of the push client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "host/push_notifications.h"
#include "host/singleton_component.h"
#include "host_fixture.h"
#include "platform/push_client.h"

namespace didovi {
namespace {

// Runs push components in an engine scene, advances time by frames or seconds, then reads what
// they left in the PushClient record, their own fields and the log. PushClient is reached through
// static calls, so its state outlives a scene and has to be reset before each test. Gadget is an
// empty singleton that lets registration be checked without any push behaviour.
class Gadget : public SingletonComponent<Gadget> {};

class PushTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    // Puts init_count back to 0, so the counts below belong to one test alone.
    PushClient::Reset();
  }
  PushNotifications* AddPush(bool on_start, float delay = 4) {
    engine::SceneObject* obj = engine::Scene::CreateObject("PushNotifications");
    return obj->AddComponent<PushNotifications>("app", on_start, delay);
  }
};

TEST_F(PushTest, SecondSingletonIsReportedAndIgnored) {
  Gadget* first = engine::Scene::CreateObject("a")->AddComponent<Gadget>();
  Gadget* second = engine::Scene::CreateObject("b")->AddComponent<Gadget>();
  EXPECT_EQ(Gadget::Instance(), first);
  EXPECT_NE(second, first);
  EXPECT_EQ(CountLines(engine::log::Level::Error, "Singleton 'Gadget' trying initialise twice!"), 1);
  engine::Scene::Destroy(first->object());
  EXPECT_EQ(Gadget::Instance(), nullptr);
  // The second Gadget is still in the scene, yet it must not take over the empty slot, neither at
  // once nor after this frame.
  RunFrames(1);  // frees the destroyed object
  EXPECT_EQ(Gadget::Instance(), nullptr);
}

TEST_F(PushTest, ClientStartsOnceAfterTheDelayEvenWhenAskedTwice) {
  PushNotifications* push = AddPush(true, 4);
  push->Initialize();  // asked again while the first start waits
  // 3.9 s and then 4.1 s in total bracket the 4 s delay: the count is 0 before it and 1 after.
  RunSeconds(3.9f);
  EXPECT_EQ(PushClient::record().init_count, 0);
  EXPECT_FALSE(push->pushInitialized);
  RunSeconds(0.2f);
  EXPECT_EQ(PushClient::record().init_count, 1);
  EXPECT_TRUE(push->pushInitialized);
  EXPECT_EQ(PushClient::record().app_id, "app");
  EXPECT_EQ(PushClient::record().in_focus, PushDisplayType::Notification);
  push->Initialize();  // after the start: nothing
  // Longer than the delay, so a second start that was merely queued would show up as a count of 2.
  RunSeconds(5);
  EXPECT_EQ(PushClient::record().init_count, 1);
}

TEST_F(PushTest, NoStartWithoutInitializeOnStart) {
  AddPush(false);
  // Outlasts the default delay of 4 s.
  RunSeconds(6);
  EXPECT_EQ(PushClient::record().init_count, 0);
}

TEST_F(PushTest, KeepsIdsOnlyWhenPromptedAndSubscribed) {
  struct Case {
    bool prompted, subscribed;
    const char* want_id;
  } cases[] = {{false, true, ""}, {true, false, ""}, {true, true, "user-7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want_id);
    engine::Scene::Clear();
    PushClient::Reset();
    PushPermissionSubscriptionState state;
    state.permissionStatus.hasPrompted = c.prompted;
    state.subscriptionStatus = {c.subscribed, "user-7", "token-7"};
    // Set before the component exists, so the state is in place when the start comes at 0.5 s.
    PushClient::SetState(state);
    PushNotifications* push = AddPush(true, 0.5f);
    RunSeconds(1);
    EXPECT_TRUE(push->pushInitialized);
    EXPECT_EQ(push->UserId(), c.want_id);
    // An empty want_id means an empty token too; only the third case expects "user-7" with
    // "token-7".
    EXPECT_EQ(push->PushToken(), std::string(c.want_id).empty() ? "" : "token-7");
  }
}

TEST_F(PushTest, OpenedNotificationIsLogged) {
  engine::Prefs::SetInt("IgnoreLoggerSettings", 1);
  AddPush(true, 0);
  RunFrames(2);
  PushClient::DeliverOpened({PushActionType::ActionTaken, "btn-2"});
  EXPECT_EQ(CountLines(engine::log::Level::Info,
                       "Push Notification Opened. User tapped notification and it: ActionTaken, ActionID: btn-2"),
            1);
}

}  // namespace
}  // namespace didovi
