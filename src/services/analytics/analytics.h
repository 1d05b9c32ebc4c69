// analytics.h - the analytics front end.
//
// Every analytics event (a name, an optional map of string parameters and an
// optional time stamp) goes through VantrelAnalytics::Instance(), which fans
// it out to its trackers. Until trackers are registered the front end keeps
// the events it received, oldest first, up to a fixed number.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace Corvix::Analytics {

using EventParams = std::map<std::string, std::string>;

class IAnalyticsTracker {
 public:
  virtual ~IAnalyticsTracker() = default;
  virtual void LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                        const std::optional<std::string>& customTimestamp) = 0;
};

struct RecordedEvent {
  std::string name;
  std::optional<EventParams> parameters;
  std::optional<std::string> customTimestamp;
};

class Analytics : public IAnalyticsTracker {
 public:
  static constexpr size_t MAX_RECORDED = 256;
  std::deque<RecordedEvent> recorded;

  void LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                const std::optional<std::string>& customTimestamp = std::nullopt) override;
};

class VantrelAnalytics : public Analytics {
 public:
  static constexpr const char* OptionsMenuShown = "Options_Menu_Shown";
  static VantrelAnalytics& Instance();
  static void ResetStatics();
};

}  // namespace Corvix::Analytics
