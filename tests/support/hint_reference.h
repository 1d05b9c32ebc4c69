// hint_reference.h - the hint search done the plain way, to check the fast one.
//
// For every try a new board is built for the same controller (building it
// draws its own countdowns), the live board is copied into it in full, the
// move is made block by block, everything falls with DropAll and the cells are
// rebuilt; the move counts when a row of that board is full. This is the
// slow, obviously right form of Grid::FindHintBlock: same scan, same marks,
// same random draws.
#pragma once
#include <memory>

#include "core/qgame.h"
#include "support/flow_rig.h"

namespace didovi::test {

inline bool ReferenceTry(Grid& gr, const Block& b, int move) {
  auto copy = std::make_unique<Grid>(gr.game);
  copy->CopyData(gr);
  if (!copy->MaybeMoveBlockMulti(copy->didovi[b.col][b.row], move)) return false;
  copy->DropAll();
  copy->UpdateCellStates(false);
  for (int r = 0; r < Grid::ROWS; r++)
    if (copy->IsRowFull(r)) return true;
  return false;
}

inline bool ReferenceFindHintBlock(Grid& gr, bool highlight_block) {
  for (int r = Grid::ROWS - 1; r >= 0; r--)
    for (int c = 0; c < Grid::COLS; c++) {
      Block& b = gr.didovi[c][r];
      if (!b.alive || !b.can_move) continue;
      QGame::ORIG_COL = b.col;
      for (int move = -b.col; move <= Grid::COLS - 1 - b.col; move++) {
        if (move == 0 || !ReferenceTry(gr, b, move)) continue;
        if (highlight_block) {
          b.landing_glow = 4;
          b.hint_block = true;
        }
        return true;
      }
    }
  QGame::HINT_COL = -1;
  return false;
}

// The worst case of the search: every even column full of single blocks up
// to row 13, the odd columns empty. Each of the 56 blocks can slide into a
// neighbouring column and fall, no move completes a row, so every move of
// every block is tried and about a hundred of them fall.
inline void PutEvenColumnsFull(FlowRig& rig) {
  rig.ClearBoard();
  for (int c = 0; c < Grid::COLS; c += 2)
    for (int r = 0; r < 14; r++) rig.Put(c, r, ShapeType::_1x1, r % 2 ? BlockColor::RED : BlockColor::BLUE);
  rig.grid().UpdateCellStates(false);
  rig.grid().UpdateMoveStates();
}

}  // namespace didovi::test
