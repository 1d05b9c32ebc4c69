// service_trackers.h - the trackers of the outside analytics services.
//
// Four tracker components pass the app's events to outside services; each
// sits on the front end's scene object (which of them is scene data) and
// talks to its service through a client of analytics_clients.h:
//
//   AppsFlyerAnalyticsTracker  attribution; names lose leading and trailing
//                              '_' and ' ', spaces become '_', apostrophes go
//   FirebaseAnalyticsTracker   ' ', '-', '[' and ']' become '_', 32 characters
//                              at most; drops every event when the service's
//                              dependencies are missing at start
//   EngineAnalyticsTracker     as AppsFlyer's names, then 32 characters at most
//   FBInstantAnalyticsTracker  sends nothing; the cross-promotion provider
//                              logs its timing events to its Instance()
//
// The first three hold every event logged in the first 15 seconds after the
// app started (engine real time): such an event is sent by a routine of the
// tracker one frame and then the rest of the 15 seconds later; later events
// go out at once. Held events go out in the order they were logged, and an
// event sent at once first lets out any still held. A held event keeps its
// own copy of the name and the parameters. Custom time stamps are not sent to any of these services.
//
// Firebase without its dependencies counts the starts in the preference
// "FirebaseApp_Run" (1, 2, 3) and starts a repair of the dependencies on
// every third such start.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "services/analytics/analytics_clients.h"
#include "engine/routine.h"
#include "services/analytics/analytics_tracker.h"

namespace Corvix::Analytics {

// Seconds after start-up during which events are held.
inline constexpr double kTrackerHoldSeconds = 15;

// One tracker's events of the first 15 s after start-up, held in the order
// they were logged.
class StartupHold {
 public:
  // Runs `send` now, or within the first 15 s holds it: a routine of
  // `tracker` sends it one frame and then the rest of the 15 s later, after
  // every event held before it. `send` holds its own copies of what it sends.
  void Send(AnalyticsTracker* tracker, std::function<void()> send);

 private:
  engine::Routine Release(AnalyticsTracker* tracker, float wait, uint64_t number);
  // Sends the held events up to the one of that number, oldest first.
  void SendHeld(AnalyticsTracker* tracker, uint64_t up_to);

  std::deque<std::pair<uint64_t, std::function<void()>>> held_;
  uint64_t next_number_ = 0;
};

class AppsFlyerAnalyticsTracker : public AnalyticsTracker {
 public:
  static constexpr const char* CallbackObjectName = "AppsFlyerTrackerCallbacks";

  // Scene settings.
  std::string AppsflyerAppleId;             // the app's id on iOS; not used here
  std::string AppsflyerAndroidPackageName;  // the app id given to the service
  std::string AppsflyerDevKey;              // the service's developer key
  bool IsDebugConfiguration = false;

  std::unique_ptr<AppsFlyerClient> client = std::make_unique<DesktopAppsFlyerClient>();

  void Initialize() override;
  std::string AdaptEventName(const std::string& eventName) override;
  void LogEventImplementation(const std::string& eventName, const std::optional<EventParams>& parameters,
                              const Timestamp& customTimestamp) override;

 private:
  StartupHold hold_;
};

class FirebaseAnalyticsTracker : public AnalyticsTracker {
 public:
  static constexpr size_t EventNameMaxLength = 32;
  static constexpr const char* FirebaseRunPrefsKey = "FirebaseApp_Run";

  std::unique_ptr<FirebaseClient> client = std::make_unique<DesktopFirebaseClient>();
  bool isFirebaseAvailable = false;  // the dependencies were available at Initialize

  void Initialize() override;
  std::string AdaptEventName(const std::string& eventName) override;
  void LogEventImplementation(const std::string& eventName, const std::optional<EventParams>& parameters,
                              const Timestamp& customTimestamp) override;
  void SetUserProperty(const std::string& key, const std::string& value) override;

 private:
  StartupHold hold_;
};

class EngineAnalyticsTracker : public AnalyticsTracker {
 public:
  static constexpr size_t EventNameMaxLength = 32;

  std::unique_ptr<EngineAnalyticsService> service = std::make_unique<DesktopEngineAnalyticsService>();

  void Initialize() override;
  std::string AdaptEventName(const std::string& eventName) override;
  void LogEventImplementation(const std::string& eventName, const std::optional<EventParams>& parameters,
                              const Timestamp& customTimestamp) override;

 private:
  StartupHold hold_;
};

class FBInstantAnalyticsTracker : public AnalyticsTracker {
 public:
  ~FBInstantAnalyticsTracker() override;
  // The tracker last activated, or nullptr.
  static FBInstantAnalyticsTracker* Instance() { return instance_; }

  void OnActivate() override { instance_ = this; }
  void LogEventImplementation(const std::string& eventName, const std::optional<EventParams>& parameters,
                              const Timestamp& customTimestamp) override {}
  void LogAccumulatingEvent(const std::string& eventName, int accumulate) {}

 private:
  static inline FBInstantAnalyticsTracker* instance_ = nullptr;
};

}  // namespace Corvix::Analytics
