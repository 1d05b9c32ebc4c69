// flow_boards.h - prepared positions for the gameplay-flow tests.
#pragma once
#include <array>

#include "support/flow_rig.h"

namespace didovi::test {

// Row 0 full but for columns 5 and 6; a lying pair at (3, 1) on top of it.
// Sliding the pair two columns right lets it fall into the gap: row 0 clears.
inline void PutGapBoard(FlowRig& rig) {
  rig.ClearBoard();
  rig.Put(1, 0, ShapeType::_3x1, BlockColor::RED);
  rig.Put(3, 0, ShapeType::_2x1, BlockColor::BLUE);
  rig.Put(7, 0, ShapeType::_1x1, BlockColor::RED);
  rig.Put(3, 1, ShapeType::_2x1, BlockColor::RED);
}

// Makes the prepared position the one a spawn would have left: cells and move
// flags current, board at rest, the stored game equal to the board.
inline void Rest(FlowRig& rig) {
  Grid& gr = rig.grid();
  gr.UpdateCellStates(false);
  gr.UpdateMoveStates();
  gr.state = GridState::READY;
  gr.state_timer = 0;
  rig.g().SaveGridSaveData(rig.g().grid_save_main);
}

// Alive, shape, colour and type of every slot.
struct BoardPicture {
  struct Cell {
    bool alive;
    ShapeType st;
    BlockColor bc;
    BlockType bt;
    bool operator==(const Cell&) const = default;
  };
  std::array<Cell, Grid::COLS * Grid::ROWS> cells;
  bool operator==(const BoardPicture&) const = default;
};

// Of a board or of a snapshot: both hold one Block per cell in `didovi`.
template <class Board>
BoardPicture Picture(const Board& board) {
  BoardPicture p{};
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& b = board.didovi[c][r];
      p.cells[c * Grid::ROWS + r] = b.alive ? BoardPicture::Cell{true, b.shape_type, b.color, b.type}
                                            : BoardPicture::Cell{false, ShapeType::_1x1, BlockColor::BLUE,
                                                                 BlockType::NORMAL};
    }
  return p;
}

inline int MovableCount(const Grid& gr) {
  int n = 0;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) n += gr.didovi[c][r].alive && gr.didovi[c][r].can_move;
  return n;
}

inline int AliveCount(const Grid& gr) {
  int n = 0;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) n += gr.didovi[c][r].alive;
  return n;
}

}  // namespace didovi::test
