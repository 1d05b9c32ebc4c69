// interim/flow_interim.cpp - stand-ins, for the test and benchmark executables
// only, for the calls the gameplay flow makes into modules being written
// alongside (the tutorial popups of the menus). Delete each one when its
// module lands on main (the linker reports the duplicate).
#include "core/qgame.h"

namespace didovi {

bool QGame::CreateTutPopupMaybe(const std::string&, const std::string&, const std::string&, float) {
  return false;
}

}  // namespace didovi
