// multistage.h - the pool of multi-stage effects.
//
// A multi-stage effect is a short script that runs for a fixed number of drawn
// frames; the controller keeps 40 (QGame::msp) and starts them with
// QGame::CreateMSP. A full pool reuses slot 0. Every drawn frame, inside the
// base batch, QGame::UpdateMultiStageParticles runs one step of each live
// effect and counts its `frame` down (menus included, so an effect started
// before a screen change runs to its end); a step sees `frame` at its start
// value first and 1 last. Steps either spawn particles (gray squares running
// apart, tower sparkles, a row's band of sparks, the streak after a restored
// board) or draw outline bands directly (the locked-block pulse). The
// creation and drop-outline types have no step: they only hold a slot for
// their frames. The steps live in multistage.cpp.
#pragma once
#include "engine/types.h"

namespace didovi {

enum class MSPType : int {
  COLOR_LINE = 0, BREAKER = 1, GRAY = 2, BUSTER = 3, LOCKED_CREATE = 4, DELAYED_LOAD = 5,
  DROP_OUTLINE = 6, LOCK_OUTLINE = 7, BLOCK_CREATE = 8, BREAKER_CREATE = 9, LINE_SPARKLE = 10, NUM = 11
};

class MSParticle {
 public:
  MSPType type = MSPType::COLOR_LINE;
  int frame = 0;
  int special = 0;
  engine::Vec2 pos;
  engine::Color c1, c2;
};

}  // namespace didovi
