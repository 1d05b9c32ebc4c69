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
#include <cstdint>
#include <cstring>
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

// The board into the working copy for one try: live blocks in full, dead
// slots only as dead (nothing reads the rest of a dead slot), both occupancy
// arrays, and the board at rest.
void CopyForTry(Grid& copy, const Grid& src) {
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& from = src.didovi[c][r];
      if (from.alive)
        copy.didovi[c][r].Copy(from);
      else
        copy.didovi[c][r].alive = false;
    }
  std::memcpy(copy.cells, src.cells, sizeof copy.cells);
  std::memcpy(copy.prev_cells, src.prev_cells, sizeof copy.prev_cells);
  copy.state = GridState::READY;
}

// The copy's fall, pass for pass as DropAll runs it, with the same result.
// Only the occupancy snapshot is refreshed between passes (the copy's glows
// and fades are thrown away with it). The live blocks are kept in a list in
// scan order, column by column; a block that falls moves to the slot below in
// its column, which keeps the order. After the first pass a block is tested
// again only when it fell in the pass before or a cell within the reach below
// its mask was vacated then: any other block found no room last pass and
// finds none now, since nothing below it changed. A column with neither is
// passed over whole.
void SettleCopy(Grid& copy) {
  Block* live[Grid::COLS * Grid::ROWS];
  int start[Grid::COLS + 1];
  int n = 0;
  for (int c = 0; c < Grid::COLS; c++) {
    start[c] = n;
    for (int r = 0; r < Grid::ROWS; r++)
      if (copy.didovi[c][r].alive) live[n++] = &copy.didovi[c][r];
  }
  start[Grid::COLS] = n;
  // Per column: the rows a fall of the last pass left empty (the top cell of
  // each column of the fallen block's mask; a cell filled again in the same
  // pass stays marked, which only means one test more), and whether a block
  // anchored there fell.
  uint16_t vacated[Grid::COLS] = {};
  bool fell[Grid::COLS] = {};
  for (int pass = 0; pass < 15; pass++) {
    uint16_t next_vacated[Grid::COLS] = {};
    bool next_fell[Grid::COLS] = {};
    std::memcpy(copy.prev_cells, copy.cells, sizeof copy.cells);
    copy.drop_count = 0;
    for (int c = 0; c < Grid::COLS; c++) {
      const int lo = c > 0 ? c - 1 : 0, hi = c < Grid::COLS - 1 ? c + 1 : Grid::COLS - 1;
      uint16_t near = 0;
      for (int cc = lo; cc <= hi; cc++) near = static_cast<uint16_t>(near | vacated[cc]);
      if (pass > 0 && !near && !fell[c]) continue;
      for (int i = start[c]; i < start[c + 1]; i++) {
        Block& b = *live[i];
        // Rows row - 2 .. row lie below the mask's lowest cells.
        if (pass > 0 && !b.dropping && !(near & ((0x7u << b.row) >> 2))) continue;
        copy.MaybeDropBlock(b);
        if (b.alive) continue;
        live[i] = &copy.didovi[c][b.row - 1];  // it fell one row
        next_fell[c] = true;
        for (int mc = 0; mc < Block::MAX; mc++)
          for (int mr = Block::MAX - 1; mr >= 0; mr--)
            if (b.shape[mc][mr]) {
              const int vc = c + mc - 1, vr = b.row + mr - 1;
              if (Grid::OnBoard(vc, vr)) next_vacated[vc] = static_cast<uint16_t>(next_vacated[vc] | (1u << vr));
              break;
            }
      }
    }
    if (copy.drop_count == 0) break;
    std::memcpy(vacated, next_vacated, sizeof vacated);
    std::memcpy(fell, next_fell, sizeof fell);
  }
}

// Whether the fall left a full row. The copy's cells are kept by every move
// and fall (each lifts its shape off the cells and sets it down again), so
// they are what rebuilding them from the blocks would give.
bool AnyRowFull(const Grid& copy) {
  for (int r = 0; r < Grid::ROWS; r++)
    if (copy.IsRowFull(r)) return true;
  return false;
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
  if (!work) work = std::make_unique<Grid>(game, WorkingCopy{});
  Grid& copy = *work;
  // A new board's set-up (InitGrid) draws the gray countdown and then the
  // locked-row countdown; every try makes the same two draws in that order.
  // The rest of that set-up is overwritten by the copy.
  copy.ResetGrayCount();
  copy.gray_count += 10;
  copy.locked_row_countdown = copy.GetLockedRowCount();

  if (!MoveFits(*this, b, move)) return false;
  CopyForTry(copy, *this);
  if (!copy.MaybeMoveBlockMulti(copy.didovi[b.col][b.row], move)) return false;
  SettleCopy(copy);
  return AnyRowFull(copy);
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
