// flow_interim.h - what the flow's stand-ins for modules not yet landed saw.
#pragma once
#include <string>
#include <vector>

namespace didovi::test {

struct FlowCalls {
  std::vector<std::string> events;  // analytics events sent through the stand-ins
  std::vector<int> scores;          // scores entered into the high-score table
  int saves = 0;
  void Clear() { *this = FlowCalls{}; }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e == name;
    return n;
  }
};
extern FlowCalls flow_calls;

}  // namespace didovi::test
