// analytics_tracker.h - the base of every analytics tracker.
//
// An analytics event is a name, optional text parameters (EventParams, kept
// in the order they were added) and an optional custom time stamp (only the
// session-end event carries one). Every event of the app goes to the front
// end (Analytics, analytics.h), which hands it to each tracker component on
// its own scene object: the outside services' trackers (service_trackers.h)
// and the statistics back end's.
//
// A tracker derives from AnalyticsTracker and overrides what it needs:
//
//   Initialize()              called once by the front end at its creation;
//                             a tracker that throws here is left out
//   AdaptEventName(name)      the event name in the form the service accepts
//   LogEventImplementation()  sends (or queues, or holds) one event
//   SetUserProperty(k, v)     a user property, for services that have them
//   AdaptMessage(text)        a text in the service's form (unused)
//
// LogEvent is sealed: it is AdaptEventName followed by LogEventImplementation,
// which is also what the front end does for each of its trackers. A tracker
// that keeps the parameters after the call returns (to send them later, to
// queue them) keeps its own copy: the caller may reuse its map at once.
//
// A tracker's failure never reaches the game: the front end runs each step
// of each tracker through Guard(), and so does a tracker's own deferred
// send. An exception is logged once per tracker, step and exception type
// (group System, error level) and then dropped.
#pragma once
#include <optional>
#include <string>

#include "engine/scene.h"
#include "engine/time.h"
#include "services/analytics/event_params.h"

namespace Corvix::Analytics {

using Timestamp = std::optional<engine::DateTime>;

class IAnalyticsTracker {
 public:
  virtual ~IAnalyticsTracker() = default;
  virtual void LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                        const Timestamp& customTimestamp) = 0;
};

class AnalyticsTracker : public engine::Component, public IAnalyticsTracker {
 public:
  // The tracker's own LogEvent, for callers that talk to one tracker alone.
  void LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                const Timestamp& customTimestamp = std::nullopt) final;

  virtual void Initialize() {}
  virtual std::string AdaptEventName(const std::string& eventName) { return eventName; }
  virtual std::string AdaptMessage(const std::string& message) { return message; }
  virtual void LogEventImplementation(const std::string& eventName, const std::optional<EventParams>& parameters,
                                      const Timestamp& customTimestamp) = 0;
  virtual void SetUserProperty(const std::string& key, const std::string& value) {}

  // The tracker's class name without its namespace ("FirebaseAnalyticsTracker"), for log lines.
  std::string TrackerName() const;

  // Runs f(); an exception from it is reported (see above) and dropped.
  // False when f threw.
  template <class F>
  bool Guard(const char* step, F&& f) {
    try {
      f();
      return true;
    } catch (...) {
      ReportCurrentError(step);
      return false;
    }
  }
  // Forgets which errors were logged (tests).
  static void ResetStatics();

 private:
  // Called inside a catch block: logs the exception being handled unless
  // this tracker has already logged one of its type in that step.
  void ReportCurrentError(const char* step) const;
};

}  // namespace Corvix::Analytics
