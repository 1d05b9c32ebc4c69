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

// How much work the plain search makes of a board: for every move of every
// movable block that can be made, one, plus the blocks that then fall. A
// board where more moves are made and more falls follow costs the plain
// search more, and exercises the fall model of the fast one more. Makes no
// random draws.
inline int ReferenceWork(Grid& gr) {
  Grid copy(gr.game, Grid::WorkingCopy{});
  const bool effects = Grid::ALLOW_EFFECTS;
  Grid::ALLOW_EFFECTS = false;
  int work = 0;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& b = gr.didovi[c][r];
      if (!b.alive || !b.can_move) continue;
      for (int move = -c; move <= Grid::COLS - 1 - c; move++) {
        if (move == 0) continue;
        copy.CopyData(gr);
        if (!copy.MaybeMoveBlockMulti(copy.didovi[c][r], move)) continue;
        bool alive_before[Grid::COLS][Grid::ROWS];
        for (int i = 0; i < Grid::COLS; i++)
          for (int j = 0; j < Grid::ROWS; j++) alive_before[i][j] = copy.didovi[i][j].alive;
        copy.DropAll();
        work += 1;
        for (int i = 0; i < Grid::COLS; i++)
          for (int j = 0; j < Grid::ROWS; j++) work += alive_before[i][j] && !copy.didovi[i][j].alive;
      }
    }
  Grid::ALLOW_EFFECTS = effects;
  return work;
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

// The even columns full as above, over a floor with one gap: a lying pair at
// row 1 holds column 0 up over the empty cell (0, 0), and the odd columns
// hold a cell at the bottom. Every column holds a cell, so every try is
// played out, and every block slid into an odd column falls: 52 movable
// blocks, no move clears a row.
//   rows 2-13  #.#.#.#.
//   row 1      ###.#.#.
//   row 0      .#######
inline void PutEvenColumnsOverFloor(FlowRig& rig) {
  rig.ClearBoard();
  for (int c = 1; c < Grid::COLS; c++) rig.Put(c, 0, ShapeType::_1x1, c % 2 ? BlockColor::RED : BlockColor::BLUE);
  rig.Put(0, 1, ShapeType::_2x1, BlockColor::BLUE);
  for (int c = 2; c < Grid::COLS; c += 2) rig.Put(c, 1, ShapeType::_1x1, BlockColor::RED);
  for (int c = 0; c < Grid::COLS; c += 2)
    for (int r = 2; r < 14; r++) rig.Put(c, r, ShapeType::_1x1, r % 2 ? BlockColor::RED : BlockColor::BLUE);
  rig.grid().UpdateCellStates(false);
  rig.grid().UpdateMoveStates();
}

}  // namespace didovi::test
