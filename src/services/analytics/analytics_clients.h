// analytics_clients.h - the outside analytics services, as the trackers see them.
//
// Each tracker of service_trackers.h talks to its service through a narrow
// interface that holds exactly the operations the tracker needs. The phone
// SDKs behind them (AppsFlyer, Firebase, the engine's analytics service) do
// not exist on the desktop: there the Desktop* clients stand in. They write
// what they would send to the services' log at debug level (group Ungrouped;
// written when the logger's settings hold the debug bit, or with
// "IgnoreLoggerSettings" = 1) and send nothing. The desktop Firebase client
// reports its dependencies "unavailable", so the tracker's start counter and
// its repair every third start run as they do on a phone without the service.
//
// Keys are never written to the log: the AppsFlyer client logs only whether
// a developer key was given.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "services/analytics/event_params.h"

namespace Corvix::Analytics {

// AppsFlyer attribution.
class AppsFlyerClient {
 public:
  virtual ~AppsFlyerClient() = default;
  virtual void SetDeveloperKey(const std::string& devKey) = 0;
  virtual void SetDebugMode(bool debug) = 0;
  virtual void SetAppId(const std::string& appId) = 0;
  // Starts the SDK; its callbacks go to the scene object of that name.
  virtual void Initialize(const std::string& devKey, const std::string& callbackObjectName) = 0;
  virtual void LogRichEvent(const std::string& eventName, const EventParams& values) = 0;
};

// Firebase Analytics.
class FirebaseClient {
 public:
  static constexpr const char* DependenciesAvailable = "available";
  using Parameter = std::pair<std::string, std::string>;  // name, string value

  virtual ~FirebaseClient() = default;
  // "available", or the reason the service cannot run.
  virtual std::string CheckDependencies() = 0;
  // Starts a repair of the dependencies; nobody waits for its result.
  virtual void FixDependenciesAsync() = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// The engine's own analytics service.
class EngineAnalyticsService {
 public:
  virtual ~EngineAnalyticsService() = default;
  virtual bool Enabled() = 0;
  virtual void GameStart() = 0;
  // A custom event, with its data or (nullptr) none.
  virtual void CustomEvent(const std::string& name, const EventParams* eventData) = 0;
};

// ---------------------------------------------------------------------------
// Desktop stand-ins
// ---------------------------------------------------------------------------

class DesktopAppsFlyerClient : public AppsFlyerClient {
 public:
  void SetDeveloperKey(const std::string& devKey) override;
  void SetDebugMode(bool debug) override;
  void SetAppId(const std::string& appId) override;
  void Initialize(const std::string& devKey, const std::string& callbackObjectName) override;
  void LogRichEvent(const std::string& eventName, const EventParams& values) override;
};

class DesktopFirebaseClient : public FirebaseClient {
 public:
  std::string CheckDependencies() override;  // "unavailable"
  void FixDependenciesAsync() override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
  void LogEvent(const std::string& name) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
};

class DesktopEngineAnalyticsService : public EngineAnalyticsService {
 public:
  bool Enabled() override { return true; }
  void GameStart() override;
  void CustomEvent(const std::string& name, const EventParams* eventData) override;
};

// {"key": "value", ...} in the parameters' order (JSON text), for log lines.
std::string DescribeParameters(const std::vector<EventParams::Entry>& entries);

}  // namespace Corvix::Analytics
