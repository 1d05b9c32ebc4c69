// analytics.cpp - the analytics front end (see analytics.h).
#include "services/analytics/analytics.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "services/app/application.h"

namespace Corvix::Analytics {

// ---------------------------------------------------------------------------
// Instance and trackers
// ---------------------------------------------------------------------------

Analytics::~Analytics() {
  // A front end created later has already taken over instance_, so destroying the older one must
  // not unregister the newer.
  if (instance_ == this) instance_ = nullptr;
}

Analytics* Analytics::Instance() {
  if (instance_ == nullptr) return nullptr;
  const engine::SceneObject* obj = instance_->object();
  // A front end whose object is marked destroyed counts as absent even before its destructor runs.
  // One with no object at all is still returned.
  if (obj != nullptr && obj->destroyed()) return nullptr;
  return instance_;
}

void Analytics::OnCreated() {
  instance_ = this;
  // Emptied first so that a repeated creation does not list a tracker twice and send it each event
  // twice.
  trackers.clear();
  if (object() == nullptr) return;
  for (const auto& component : object()->components()) {
    // Analytics implements IAnalyticsTracker but is no AnalyticsTracker, so this cast also skips
    // the front end itself.
    auto* tracker = dynamic_cast<AnalyticsTracker*>(component.get());
    if (tracker == nullptr) continue;
    try {
      tracker->Initialize();
    } catch (...) {
      continue;  // a tracker that cannot start never receives events
    }
    trackers.push_back(tracker);
  }
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void Analytics::LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                         const Timestamp& customTimestamp) {
  // Dropping before adding keeps the size within the limit: with 256 events held, the next one
  // pushes out the oldest. The event is recorded under its unadapted name, whether or not a
  // tracker takes it.
  if (recorded.size() >= MAX_RECORDED) recorded.pop_front();
  recorded.push_back({eventName, parameters, customTimestamp});
  for (AnalyticsTracker* tracker : trackers) {
    std::string name;
    // Each tracker adapts the original name, not the previous tracker's result. If that throws,
    // only this tracker misses the event.
    if (!tracker->Guard("AdaptEventName", [&] { name = tracker->AdaptEventName(eventName); })) continue;
    tracker->Guard("LogEventImplementation",
                   [&] { tracker->LogEventImplementation(name, parameters, customTimestamp); });
  }
}

void Analytics::SetUserProperty(const std::string& eventName, const std::string& message) {
  // The key goes out unadapted, and nothing is added to the record.
  for (AnalyticsTracker* tracker : trackers)
    tracker->Guard("SetUserProperty", [&] { tracker->SetUserProperty(eventName, message); });
}

// ---------------------------------------------------------------------------
// Start-up events
// ---------------------------------------------------------------------------

void Analytics::LogIfAppFirstStartup() {
  const Application* app = Application::Instance();
  if (app != nullptr && app->FirstStartup()) LogEvent(AnalyticEvents::GeneralAppEvents::AppFirstOpen, std::nullopt);
}

void Analytics::LogIfAppUpdated() {
  const std::string current = engine::Device::AppVersion();
  // With nothing stored the default is the current version, so a fresh install compares equal and
  // sends no update event.
  const std::string stored = engine::Prefs::GetString(AppVersionPrefsKey, current);
  if (current != stored)
    LogEvent(AnalyticEvents::GeneralAppEvents::AppUpdate, EventParams{{"from", stored}, {"to", current}});
  // Stored after the comparison, and also when equal, so a first run leaves a baseline. Going from
  // "1.0" to "1.1" sends one event, and the next start finds "1.1" on both sides.
  engine::Prefs::SetString(AppVersionPrefsKey, current);
}

void Analytics::LogAppStartTime(int64_t inhouseMilliseconds, int64_t engineMilliseconds, int64_t sysctlMilliseconds,
                                bool firstStartup) {
  LogEvent(firstStartup ? AnalyticEvents::GeneralAppEvents::AppStartTimeFirst
                        : AnalyticEvents::GeneralAppEvents::AppStartTime,
           EventParams{{"time", std::to_string(inhouseMilliseconds)},
                       {"engine", std::to_string(engineMilliseconds)},
                       {"sysctl", std::to_string(sysctlMilliseconds)}});
}

// ---------------------------------------------------------------------------
// The game's front end
// ---------------------------------------------------------------------------

namespace {
VantrelAnalytics& StandIn() {
  // Built on first use and never passed through OnCreated, so it has no trackers and does not
  // become instance_.
  static VantrelAnalytics front;
  return front;
}
}  // namespace

VantrelAnalytics& VantrelAnalytics::Instance() {
  Analytics* front = Analytics::Instance();
  if (front == nullptr) return StandIn();
  if (auto* vantrel = dynamic_cast<VantrelAnalytics*>(front)) return *vantrel;
  static bool reported = false;
  // The flag lasts for the whole process, and ResetStatics does not clear it, so the error is
  // logged once however often this is called.
  if (!reported) {
    reported = true;
    engine::log::Error("Analytics: the scene's front end is not a VantrelAnalytics; events are only recorded");
  }
  return StandIn();
}

void VantrelAnalytics::ResetStatics() {
  StandIn().recorded.clear();
  // The scene's front end loses its record too, whatever its class, but keeps its trackers.
  if (Analytics* front = Analytics::Instance()) front->recorded.clear();
}

}  // namespace Corvix::Analytics
