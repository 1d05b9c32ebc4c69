// store_review.h - the store's native review prompt.
//
// The desktop build has no store: a request is logged and counted.
#pragma once

namespace didovi {

class StoreReview {
 public:
  static void RequestReview();
  static int request_count();
};

}  // namespace didovi
