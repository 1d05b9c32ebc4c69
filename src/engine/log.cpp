/*
 * Sends each log line to the hook when one is set, else to stderr. Write and SetHook share one
 * mutex, so lines do not mix and the hook cannot be swapped during a call.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {
std::mutex g_mutex;
Hook g_hook;
}  // namespace

void Write(Level level, std::string_view message) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_hook) {
    // Runs with the mutex held, so a hook must not log or call SetHook itself.
    g_hook(level, message);
    return;
  }
  const char* tag = level == Level::Info ? "I" : level == Level::Warning ? "W" : "E";
  std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

// With max 3, "a\nbcd" becomes "a?b...".
std::string Printable(std::string_view s, size_t max) {
  std::string out;
  const std::string_view kept = s.substr(0, max);
  out.reserve(kept.size() + 3);
  for (char c : kept) {
    const unsigned char u = static_cast<unsigned char>(c);
    out.push_back(u >= 0x20 && u < 0x7F ? c : '?');
  }
  if (s.size() > max) out += "...";
  return out;
}

void Info(std::string_view m) { Write(Level::Info, m); }
void Warning(std::string_view m) { Write(Level::Warning, m); }
void Error(std::string_view m) { Write(Level::Error, m); }

void SetHook(Hook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}

}  // namespace engine::log
