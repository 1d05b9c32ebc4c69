// links.h - opening web and store addresses.
//
// On a phone this hands the address to the system browser or store app. The
// desktop build does not start programs on the game's behalf: it logs the
// address, so a player can see where the link leads, and remembers the last
// one for tests.
#pragma once
#include <string>

namespace didovi {

class Links {
 public:
  static void Open(const std::string& url);
  static const std::string& last_opened();
  static int open_count();
  static void Reset();
};

}  // namespace didovi
