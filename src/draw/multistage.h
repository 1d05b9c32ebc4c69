// multistage.h - the pool of multi-stage effects.
//
// A multi-stage effect is a short script that runs for a fixed number of drawn
// frames; the controller keeps 40 (QGame::msp) and starts them with
// QGame::CreateMSP. A full pool reuses slot 0. The steps that spawn particles
// run from the drawing, once per drawn frame.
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
