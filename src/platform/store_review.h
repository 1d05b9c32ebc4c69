// store_review.h - the store's review prompt.
//
// A phone shows the store's own rating prompt. The desktop has none: a
// request opens the game's store page instead (through Links, so a window
// run shows it in the browser and a run without a window logs it). The host
// sets the store page at start-up; without one a request is an error line.
#pragma once
#include <string>

namespace didovi {

class StoreReview {
 public:
  static void RequestReview();
  static void SetStorePage(const std::string& url);
  static const std::string& store_page();
  static int request_count();
  static void Reset();  // no store page, no requests
};

}  // namespace didovi
