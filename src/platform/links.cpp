#include "platform/links.h"

#include "engine/log.h"

namespace didovi {

namespace {
std::string g_last;
int g_count = 0;
}  // namespace

void Links::Open(const std::string& url) {
  g_last = url;
  ++g_count;
  engine::log::Info("Open link: " + url);
}

const std::string& Links::last_opened() { return g_last; }
int Links::open_count() { return g_count; }
void Links::Reset() {
  g_last.clear();
  g_count = 0;
}

}  // namespace didovi
