// grid_move.cpp - taking a block and sliding it sideways.
//
// Every sideways test looks at `prev_cells`, so callers refresh it first.
// Locked blocks and pieces that have just arrived at the top never move.
#include <cmath>

#include "core/qgame.h"

namespace didovi {

// Slides blocks one column at a time: leading cells are tested against prev_cells, then the block
// moves to the next slot of didovi. Slots are indexed by anchor cell, so a move copies the block
// and marks the old slot dead; a reference to the old slot no longer means the moved block.
// Highlighting and the can_move flags rest on the same test. A direction other than -1 or 1 fails,
// as does an empty mask.
bool Grid::CanMoveLR(const Block& b, int dir) const {
  if (b.type == BlockType::LOCKED || b.just_spawned) return false;
  if (dir != -1 && dir != 1) return false;
  bool any = false;
  for (int i = 0; i < Block::MAX; i++)
    for (int j = 0; j < Block::MAX; j++) {
      if (!b.shape[i][j]) continue;
      any = true;
      const int ni = i + dir;
      // The block's own cells are occupied in prev_cells, so testing them would block every move.
      // Going right, a square tests only its right-hand cells.
      if (ni >= 0 && ni < Block::MAX && b.shape[ni][j]) continue;  // not a leading cell
      const int c = b.col + ni - 1, r = b.row + j - 1;
      if (!OnBoard(c, r) || prev_cells[c][r] == CellState::OCCUPIED) return false;
    }
  return any;
}

// In the early tutorial the stored flag decides, so only blocks picked by UpdateMoveStatesTutorial
// can move. The comparison relies on the order of the enum.
bool Grid::CanBlockMove(const Block& b) const {
  if (game->tutorial_state <= TutorialState::COLOR_LINE) return b.can_move;
  return CanMoveLR(b, -1) || CanMoveLR(b, 1);
}

bool Grid::MaybeMoveBlock(Block& b, int dir) {
  if (!CanMoveLR(b, dir)) return false;
  const int c = b.col + dir;
  if (!OnBoard(c, b.row) || didovi[c][b.row].alive) return false;
  // Removed before the copy is added, because the old and new positions can overlap and a later
  // removal would wipe shared cells.
  b.RemoveShapeFromGrid();
  Block& dest = didovi[c][b.row];
  dest.Copy(b);
  dest.AddShapeToGrid();
  b.alive = false;
  return true;
}

bool Grid::MoveHighlighted(int dir) {
  UpdatePrevCells();
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      // Stops at the first move; otherwise a block moved right could be met again in the next
      // column and slide on.
      if (b.alive && b.highlight && MaybeMoveBlock(b, dir)) return true;
    }
  return false;
}

void Grid::UpdateMoveStates() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) prev_cells[c][r] = cells[c][r];
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++)
      if (didovi[c][r].alive) didovi[c][r].can_move = CanBlockMove(didovi[c][r]);
}

void Grid::UpdateMoveStatesTutorial() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) prev_cells[c][r] = cells[c][r];
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++)
      if (didovi[c][r].alive) didovi[c][r].can_move = didovi[c][r].hint_block;
}

void Grid::HighlightBlockAtCell(int col, int row) {
  ClearHighlight(false);
  for (int i = col - 1; i <= col + 1; i++)
    for (int j = row - 1; j <= row + 1; j++) {
      if (!OnBoard(i, j)) continue;
      Block& b = didovi[i][j];
      if (b.alive && b.OccupiesCell(col, row) && CanBlockMove(b)) {
        b.highlight = true;
        game->mouse_highlighting = true;
        return;
      }
    }
}

void Grid::HighlightCloseBlockAtCell(int col, int row) {
  int best_c = -1, best_r = -1;
  // Doubles as the reach limit: a target 75.9 or farther away is ignored. On a tie the first cell
  // found wins.
  float best = 75.9f;
  for (int dc = -1; dc <= 1; dc++)
    for (int dr = -1; dr <= 1; dr++) {
      const int c = col + dc, r = row + dr;
      if (!CellHasValidTarget(c, r)) continue;
      const engine::Vec2 d = game->mouse_position - GetPosFromCell(c, r);
      const float dist = std::sqrt(d.x * d.x + d.y * d.y);
      if (dist < best) {
        best = dist;
        best_c = c;
        best_r = r;
      }
    }
  // Without a target in reach the present highlight stays, since clearing happens only inside this
  // call.
  if (best_c >= 0) HighlightBlockAtCell(best_c, best_r);
}

bool Grid::CellHasValidTarget(int col, int row) const {
  for (int i = col - 1; i <= col + 1; i++)
    for (int j = row - 1; j <= row + 1; j++) {
      if (!OnBoard(i, j)) continue;
      const Block& b = didovi[i][j];
      if (b.alive && b.OccupiesCell(col, row) && CanBlockMove(b)) return true;
    }
  return false;
}

void Grid::ClearHighlight(bool play_effect) {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      if (play_effect && b.alive && b.highlight)
        game->CreateMSP(MSPType::DROP_OUTLINE, b.GetCenterPos(), b.GetColor(2), b.GetColor(3),
                        static_cast<int>(b.shape_type));
    }
  // Dead slots are cleared too, because MaybeMoveBlock leaves the old slot's highlight set.
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) didovi[c][r].highlight = false;
}

// Not a plain query: a hit also plays the lock outline.
bool Grid::BlockAtCellIsLocked(int col, int row) {
  for (int i = col - 1; i <= col + 1; i++)
    for (int j = row - 1; j <= row + 1; j++) {
      if (!OnBoard(i, j)) continue;
      Block& b = didovi[i][j];
      if (b.alive && b.type == BlockType::LOCKED && b.OccupiesCell(col, row)) {
        game->CreateMSP(MSPType::LOCK_OUTLINE, b.GetCenterPos(), b.GetColor(0), b.GetColor(1),
                        static_cast<int>(b.shape_type));
        return true;
      }
    }
  return false;
}

// Does not test alive. A slot left behind by a sideways move has the same row, so the answer still
// holds; -1 means no highlight.
int Grid::GetHighlightedBlockRow() const {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++)
      if (didovi[c][r].highlight) return r;
  return -1;
}

}  // namespace didovi
