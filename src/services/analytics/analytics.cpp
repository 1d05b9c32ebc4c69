// analytics.cpp - the analytics front end.
#include "services/analytics/analytics.h"

namespace Corvix::Analytics {

void Analytics::LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters,
                         const std::optional<std::string>& customTimestamp) {
  if (recorded.size() >= MAX_RECORDED) recorded.pop_front();
  recorded.push_back({eventName, parameters, customTimestamp});
}

VantrelAnalytics& VantrelAnalytics::Instance() {
  static VantrelAnalytics front;
  return front;
}

void VantrelAnalytics::ResetStatics() { Instance().recorded.clear(); }

}  // namespace Corvix::Analytics
