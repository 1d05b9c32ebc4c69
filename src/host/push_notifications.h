// push_notifications.h - starting the push-notification client.
//
// PushNotifications exists once in the scene. At creation (when
// initializeOnStart is set) it asks for the client to be started; the start
// happens initializationDelay seconds later in a routine, which then keeps
// the device's push user id and token when the user has been asked for
// permission and is subscribed. Asking again while a start is waiting, or
// after the client has started, does nothing: the client is started once.
// Opened notifications are logged.
#pragma once
#include <string>

#include "engine/routine.h"
#include "host/singleton_component.h"
#include "platform/push_client.h"

namespace didovi {

class PushNotifications : public SingletonComponent<PushNotifications> {
 public:
  // Scene settings.
  std::string AppId;
  bool initializeOnStart = true;
  float initializationDelay = 4;

  // State.
  bool pushInitialized = false;  // the client has been started
  bool pushStarting = false;     // a start is waiting for its delay

  const std::string& UserId() const { return user_id_; }
  const std::string& PushToken() const { return push_token_; }

  PushNotifications() = default;
  PushNotifications(std::string app_id, bool initialize_on_start, float delay)
      : AppId(std::move(app_id)), initializeOnStart(initialize_on_start), initializationDelay(delay) {}

  void OnCreated() override;
  void Initialize();
  static void HandleNotificationOpened(const PushOpenedResult& result);

 private:
  engine::Routine WaitAndInitialize();
  std::string user_id_;
  std::string push_token_;
};

}  // namespace didovi
