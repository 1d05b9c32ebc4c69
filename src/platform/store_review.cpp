// store_review.cpp - the desktop's review request: the store page (see store_review.h).
#include "platform/store_review.h"

#include "engine/log.h"
#include "platform/links.h"

namespace didovi {

namespace {
int g_requests = 0;
std::string g_store_page;
}  // namespace

void StoreReview::RequestReview() {
  // Counted before the page is checked, so a request that opens nothing still counts: two calls
  // without a page leave request_count() at 2.
  g_requests += 1;
  if (g_store_page.empty()) {
    engine::log::Error("Store review: no store page is set; nothing is opened");
    return;
  }
  engine::log::Info("Store review: opening the store page");
  Links::Open(g_store_page);
}

void StoreReview::SetStorePage(const std::string& url) { g_store_page = url; }
// This is a reference to the stored text, so a later SetStorePage() or Reset() changes what it
// reads.
const std::string& StoreReview::store_page() { return g_store_page; }
int StoreReview::request_count() { return g_requests; }

void StoreReview::Reset() {
  g_requests = 0;
  g_store_page.clear();
}

}  // namespace didovi
