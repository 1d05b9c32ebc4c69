// interim/interim_owners.cpp - stand-ins, for the test and benchmark executables only,
// for operations the board calls whose modules are being written alongside.
// None is left; the menus' stand-ins are in ui_interim.cpp beside this file.
// Delete each one when its module lands on main (the linker reports the
// duplicate).
#include "core/qgame.h"

namespace didovi {}  // namespace didovi
