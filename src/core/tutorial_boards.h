// tutorial_boards.h - the five prepared boards of the tutorial.
//
// Layout 0 is the opening board: a settled stack with one marked block whose
// slide completes a row, and four pieces waiting at the top. Layouts 1 to 3
// add pieces at the top of whatever the previous step left (1 and 2 with a
// marked block and its target; 3 without, it teaches the hint). Layout 4
// starts the real game. Pieces are listed in placing order; top pieces wait
// at the top like a spawn (just_spawned).
#pragma once
#include "core/block.h"

namespace didovi {

struct TutorialPiece {
  int col, row;
  ShapeType shape;
  BlockColor color;
  BlockType type;
  bool top;  // placed as a freshly spawned piece
};

struct TutorialBoard {
  const TutorialPiece* pieces;
  int count;
  bool marked;            // a block must be moved to a target
  int mark_col, mark_row;  // the marked block
  int target_col, target_row;
  const char* box[3];      // the explanation box (shown only when tutorial texts are on)
};

constexpr int kTutorialBoards = 5;
// nullptr for any layout outside 0..4.
const TutorialBoard* GetTutorialBoard(int layout);

}  // namespace didovi
