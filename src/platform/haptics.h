// haptics.h - the device's haptic feedback.
//
// A phone performs the named feedback constant on the game's view
// ("VIRTUAL_KEY", "KEYBOARD_TAP", "LONG_PRESS"). A desktop has nothing to
// vibrate: the request is only remembered for tests, and Perform says false
// so the caller can write its debug line.
#pragma once
#include <string>

namespace didovi {

class Haptics {
 public:
  // Whether the feedback was performed (always false on the desktop).
  static bool Perform(const std::string& constant_name);
  static const std::string& last_constant();
  static int perform_count();
  static void Reset();
};

}  // namespace didovi
