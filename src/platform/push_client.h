// push_client.h - the push-notification service client.
//
// The desktop build has no push service: this layer logs what it is asked and
// answers as a device whose user has not yet been asked for permission. Tests
// read the counters and may set the answered state.
#pragma once
#include <functional>
#include <string>

namespace didovi {

enum class PushActionType { Opened, ActionTaken };

struct PushOpenedResult {
  PushActionType actionType = PushActionType::Opened;
  std::string actionID;
};

struct PushPermissionState {
  bool hasPrompted = false;
};

struct PushSubscriptionState {
  bool subscribed = false;
  std::string userId;
  std::string pushToken;
};

struct PushPermissionSubscriptionState {
  PushPermissionState permissionStatus;
  PushSubscriptionState subscriptionStatus;
};

enum class PushDisplayType { None, InAppAlert, Notification };

const char* PushActionTypeName(PushActionType type);

class PushClient {
 public:
  using OpenedHandler = std::function<void(const PushOpenedResult&)>;

  // Begin and end of the client's initialisation.
  static void StartInit(const std::string& app_id, OpenedHandler handler);
  static void EndInit();
  // How notifications arriving while the app is in the foreground are shown.
  static void SetInFocusDisplaying(PushDisplayType type);
  static PushPermissionSubscriptionState GetPermissionSubscriptionState();

  // Hands an opened notification to the handler given at StartInit (nothing
  // without one).
  static void DeliverOpened(const PushOpenedResult& result);

  // What the client has been asked so far (tests, the log).
  struct Record {
    int init_count = 0;  // completed StartInit / EndInit pairs
    std::string app_id;
    PushDisplayType in_focus = PushDisplayType::None;
  };
  static const Record& record();
  // The state the client answers with.
  static void SetState(const PushPermissionSubscriptionState& state);
  static void Reset();
};

}  // namespace didovi
