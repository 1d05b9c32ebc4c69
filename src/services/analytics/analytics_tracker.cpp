// analytics_tracker.cpp - the base of every analytics tracker (see analytics_tracker.h).
#include "services/analytics/analytics_tracker.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <vector>

#include "host/logger.h"
#include "host/singleton_component.h"

namespace Corvix::Analytics {

namespace {
// "tracker|step|exception type" of every error already logged.
std::vector<std::string>& Reported() {
  // One list serves all trackers and gains an entry for each new key, so it stays short however
  // often an error repeats.
  static std::vector<std::string> reported;
  return reported;
}
}  // namespace

void AnalyticsTracker::LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                                const Timestamp& customTimestamp) {
  // No Guard here: an exception from either step reaches the caller, unlike on the front end's
  // path.
  LogEventImplementation(AdaptEventName(eventName), parameters, customTimestamp);
}

// typeid on the polymorphic object yields the derived class, not AnalyticsTracker.
std::string AnalyticsTracker::TrackerName() const { return didovi::SimpleTypeName(typeid(*this)); }


void AnalyticsTracker::ReportCurrentError(const char* step) const {
  std::string type = "unknown exception", what;
  try {
    // Rethrows the exception in flight to learn its type. With none being handled, this would end
    // the program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    type = didovi::SimpleTypeName(typeid(e));
    what = e.what();
  } catch (...) {
  }
  const std::string name = TrackerName();
  // The message is not part of the key, so the same type with another text counts as a repeat.
  // Exceptions not derived from std::exception all share "unknown exception".
  std::string key = name + "|" + step + "|" + type;
  auto& reported = Reported();
  if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
  reported.push_back(std::move(key));
  didovi::Logger::LogError("Analytics: " + name + " failed in " + step + " (" + type +
                               (what.empty() ? std::string() : ": " + what) +
                               "); the event goes on to the other trackers, and further errors of this kind "
                               "are not logged",
                           didovi::LogGroups::System);
}

void AnalyticsTracker::ResetStatics() { Reported().clear(); }

}  // namespace Corvix::Analytics
