// flow_events.h - the analytics events the game sent, as the flow tests read them.
#pragma once
#include <string>

#include "services/analytics/analytics.h"

namespace didovi::test {

struct FlowCalls {
  void Clear() { Corvix::Analytics::VantrelAnalytics::ResetStatics(); }
  // Events of that name recorded by the analytics front end.
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded) n += e.name == name;
    return n;
  }
};
inline FlowCalls flow_calls;

}  // namespace didovi::test
