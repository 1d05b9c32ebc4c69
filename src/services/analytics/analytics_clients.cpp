// analytics_clients.cpp - the desktop stand-ins of the outside analytics services (see analytics_clients.h).
#include "services/analytics/analytics_clients.h"

#include <nlohmann/json.hpp>

#include "host/logger.h"

namespace Corvix::Analytics {

namespace {
void Debug(const std::string& line) { didovi::Logger::LogDebug(line, didovi::LogGroups::Ungrouped); }
std::string Quoted(const std::string& s) {
  // Dumping as JSON adds the quotes and escapes inner quotes and line breaks, so the text stays on
  // one log line. The replace handler substitutes invalid UTF-8, where the default handler would
  // throw.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string DescribeParameters(const std::vector<EventParams::Entry>& entries) {
  // ordered_json keeps insertion order, where plain json would sort the keys. Starting from
  // object() makes an empty list print as {} and not null.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 gives
  // {"a":"3","b":"2"}.
  for (const auto& [key, value] : entries) doc[key] = value;
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---------------------------------------------------------------------------
// AppsFlyer
// ---------------------------------------------------------------------------

void DesktopAppsFlyerClient::SetDeveloperKey(const std::string& devKey) {
  // Only the presence of the key is logged, never its text.
  Debug(std::string("AppsFlyer: developer key ") + (devKey.empty() ? "not set" : "set"));
}
void DesktopAppsFlyerClient::SetDebugMode(bool debug) {
  Debug(std::string("AppsFlyer: debug mode ") + (debug ? "on" : "off"));
}
void DesktopAppsFlyerClient::SetAppId(const std::string& appId) { Debug("AppsFlyer: app id " + Quoted(appId)); }
void DesktopAppsFlyerClient::Initialize(const std::string& /*devKey*/, const std::string& callbackObjectName) {
  // The key parameter is left unnamed, so this line cannot print it.
  Debug("AppsFlyer: start, callbacks to " + Quoted(callbackObjectName));
}
void DesktopAppsFlyerClient::LogRichEvent(const std::string& eventName, const EventParams& values) {
  Debug("AppsFlyer: event " + Quoted(eventName) + " " + DescribeParameters(values.entries()));
}

// ---------------------------------------------------------------------------
// Firebase
// ---------------------------------------------------------------------------

std::string DesktopFirebaseClient::CheckDependencies() {
  Debug("Firebase: dependency check: unavailable");
  // Must differ from FirebaseClient::DependenciesAvailable, since that exact text is what reports
  // a usable service.
  return "unavailable";
}
void DesktopFirebaseClient::FixDependenciesAsync() { Debug("Firebase: dependency repair started"); }
void DesktopFirebaseClient::SetAnalyticsCollectionEnabled(bool enabled) {
  Debug(std::string("Firebase: analytics collection ") + (enabled ? "on" : "off"));
}
void DesktopFirebaseClient::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // This compiles only while Parameter and EventParams::Entry are the same type, because vectors
  // of different element types do not convert. An empty list still prints {}, unlike the overload
  // without parameters.
  Debug("Firebase: event " + Quoted(name) + " " + DescribeParameters(parameters));
}
void DesktopFirebaseClient::LogEvent(const std::string& name) { Debug("Firebase: event " + Quoted(name)); }
void DesktopFirebaseClient::SetUserProperty(const std::string& name, const std::string& value) {
  Debug("Firebase: user property " + Quoted(name) + " = " + Quoted(value));
}

// ---------------------------------------------------------------------------
// The engine's analytics service
// ---------------------------------------------------------------------------

void DesktopEngineAnalyticsService::GameStart() { Debug("Engine analytics: game start"); }
void DesktopEngineAnalyticsService::CustomEvent(const std::string& name, const EventParams* eventData) {
  // A null pointer logs the name alone, while data without entries logs the name and {}. The
  // pointer is read only during the call.
  Debug("Engine analytics: event " + Quoted(name) + (eventData ? " " + DescribeParameters(eventData->entries()) : ""));
}

}  // namespace Corvix::Analytics
