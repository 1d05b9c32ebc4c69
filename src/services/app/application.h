// application.h - the session-keeping base of the app's root component.
//
// Application is the base class of the game's root scene component (the
// host, EngineManager). At creation it records the one instance and whether
// this is the app's first start (the preference "FirstStartup" was absent; it
// is then written as 138). Before the first frame (AppStart) it logs the
// start-up time and sends it to the analytics front end, then sends the
// start-up events (first open, app update) and checks for a new session.
//
// Sessions: every frame a heartbeat counts down 5 seconds and then stores the
// current UTC time as the session's end time ("SessionEndTime"; the first
// frame always stores it). Storing is a change of the preference store in
// memory; the store's writer thread puts it on disk after the frame. At start, a stored end time more than
// SessionTimeout (300000 ms) ago means the previous session has ended: it is
// reported ("Session_End" with its number and its length in whole
// milliseconds, a plain decimal integer, stamped with its end
// time) and a new one starts ("Session_Start" with the new number, which is
// stored under "SessionNumber", plus "SessionStart_1" to "SessionStart_4" for
// the first four). A gap of 300000 ms or less goes on with the old session.
// Stored times are the 7-digit UTC form, read back by fixed rules; a stored
// end time that cannot be read is logged and counts as a new session.
//
// A subclass that overrides a step calls the base step first. The pause step
// runs the session check on resume; the host replaces it with its own, so in
// the game the check runs only at start-up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "services/analytics/event_params.h"

namespace Corvix {

class Application : public engine::Component {
 public:
  static constexpr const char* FirstStartupPrefsKey = "FirstStartup";
  static constexpr const char* SessionStartTimePrefsKey = "SessionStartTime";
  static constexpr const char* SessionEndTimePrefsKey = "SessionEndTime";
  static constexpr const char* SessionNumberPrefsKey = "SessionNumber";
  static constexpr const char* OldSessionCountPrefsKey = "sessionCount";
  static constexpr int FirstStartupValue = 138;
  static constexpr float HeartbeatSeconds = 5;

  ~Application() override;

  static Application* Instance() { return instance_; }

  bool FirstStartup() const { return first_startup_; }
  int64_t SessionTimeout = 300000;  // milliseconds
  // The parameters of every "Session_Start" ("count"), one map reused.
  Analytics::EventParams startupEventAnalyticsParameters;
  float sessionDelta = 0;           // seconds to the next heartbeat
  std::vector<int32_t> SessionStartReportIndexes{1, 2, 3, 4};

  // The stored "SessionNumber", else the older "sessionCount", else 0.
  static int SessionNumber();

  void OnCreated() override;
  void OnFirstFrame() override;
  virtual void AppStart();
  void OnFrame() override;
  void OnPauseChange(bool pause) override;

 protected:
  void LogStartupTime();
  void LogStartupAnalyticEvents();
  void CheckForSessionRestart();
  // "SessionEndTime" = now in UTC.
  static void UpdateSessionTime();
  void LogSessionStart();

 private:
  static inline Application* instance_ = nullptr;
  bool first_startup_ = false;
};

// Milliseconds since the app's process was created.
struct StartupTime {
  static int64_t GetTimeFromStartup();
  static bool Initialized() { return true; }
  static int64_t GetTimeFromStartupSysctl() { return 0; }
};

}  // namespace Corvix
