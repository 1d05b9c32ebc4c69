// qgame_hints.cpp - the hint search and the danger warning.
//
// Hint search. For every movable block, from the top row down and left to
// right within a row, every sideways move (leftmost target first) is tried on
// a working copy of the board: the copy takes the move, everything falls, and
// the move counts when some row of the copy is then full. The first block with
// such a move is the hint; QGame::HINT_COL/HINT_ROW name the cell the block
// must reach and QGame::ORIG_COL its column. The search runs with
// Grid::ALLOW_EFFECTS off (its callers switch it), so simulated falls make no
// glows, shakes or gray landing splits.
//
// The working copy is one board made at the first try and reused after that:
// each try re-runs the new-game set-up on it, which makes the same random
// draws that building a fresh board makes, so the shared random stream moves
// exactly as if every try had its own board. A move the copy could not make
// is recognised before the board is copied (the copy would test the same
// cells against the same snapshot), which keeps a search on a crowded board
// to a few tries that really fall.
//
// Danger. When rows 11 and 12 both hold something the stack is near the top:
// the board warns once with a tutorial box and a cue, and while the danger
// lasts a band of light runs down the board every second.
#include <algorithm>
#include <memory>

#include "core/qgame.h"
#include "engine/random.h"

namespace didovi {

namespace {

// Whether a block could slide `move` columns on a copy of board `g`: every
// leading cell of its mask must find the cells it passes on the board and
// free in prev_cells. A copied block is never just spawned (the copy clears
// that flag); a locked block never slides.
bool MoveFits(const Grid& g, const Block& b, int move) {
  if (b.type == BlockType::LOCKED) return false;
  const int dir = move > 0 ? 1 : -1;
  const int steps = move > 0 ? move : -move;
  for (int mc = 0; mc < Block::MAX; mc++)
    for (int mr = 0; mr < Block::MAX; mr++) {
      if (!b.shape[mc][mr]) continue;
      const int next = mc + dir;
      if (next >= 0 && next < Block::MAX && b.shape[next][mr]) continue;  // not a leading cell
      const int r = b.row + mr - 1;
      for (int k = 1; k <= steps; k++) {
        const int c = b.col + mc - 1 + k * dir;
        if (!Grid::OnBoard(c, r) || g.prev_cells[c][r] == CellState::OCCUPIED) return false;
      }
    }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hint search
// ---------------------------------------------------------------------------

bool Grid::FindHintBlock(bool highlight_block) {
  for (int r = ROWS - 1; r >= 0; r--)
    for (int c = 0; c < COLS; c++) {
      Block& b = didovi[c][r];
      if (!b.alive || !b.can_move) continue;
      if (CanClearLine(b)) {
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

bool Grid::CanClearLine(Block& b) {
  QGame::ORIG_COL = b.col;
  for (int move = -b.col; move <= COLS - 1 - b.col; move++) {
    if (move == 0) continue;
    if (CloneGridAndTest(b, move)) return true;
  }
  return false;
}

bool Grid::CloneGridAndTest(Block& b, int move) {
  // A fresh board for the try: made once, then set up anew (same draws).
  std::unique_ptr<Grid>& work = game->hint_grid;
  if (!work)
    work = std::make_unique<Grid>(game);
  else
    work->InitGrid();
  Grid& copy = *work;

  if (!MoveFits(*this, b, move)) return false;
  copy.CopyData(*this);
  if (!copy.MaybeMoveBlockMulti(copy.didovi[b.col][b.row], move)) return false;
  copy.DropAll();
  copy.UpdateCellStates(false);
  for (int r = 0; r < ROWS; r++)
    if (copy.IsRowFull(r)) return true;
  return false;
}

void Grid::CopyData(const Grid& src) {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      didovi[c][r].Copy(src.didovi[c][r]);
      cells[c][r] = src.cells[c][r];
      prev_cells[c][r] = src.prev_cells[c][r];
    }
  state = GridState::READY;
}

bool Grid::MaybeMoveBlockMulti(Block& b, int move) {
  const int dir = move > 0 ? 1 : -1;
  const int steps = move > 0 ? move : -move;
  Block* cur = &b;
  for (int i = 0; i < steps; i++) {
    const int c = cur->col, r = cur->row;
    if (!MaybeMoveBlock(*cur, dir)) return false;
    cur = &didovi[c + dir][r];
  }
  QGame::HINT_COL = cur->col;
  QGame::HINT_ROW = cur->row;
  return true;
}

void Grid::DropAll() {
  for (int pass = 0; pass < 15; pass++) {
    UpdatePrevCells();
    drop_count = 0;
    for (int c = 0; c < COLS; c++)
      for (int r = 0; r < ROWS; r++)
        if (didovi[c][r].alive) MaybeDropBlock(didovi[c][r]);
    if (drop_count == 0) break;
  }
}

// ---------------------------------------------------------------------------
// Danger
// ---------------------------------------------------------------------------

bool Grid::AreYouInDanger() const {
  bool row11 = false, row12 = false;
  for (int c = 0; c < COLS; c++) {
    if (cells[c][11] == CellState::OCCUPIED) row11 = true;
    if (cells[c][12] == CellState::OCCUPIED) row12 = true;
  }
  return row11 && row12;
}

void Grid::UpdateDropAndDanger() {
  QGame& g = *game;
  g.show_drop_button = true;
  g.danger_of_dying = AreYouInDanger();
  if (g.danger_of_dying) {
    g.CreateTutPopup2(TutType::DANGER);
    const float pitch = engine::Random::Range(-0.02f, 0.02f);
    g.PlaySoundCooldown(SoundEffect::_warning, 0.8f, pitch, 0.05f);
  }
}

void Grid::AddDangerFlashing() {
  QGame& g = *game;
  danger_count = (danger_count + 1) % 60;
  if (danger_count == 0) g.PlayCue(SoundEffect::warning, 0.5f, 0);
  if (danger_count <= 44) {
    const int r = std::clamp(14 - danger_count / 3, 0, 14);
    for (int c = 0; c < COLS; c++)
      g.grid_vol[c * 15 + r] += (0.03f * static_cast<float>(r) + 0.03f) * g.danger_fade;
  }
}

void Grid::AddRandomFlashing() {
  const int r = engine::Random::Range(0, 14);
  for (int c = 0; c < COLS; c++) {
    Block& b = didovi[c][r];
    if (!b.alive) continue;
    b.landing_glow += engine::Random::Range(0.1f, 0.2f);
  }
}

}  // namespace didovi
