// service_trackers.cpp - the trackers of the outside analytics services (see service_trackers.h).
#include "services/analytics/service_trackers.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/prefs.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "host/logger.h"

namespace Corvix::Analytics {

namespace {

// ---------------------------------------------------------------------------
// Names and the start-up hold
// ---------------------------------------------------------------------------

// The first `n` characters of a UTF-8 text (a character is never split).
std::string FirstCharacters(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them
    // and something else for a byte that begins a character. For C3 A9, the two bytes of one
    // accented letter, only C3 counts.
    const bool starts_character = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    // The count is compared before it grows, so the cut falls just before character n + 1. With n
    // = 2 and the bytes 61 C3 A9 62, the last byte finds chars at 2 and the first three bytes are
    // returned.
    if (starts_character && chars++ == n) return s.substr(0, i);
  }
  return s;
}

// Leading and trailing '_' and ' ' removed, then ' ' becomes '_' and apostrophes go.
std::string AttributionName(const std::string& name) {
  const size_t first = name.find_first_not_of("_ ");
  // A name that is empty or made only of '_' and ' ' has nothing left to send, and leaving here
  // keeps npos out of the loop bounds below.
  if (first == std::string::npos) return "";
  const size_t last = name.find_last_not_of("_ ");
  std::string out;
  out.reserve(last - first + 1);
  // Only the ends are trimmed; inner runs keep their length. " Boss  fight's end_" becomes
  // "Boss__fights_end".
  for (size_t i = first; i <= last; ++i) {
    const char c = name[i];
    if (c == '\'') continue;
    out += c == ' ' ? '_' : c;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The start-up hold
// ---------------------------------------------------------------------------

void StartupHold::Send(AnalyticsTracker* tracker, std::function<void()> send) {
  const double wait = kTrackerHoldSeconds - engine::Time::realtimeSinceStartup();
  if (wait > 0.001) {
    // Numbers grow in the order of logging, so held_ stays sorted by number and its front is the
    // oldest event.
    const uint64_t number = next_number_++;
    held_.emplace_back(number, std::move(send));
    tracker->StartRoutine(Release(tracker, static_cast<float>(wait), number));
    return;
  }
  // The hold can be over before the waiting routines have woken. Without this flush the new event
  // would overtake the older ones.
  SendHeld(tracker, UINT64_MAX);  // what is still held was logged before this
  send();
}

// Each held event has its own routine; the first to wake lets out every
// older event with its own, so rounding of the due times never reorders them.
engine::Routine StartupHold::Release(AnalyticsTracker* tracker, float wait, uint64_t number) {
  co_await engine::WaitFrame();
  co_await engine::WaitSeconds(wait);
  // With events 4, 5 and 6 held, routine 5 waking first sends 4 and 5. Routine 4 then finds 6 at
  // the front and does nothing, so no event goes out twice.
  SendHeld(tracker, number);
}

void StartupHold::SendHeld(AnalyticsTracker* tracker, uint64_t up_to) {
  while (!held_.empty() && held_.front().first <= up_to) {
    // The entry leaves the queue before its send runs, so code that reaches the queue from inside
    // the send no longer finds it there.
    std::function<void()> send = std::move(held_.front().second);
    held_.pop_front();
    tracker->Guard("LogEventImplementation", send);
  }
}

// ---------------------------------------------------------------------------
// AppsFlyer
// ---------------------------------------------------------------------------

void AppsFlyerAnalyticsTracker::Initialize() {
  client->SetDeveloperKey(AppsflyerDevKey);
  client->SetDebugMode(IsDebugConfiguration);
  client->SetAppId(AppsflyerAndroidPackageName);
  client->Initialize(AppsflyerDevKey, CallbackObjectName);
}

std::string AppsFlyerAnalyticsTracker::AdaptEventName(const std::string& eventName) {
  return AttributionName(eventName);
}

void AppsFlyerAnalyticsTracker::LogEventImplementation(const std::string& eventName,
                                                       const std::optional<EventParams>& parameters,
                                                       const Timestamp& /*customTimestamp*/) {
  // The name and parameters are captured by value because the send may run long after the caller's
  // references have ended. An event without parameters goes out with an empty list.
  hold_.Send(this, [this, name = eventName, values = parameters.value_or(EventParams{})] {
    client->LogRichEvent(name, values);
  });
}

// ---------------------------------------------------------------------------
// Firebase
// ---------------------------------------------------------------------------

void FirebaseAnalyticsTracker::Initialize() {
  const std::string status = client->CheckDependencies();
  isFirebaseAvailable = status == FirebaseClient::DependenciesAvailable;
  if (isFirebaseAvailable) {
    client->SetAnalyticsCollectionEnabled(true);
    return;
  }
  didovi::Logger::Log("Firebase: dependencies " + status + "; its events are not sent in this run",
                      didovi::LogGroups::Ungrouped);
  // Counts launches with failed dependencies: the first stores 2, the second 3, and the third
  // starts over at 1 and requests the repair. A successful launch in between leaves the count
  // alone.
  const int run = engine::Prefs::GetInt(FirebaseRunPrefsKey, 1);
  if (run < 3) {
    engine::Prefs::SetInt(FirebaseRunPrefsKey, run + 1);
  } else {
    engine::Prefs::SetInt(FirebaseRunPrefsKey, 1);
    client->FixDependenciesAsync();
  }
}

std::string FirebaseAnalyticsTracker::AdaptEventName(const std::string& eventName) {
  std::string out = eventName;
  // These are all ASCII, which never occurs inside a multi-byte UTF-8 character, so replacing byte
  // by byte is sound. "Level-1 [hard]" becomes "Level_1__hard_".
  for (char& c : out)
    if (c == ' ' || c == '-' || c == '[' || c == ']') c = '_';
  return FirstCharacters(out, EventNameMaxLength);
}

void FirebaseAnalyticsTracker::LogEventImplementation(const std::string& eventName,
                                                      const std::optional<EventParams>& parameters,
                                                      const Timestamp& /*customTimestamp*/) {
  // Events are dropped here, before the hold, so none pile up for a client that cannot send them.
  if (!isFirebaseAvailable) return;
  // Absent parameters select the name-only call, while a present but empty list still takes the
  // call with a list.
  if (!parameters) {
    hold_.Send(this, [this, name = eventName] { client->LogEvent(name); });
    return;
  }
  hold_.Send(this, [this, name = eventName, list = parameters->entries()] { client->LogEvent(name, list); });
}

void FirebaseAnalyticsTracker::SetUserProperty(const std::string& key, const std::string& value) {
  client->SetUserProperty(key, value);
}

// ---------------------------------------------------------------------------
// The engine's analytics service
// ---------------------------------------------------------------------------

void EngineAnalyticsTracker::Initialize() {
  if (service->Enabled()) service->GameStart();
}

std::string EngineAnalyticsTracker::AdaptEventName(const std::string& eventName) {
  // Cleaning comes before cutting, so trimmed characters and apostrophes do not use up the length
  // limit.
  return FirstCharacters(AttributionName(eventName), EventNameMaxLength);
}

void EngineAnalyticsTracker::LogEventImplementation(const std::string& eventName,
                                                    const std::optional<EventParams>& parameters,
                                                    const Timestamp& /*customTimestamp*/) {
  hold_.Send(this, [this, name = eventName, data = parameters] {
    // The pointer refers to the copy inside this closure and is valid only while the send runs.
    // Null means the event had no parameters, as distinct from an empty set.
    service->CustomEvent(name, data ? &*data : nullptr);
  });
}

// ---------------------------------------------------------------------------
// Facebook Instant Games
// ---------------------------------------------------------------------------

FBInstantAnalyticsTracker::~FBInstantAnalyticsTracker() {
  // The pointer is cleared only if it still names this object, so destroying an older tracker does
  // not unregister a newer one.
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace Corvix::Analytics
