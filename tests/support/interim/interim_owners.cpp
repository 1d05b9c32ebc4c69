// interim/interim_owners.cpp - stand-ins, for the test and benchmark executables only,
// for operations the board calls whose modules are being written alongside.
// None is left (every module the board and the menus call is on main); the
// file and its target (tests/cmake/core.cmake) can go.
#include "core/qgame.h"

namespace didovi {}  // namespace didovi
