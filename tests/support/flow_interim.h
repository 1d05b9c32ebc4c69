// flow_interim.h - what the flow's stand-ins for modules not yet landed saw.
#pragma once
#include <string>
#include <vector>

namespace didovi::test {

struct FlowCalls {
  std::vector<std::string> events;  // analytics events sent through the stand-ins
  std::vector<int> scores;          // scores entered into the high-score table
  int saves = 0;
  // Also forgets what the analytics front end recorded.
  void Clear();
  // Events of that name, through the stand-ins and the analytics front end.
  int Count(const std::string& name) const;
};
extern FlowCalls flow_calls;

}  // namespace didovi::test
