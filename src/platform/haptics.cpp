// haptics.cpp - the desktop's haptic feedback: nothing to perform (see haptics.h).
#include "platform/haptics.h"

namespace didovi {

namespace {
std::string g_last;
int g_count = 0;
}  // namespace

bool Haptics::Perform(const std::string& constant_name) {
  g_last = constant_name;
  ++g_count;
  return false;  // the caller logs it as a debug line
}

const std::string& Haptics::last_constant() { return g_last; }
int Haptics::perform_count() { return g_count; }
void Haptics::Reset() {
  g_last.clear();
  g_count = 0;
}

}  // namespace didovi
