// interim/interim_owners.cpp - stand-ins, for the test and benchmark executables only,
// for operations the board calls whose modules are being written alongside:
// snapshots (gameplay flow), the enjoy prompt (menus).
// Delete each one when its module lands on main (the linker reports the
// duplicate).
#include "core/qgame.h"

namespace didovi {


void QGame::ShowEnjoyTheGame() {}

}  // namespace didovi
