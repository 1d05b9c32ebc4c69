// application.cpp - creation, start-up log and session heartbeat (see application.h).
#include "services/app/application.h"

#include <cstdio>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "host/logger.h"

namespace Corvix {

Application::~Application() {
  if (instance_ == this) instance_ = nullptr;
}

int Application::SessionNumber() {
  if (engine::Prefs::HasKey(SessionNumberPrefsKey)) return engine::Prefs::GetInt(SessionNumberPrefsKey, 0);
  return engine::Prefs::GetInt(OldSessionCountPrefsKey, 0);
}

void Application::OnCreated() {
  instance_ = this;
  first_startup_ = !engine::Prefs::HasKey(FirstStartupPrefsKey);
  engine::Prefs::SetInt(FirstStartupPrefsKey, FirstStartupValue);
}

void Application::OnFirstFrame() { AppStart(); }

void Application::AppStart() { LogStartupTime(); }

void Application::LogStartupTime() {
  const int64_t inhouse_ms = StartupTime::GetTimeFromStartup();
  const engine::DateTime now = engine::Time::NowLocal();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%d/%d/%04d %02d:%02d:%02d", now.Month(), now.Day(), now.Year(), now.Hour(),
                now.Minute(), now.Second());
  didovi::Logger::Log(std::string("[") + stamp + "]: Time Since Engine Startup: " + std::to_string(inhouse_ms) +
                  "ms : 0ms First Startup: " + (first_startup_ ? "True" : "False"),
              didovi::LogGroups::System);
}

void Application::OnFrame() {
  sessionDelta -= engine::Time::deltaTime();
  if (sessionDelta <= 0) {
    sessionDelta += HeartbeatSeconds;
    UpdateSessionTime();
  }
}

void Application::UpdateSessionTime() {
  engine::Prefs::SetString(SessionEndTimePrefsKey, engine::Time::NowUtc().ToIso8601());
}

int64_t StartupTime::GetTimeFromStartup() { return engine::Device::StartupMilliseconds(); }

}  // namespace Corvix
