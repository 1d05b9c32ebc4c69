// haptics.cpp - the desktop's haptic feedback: logged only (see haptics.h).
#include "platform/haptics.h"

#include "engine/log.h"

namespace didovi {

namespace {
std::string g_last;
int g_count = 0;
}  // namespace

bool Haptics::Perform(const std::string& constant_name) {
  g_last = constant_name;
  ++g_count;
  engine::log::Info("Haptic feedback: " + constant_name + " (no haptics on this device)");
  return false;
}

const std::string& Haptics::last_constant() { return g_last; }
int Haptics::perform_count() { return g_count; }
void Haptics::Reset() {
  g_last.clear();
  g_count = 0;
}

}  // namespace didovi
