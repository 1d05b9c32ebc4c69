// interim/interim_owners.cpp - stand-ins, for the test and benchmark executables only,
// for operations the board calls whose modules are being written alongside:
// block shades and the palette (drawing), row and combo flashes (background),
// snapshots and praise words (save and scores), the enjoy prompt (menus).
// Delete each one when its module lands on main (the linker reports the
// duplicate).
#include "core/qgame.h"

namespace didovi {

engine::Color Block::GetColor(int idx) const {
  const float k = 0.5f + 0.1f * idx;
  switch (color) {
    case BlockColor::RED: return {k, 0.1f, 0.1f, 1};
    case BlockColor::BLUE: return {0.1f, 0.1f, k, 1};
    default: return {k, k, k, 1};
  }
}

void QGame::AddRowFlash(int r, float amt) {
  if (r >= 0 && r < 15) row_flash[r] += amt;
}

void QGame::AddComboFlash(int combo) { combo_flash += static_cast<float>(combo); }

void QGame::RandomizeColors(int) { cp_anim = 1; }

std::string QGame::GetScoreAwesomeness(int gain) { return gain >= 100 ? "AWESOME!" : "NICE!"; }

void QGame::ShowEnjoyTheGame() {}

}  // namespace didovi
