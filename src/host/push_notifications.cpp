// push_notifications.cpp - starting the push-notification client (see push_notifications.h).
#include "host/push_notifications.h"

#include "host/logger.h"

namespace didovi {

// Starts the push client once, after a delay. OnCreated may call Initialize, which sets
// pushStarting and launches the WaitAndInitialize routine; that one waits, starts the client, then
// sets pushInitialized. The two flags together block a second start during the wait and
// afterwards.
void PushNotifications::OnCreated() {
  // Registers this component as the instance, so it goes first.
  SingletonComponent<PushNotifications>::OnCreated();
  if (initializeOnStart) Initialize();
}

void PushNotifications::Initialize() {
  // One start only: a second request while the first waits would start the
  // client twice.
  if (pushInitialized || pushStarting) return;
  pushStarting = true;
  StartRoutine(WaitAndInitialize());
}

engine::Routine PushNotifications::WaitAndInitialize() {
  co_await engine::WaitSeconds(initializationDelay);
  PushClient::StartInit(AppId, &PushNotifications::HandleNotificationOpened);
  PushClient::EndInit();
  PushClient::SetInFocusDisplaying(PushDisplayType::Notification);
  const PushPermissionSubscriptionState state = PushClient::GetPermissionSubscriptionState();
  // Otherwise both strings stay as they were; pushInitialized is still set below, so they are not
  // asked for again here.
  if (state.permissionStatus.hasPrompted && state.subscriptionStatus.subscribed) {
    user_id_ = state.subscriptionStatus.userId;
    push_token_ = state.subscriptionStatus.pushToken;
  }
  pushInitialized = true;
  pushStarting = false;
}

void PushNotifications::HandleNotificationOpened(const PushOpenedResult& result) {
  Logger::Log(std::string("Push Notification Opened. User tapped notification and it: ") +
                  PushActionTypeName(result.actionType) + ", ActionID: " + result.actionID,
              LogGroups::Ungrouped);
}

}  // namespace didovi
