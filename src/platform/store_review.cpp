// store_review.cpp - the logging store-review request (see store_review.h).
#include "platform/store_review.h"

#include "engine/log.h"

namespace didovi {

namespace {
int g_requests = 0;
}

void StoreReview::RequestReview() {
  g_requests += 1;
  engine::log::Info("Store review: prompt requested");
}

int StoreReview::request_count() { return g_requests; }

}  // namespace didovi
