// analytics.h - the analytics front end.
//
// Every analytics event of the app goes through one scene component, the
// front end Analytics; the game reaches it as VantrelAnalytics::Instance().
// The front end sits on the scene object that also carries the trackers
// (analytics_tracker.h). At its creation it takes every tracker component of
// that object, in component order, and calls its Initialize(); a tracker
// whose Initialize throws is left out. The trackers must therefore be added
// to the object before the front end (game_scene.cpp does so).
//
// LogEvent hands the event to each tracker in order: the name in the
// tracker's own form (AdaptEventName), then LogEventImplementation with the
// same parameters and time stamp. Each tracker is guarded: an exception from
// one is logged (once per tracker, step and exception type) and the event
// still reaches the trackers after it; nothing reaches the caller.
//
// The front end also sends the app-level start-up events for the session
// base (services/app/application.h): the first open, an app update (from the
// version stored under "AppVersion" to the current one) and the start-up
// time. It keeps the last events it passed on, oldest first, for diagnostics
// and tests.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "services/analytics/analytic_events.h"
#include "services/analytics/analytics_tracker.h"
#include "services/analytics/event_params.h"

namespace Corvix::Analytics {

struct RecordedEvent {
  std::string name;
  std::optional<EventParams> parameters;
  Timestamp customTimestamp;
};

class Analytics : public engine::Component, public IAnalyticsTracker {
 public:
  static constexpr const char* AppVersionPrefsKey = "AppVersion";
  static constexpr size_t MAX_RECORDED = 256;

  ~Analytics() override;

  // The scene's front end, or nullptr while there is none.
  static Analytics* Instance();

  // The trackers that initialised, in the order they were found.
  std::vector<AnalyticsTracker*> trackers;
  // The last MAX_RECORDED events passed on, oldest first.
  std::deque<RecordedEvent> recorded;

  // Creation: registers the instance and initialises the trackers found on the object.
  void OnCreated() final;

  void LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                const Timestamp& customTimestamp = std::nullopt) final;
  // Passes the pair to every tracker's SetUserProperty.
  void SetUserProperty(const std::string& eventName, const std::string& message);

  // Start-up events, sent by the session base before the first frame.
  // "App_First_Open" on the app's first start.
  void LogIfAppFirstStartup();
  // "App_Update" {"from", "to"} when the stored "AppVersion" differs from the
  // current version; then stores the current version.
  void LogIfAppUpdated();
  // "App_Start_Time_First" (first start) or "App_Start_Time" with "time",
  // "engine" and "sysctl" in milliseconds.
  void LogAppStartTime(int64_t inhouseMilliseconds, int64_t engineMilliseconds, int64_t sysctlMilliseconds,
                       bool firstStartup);

 private:
  static inline Analytics* instance_ = nullptr;
};

// The game's front end: the scene's front end is of this class.
class VantrelAnalytics : public Analytics {
 public:
  static constexpr const char* OptionsMenuShown = "Options_Menu_Shown";

  // The scene's front end. Without one (the game core run on its own, as in
  // its tests) events go to a stand-alone front end with no trackers, which
  // only records them; a front end of another class is an error line and
  // the same stand-in.
  static VantrelAnalytics& Instance();
  // Empties the stand-alone front end's record (tests).
  static void ResetStatics();
};

}  // namespace Corvix::Analytics
