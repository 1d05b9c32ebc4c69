// analytics_trackers.h - trackers and outside-service clients that record what reaches them.
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/time.h"
#include "services/analytics/analytics_clients.h"
#include "services/analytics/analytics_tracker.h"

namespace test {

using Corvix::Analytics::EventParams;
using Corvix::Analytics::Timestamp;

// One event as a tracker or a client received it, with the engine time it arrived.
struct Received {
  std::string name;
  std::optional<EventParams> parameters;
  // Empty when the sender passed no time of its own, as with the client fakes below, whose calls
  // carry none.
  Timestamp stamp;
  // Read from the engine's clock on arrival, so it is independent of `stamp` and follows whichever
  // clock a test has installed.
  double at = 0;
};

// Takes its arguments by value and moves them in, so a record owns its data and stays valid after
// the caller's references are gone.
inline Received Now(std::string name, std::optional<EventParams> parameters, Timestamp stamp = std::nullopt) {
  return {std::move(name), std::move(parameters), stamp, engine::Time::realtimeSinceStartup()};
}

// Records every event; `fail_initialize` makes its Initialize throw.
class RecordingTracker : public Corvix::Analytics::AnalyticsTracker {
 public:
  // Read only inside Initialize, so it has to be set before that call; events that arrive after a
  // failed Initialize are still recorded.
  bool fail_initialize = false;
  std::vector<Received> events;
  std::vector<std::pair<std::string, std::string>> user_properties;

  void Initialize() override {
    if (fail_initialize) throw std::runtime_error("no service");
  }
  void LogEventImplementation(const std::string& name, const std::optional<EventParams>& parameters,
                              const Timestamp& stamp) override {
    events.push_back(Now(name, parameters, stamp));
  }
  void SetUserProperty(const std::string& key, const std::string& value) override {
    user_properties.emplace_back(key, value);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Received& r : events) out.push_back(r.name);
    return out;
  }
};

// Throws from one of its steps, every time.
class ThrowingTracker : public Corvix::Analytics::AnalyticsTracker {
 public:
  // Picks the step that fails first: when true, AdaptEventName throws std::logic_error; when
  // false, the name passes unchanged and LogEventImplementation throws std::runtime_error.
  bool throw_in_adapt = false;
  std::string AdaptEventName(const std::string& name) override {
    if (throw_in_adapt) throw std::logic_error("bad name");
    return name;
  }
  void LogEventImplementation(const std::string&, const std::optional<EventParams>&, const Timestamp&) override {
    throw std::runtime_error("client gone");
  }
  void SetUserProperty(const std::string&, const std::string&) override { throw std::runtime_error("client gone"); }
};

// ---------------------------------------------------------------------------
// Outside-service clients
// ---------------------------------------------------------------------------

struct FakeAppsFlyer : Corvix::Analytics::AppsFlyerClient {
  // Both vectors belong to the caller and must outlive the fake. Setup calls go here as text in
  // call order, so a test can check their sequence: Initialize("k", "Obj") adds "init k Obj".
  // Events go to `sent`.
  std::vector<std::string>* calls;
  std::vector<Received>* sent;
  FakeAppsFlyer(std::vector<std::string>* c, std::vector<Received>* s) : calls(c), sent(s) {}
  void SetDeveloperKey(const std::string& k) override { calls->push_back("key " + k); }
  void SetDebugMode(bool d) override { calls->push_back(std::string("debug ") + (d ? "on" : "off")); }
  void SetAppId(const std::string& id) override { calls->push_back("app " + id); }
  void Initialize(const std::string& k, const std::string& obj) override { calls->push_back("init " + k + " " + obj); }
  void LogRichEvent(const std::string& name, const EventParams& values) override { sent->push_back(Now(name, values)); }
};

struct FakeFirebase : Corvix::Analytics::FirebaseClient {
  // CheckDependencies returns this text as it stands. FixDependenciesAsync only counts its calls,
  // so a repair leaves the status unchanged until the test assigns another.
  std::string status = "available";
  int repairs = 0;
  bool collection = false;
  std::vector<Received>* sent;
  std::vector<std::pair<std::string, std::string>> properties;
  explicit FakeFirebase(std::vector<Received>* s) : sent(s) {}
  std::string CheckDependencies() override { return status; }
  void FixDependenciesAsync() override { ++repairs; }
  void SetAnalyticsCollectionEnabled(bool on) override { collection = on; }
  // The pairs are rebuilt into EventParams so that both overloads give the same record type. An
  // empty list is still recorded as present but empty parameters, while the overload with only a
  // name records std::nullopt, so a test can tell which one was called.
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
    EventParams p;
    for (const auto& [k, v] : parameters) p.Set(k, v);
    sent->push_back(Now(name, p));
  }
  void LogEvent(const std::string& name) override { sent->push_back(Now(name, std::nullopt)); }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    properties.emplace_back(name, value);
  }
};

struct FakeEngineService : Corvix::Analytics::EngineAnalyticsService {
  // Only reported through Enabled; CustomEvent and GameStart record even while it is false, so an
  // event sent to a disabled service shows up in the test.
  bool enabled = true;
  int game_starts = 0;
  std::vector<Received>* sent;
  explicit FakeEngineService(std::vector<Received>* s) : sent(s) {}
  bool Enabled() override { return enabled; }
  void GameStart() override { ++game_starts; }
  void CustomEvent(const std::string& name, const EventParams* data) override {
    // A null `data` becomes std::nullopt; otherwise the parameters are copied, since the pointer
    // may not be valid after the call.
    sent->push_back(Now(name, data ? std::optional<EventParams>(*data) : std::nullopt));
  }
};

}  // namespace test
