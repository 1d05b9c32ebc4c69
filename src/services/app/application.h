// application.h - the session-keeping base of the app's root component.
//
// Application is the base class of the game's root scene component (the
// host, EngineManager). At creation it records the one instance and whether
// this is the app's first start (the preference "FirstStartup" was absent; it
// is then written as 138). Before the first frame it logs the start-up time.
// Every frame a heartbeat counts down 5 seconds and then stores the current
// UTC time as the session's end time ("SessionEndTime"); the first frame
// always stores it. A subclass that overrides a step calls the base step first.
//
// The start-up analytics events and the session count (a session ends after
// more than five minutes unseen) join here with the analytics front end.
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
  Analytics::EventParams startupEventAnalyticsParameters;
  float sessionDelta = 0;           // seconds to the next heartbeat
  std::vector<int32_t> SessionStartReportIndexes{1, 2, 3, 4};

  // The stored "SessionNumber", else the older "sessionCount", else 0.
  static int SessionNumber();

  void OnCreated() override;
  void OnFirstFrame() override;
  virtual void AppStart();
  void OnFrame() override;

 protected:
  void LogStartupTime();
  // "SessionEndTime" = now in UTC.
  static void UpdateSessionTime();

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
