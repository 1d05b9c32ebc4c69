// interim/ui_interim.cpp - stand-ins, for the test and benchmark executables
// only, for the calls the menus make into modules being written alongside:
// the tutorial hand (scene drawing). Delete it when that module lands on main
// (the linker reports the duplicate).
#include "core/qgame.h"

namespace didovi {

void QGame::DrawTutorialHand(engine::Vec2, float, bool, int) {}

}  // namespace didovi
