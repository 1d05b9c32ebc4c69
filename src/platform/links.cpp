// links.cpp - the one opener of the game's addresses (see links.h).
#include "platform/links.h"

#include "engine/desktop.h"
#include "engine/log.h"

namespace didovi {

namespace {
std::string g_last;
int g_count = 0;
}  // namespace

bool Links::IsOpenable(const std::string& url) {
  return engine::HasUrlScheme(url, "http") || engine::HasUrlScheme(url, "https") ||
         engine::HasUrlScheme(url, "mailto");
}

void Links::Open(const std::string& url) {
  if (url.empty()) {
    engine::log::Warning("Open link: no address is set for this link (settings file); nothing is opened");
    return;
  }
  if (!IsOpenable(url)) {
    engine::log::Error("Open link: \"" + url + "\" is no http, https or mailto address; nothing is opened");
    return;
  }
  g_last = url;
  ++g_count;
  engine::Desktop::OpenUrl(url);  // logs what it opened, or that there is no desktop here
}

const std::string& Links::last_opened() { return g_last; }
int Links::open_count() { return g_count; }
void Links::Reset() {
  g_last.clear();
  g_count = 0;
}

}  // namespace didovi
