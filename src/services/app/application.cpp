// application.cpp - creation, start-up events, sessions and their heartbeat (see application.h).
#include "services/app/application.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "host/logger.h"
#include "services/analytics/analytics.h"

namespace Corvix {

namespace {

using Analytics::AnalyticEvents::GeneralAppEvents;
using Analytics::EventParams;

// One tick is 100 ns. The 300000 ms time-out becomes 3,000,000,000 ticks, which no longer fits 32
// bits, so tick arithmetic stays in int64_t.
constexpr int64_t kTicksPerMillisecond = 10000;

using Front = Analytics::Analytics;

// A stored session time, or none: absent, or unreadable (logged with what
// happens instead).
std::optional<engine::DateTime> StoredTime(const char* key, const char* instead) {
  // A missing key is normal, as on a first start, and gives none without a log line. Only text
  // that is present but unreadable is logged.
  if (!engine::Prefs::HasKey(key)) return std::nullopt;
  const std::string text = engine::Prefs::GetString(key);
  engine::DateTime t;
  if (engine::DateTime::ParseIso8601(text, t)) return t;
  didovi::Logger::LogWarning(std::string("Session: the stored \"") + key + "\" (\"" + text +
                                 "\") is not a time; " + instead,
                             didovi::LogGroups::System);
  return std::nullopt;
}

// A length of time in whole milliseconds (the fraction cut off), as a plain
// decimal integer: "18000000", never "1.8e+07".
std::string WholeMilliseconds(int64_t ticks) { return std::to_string(ticks / kTicksPerMillisecond); }

}  // namespace

// Clears the pointer only if it still names this object, so destroying an older Application leaves
// a newer one registered.
Application::~Application() {
  if (instance_ == this) instance_ = nullptr;
}

// The older count is read only until LogSessionStart writes the new key. A stored "sessionCount"
// of 7 makes the next session 8, and from then on the old key is ignored.
int Application::SessionNumber() {
  if (engine::Prefs::HasKey(SessionNumberPrefsKey)) return engine::Prefs::GetInt(SessionNumberPrefsKey, 0);
  return engine::Prefs::GetInt(OldSessionCountPrefsKey, 0);
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

void Application::OnCreated() {
  instance_ = this;
  // Must be read before the next line writes the key, or no start would ever count as the first.
  first_startup_ = !engine::Prefs::HasKey(FirstStartupPrefsKey);
  engine::Prefs::SetInt(FirstStartupPrefsKey, FirstStartupValue);
}

void Application::OnFirstFrame() { AppStart(); }

// The session check in here has to read the stored end time before OnFrame's first heartbeat
// overwrites it. After that the gap would look like zero and no session would end.
void Application::AppStart() {
  LogStartupTime();
  LogStartupAnalyticEvents();
}

void Application::LogStartupTime() {
  // Multiplied as a double and then cut: 1.2345 s gives 1234.
  const auto engine_ms = static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000.0);
  const int64_t inhouse_ms = StartupTime::GetTimeFromStartup();
  const engine::DateTime now = engine::Time::NowLocal();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%d/%d/%04d %02d:%02d:%02d", now.Month(), now.Day(), now.Year(), now.Hour(),
                now.Minute(), now.Second());
  didovi::Logger::Log(std::string("[") + stamp + "]: Time Since Engine Startup: " + std::to_string(inhouse_ms) +
                          "ms : 0ms First Startup: " + (first_startup_ ? "True" : "False"),
                      didovi::LogGroups::System);
  if (Front* front = Front::Instance()) {
    front->LogAppStartTime(inhouse_ms, engine_ms, 0, first_startup_);
  } else {
    didovi::Logger::LogError("Session: no analytics front end in the scene; the start-up time is not sent",
                             didovi::LogGroups::System);
  }
}

void Application::LogStartupAnalyticEvents() {
  Front* front = Front::Instance();
  // Without a front end the session check is skipped as well, so the session number does not
  // advance at this start.
  if (front == nullptr) return;
  front->LogIfAppFirstStartup();
  front->LogIfAppUpdated();
  CheckForSessionRestart();
}

// ---------------------------------------------------------------------------
// Sessions
// ---------------------------------------------------------------------------

void Application::CheckForSessionRestart() {
  if (engine::Prefs::HasKey(SessionEndTimePrefsKey)) {
    const std::optional<engine::DateTime> end = StoredTime(SessionEndTimePrefsKey, "a new session starts");
    if (end) {
      // The gap with its fraction: 300000.5 ms away is past the time-out.
      const int64_t away_ticks = engine::Time::NowUtc().ticks - end->ticks;
      // Exactly 300000 ms goes on with the session. A negative gap, after the clock was set back,
      // does so too.
      if (away_ticks <= SessionTimeout * kTicksPerMillisecond) return;  // the previous session goes on
      // LogSessionStart has not run yet, so SessionNumber() is still the number of the session
      // that ended.
      EventParams parameters{{"count", std::to_string(SessionNumber())}};
      if (const std::optional<engine::DateTime> start = StoredTime(SessionStartTimePrefsKey, "the ended session is reported without its length")) {
        // A start at 10:00 and an end at 15:00 are 180,000,000,000 ticks apart, sent as
        // "18000000". Gaps within the time-out are part of this length.
        parameters.Set("time", WholeMilliseconds(end->ticks - start->ticks));
      }
      engine::DateTime stamp = *end;
      stamp.offset_minutes = 0;
      if (Front* front = Front::Instance())
        front->LogEvent(GeneralAppEvents::SessionEnd, parameters, stamp);
    }
    // An end time that cannot be read: the previous session cannot be
    // reported, and a new one starts.
  }
  // Replaces the old end time at once, so a later check cannot report the same session as ended
  // again.
  UpdateSessionTime();
  LogSessionStart();
}

void Application::UpdateSessionTime() {
  engine::Prefs::SetString(SessionEndTimePrefsKey, engine::Time::NowUtc().ToIso8601());
}

void Application::LogSessionStart() {
  const int number = SessionNumber() + 1;
  // Stored before the front end is looked up, so the session is counted even if its event cannot
  // be sent.
  engine::Prefs::SetInt(SessionNumberPrefsKey, number);
  startupEventAnalyticsParameters.Set("count", std::to_string(number));
  engine::Prefs::SetString(SessionStartTimePrefsKey, engine::Time::NowUtc().ToIso8601());
  Front* front = Front::Instance();
  if (front == nullptr) return;
  front->LogEvent(GeneralAppEvents::SessionStart, startupEventAnalyticsParameters);
  const auto& report = SessionStartReportIndexes;
  // Session 3 sends "SessionStart_3" besides the general event; session 5, with the default list,
  // sends only the general one.
  if (std::find(report.begin(), report.end(), number) != report.end())
    front->LogEvent("SessionStart_" + std::to_string(number), std::nullopt);
}

// ---------------------------------------------------------------------------
// Frames and pauses
// ---------------------------------------------------------------------------

void Application::OnFrame() {
  sessionDelta -= engine::Time::deltaTime();
  if (sessionDelta <= 0) {
    // Adding instead of assigning keeps the overshoot: -0.02 becomes 4.98. After a 12 s frame the
    // value can stay below zero, and the following frames store again until it has caught up.
    sessionDelta += HeartbeatSeconds;
    UpdateSessionTime();
  }
}

void Application::OnPauseChange(bool pause) {
  // Pausing stores nothing, so on resume the gap is measured from the last heartbeat, a few
  // seconds before the pause at most in normal running.
  if (!pause) CheckForSessionRestart();
}

int64_t StartupTime::GetTimeFromStartup() { return engine::Device::StartupMilliseconds(); }

}  // namespace Corvix
