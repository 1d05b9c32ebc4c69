// qgame_hints.cpp - the hint search and the danger warning.
//
// Hint search. For every movable block, from the top row down and left to
// right within a row, every sideways move (leftmost target first) is tried:
// the board takes the move, everything falls, and the move counts when some
// row is then full. The first block with such a move is the hint;
// QGame::HINT_COL/HINT_ROW name the cell the block must reach (set by every
// move that could be made, whether it cleared or not) and QGame::ORIG_COL its
// column. The search runs with Grid::ALLOW_EFFECTS off (its callers switch it),
// so simulated falls make no glows, shakes or gray landing splits: what a try
// depends on is only where the blocks' cells are.
//
// Each try is therefore played on a compact model of the board (HintBoard):
// one 15-bit occupancy word per column for the live cells and one for the
// snapshot falls test against, the anchors of the live slots as bits, and per
// live block its anchor and its mask as three column words. A fall of the
// model is the board's fall pass for pass (same scan order, same tests, same
// 15-pass limit), and it keeps the cells word for word as the board would
// (each fall lifts the mask off and sets it down one row lower). A try still
// makes the random draws of building a new board for it (the gray countdown,
// then the locked-row countdown), whether or not the move can be made, so the
// shared random stream moves as it always has.
//
// On a board of plain blocks (the boards a game makes) a try's fall is not
// played pass by pass: the passes of every block follow from the blocks
// below it, so the fall of the whole board is worked out once per search and
// each try works out again only the blocks above the tried block and above
// the place it moves to (see "The fall in one go" below). Other boards (masks
// with holes, overlapping blocks, a snapshot that differs from the cells)
// play the passes on the model:
//
// A pass tests again only the blocks whose result may have changed: the ones
// that fell in the pass before (they may fall on), the ones with a cell
// vacated within reach below their mask, and the ones whose fall was refused
// by an occupied slot below. Every other block found no room before and finds
// none now, since nothing below it changed. The first pass of a try starts
// from what the board itself would do unmoved (worked out once per search)
// plus the blocks near the cells the move vacated. A try that leaves a
// column without any cell cannot end with a full row and is not played out.
//
// Danger. When rows 11 and 12 both hold something the stack is near the top:
// the board warns once with a tutorial box and a cue, and while the danger
// lasts a band of light runs down the board every second.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/random.h"

namespace didovi {

namespace {

constexpr uint16_t kRows = (1u << Grid::ROWS) - 1;  // bits of rows 0..14

// A column word's cells for mask column bits `m` (bit j = mask row j) of a
// block anchored at `row`: rows row - 1 .. row + 1, those off the board dropped.
inline uint16_t MaskCells(uint8_t m, int row) {
  return static_cast<uint16_t>(((static_cast<uint32_t>(m) << row) >> 1) & kRows);
}

// Anchor rows r whose test window (rows r - 2 .. r) holds a cell of `cells`.
inline uint16_t AnchorsOver(uint16_t cells) {
  return static_cast<uint16_t>((cells | (cells << 1) | (cells << 2)) & kRows);
}

struct HintBlock {
  int8_t col, row;
  uint8_t mask[Block::MAX];  // mask column i, bit j = shape[i][j]
};

// What a fall test finds for one block.
enum class Fall : uint8_t { NO, YES, OFF_BOARD };

class HintBoard {
 public:
  explicit HintBoard(const Grid& g) : grid_(g) {
    for (int c = 0; c < Grid::COLS; c++) {
      base_cells_[c] = base_prev_[c] = base_anchors_[c] = 0;
      for (int r = 0; r < Grid::ROWS; r++) {
        if (g.cells[c][r] == CellState::OCCUPIED) base_cells_[c] |= static_cast<uint16_t>(1u << r);
        if (g.prev_cells[c][r] == CellState::OCCUPIED) base_prev_[c] |= static_cast<uint16_t>(1u << r);
        const Block& b = g.didovi[c][r];
        if (!b.alive) continue;
        base_anchors_[c] |= static_cast<uint16_t>(1u << r);
        HintBlock& h = base_blocks_[c][r];
        h.col = static_cast<int8_t>(c);
        h.row = static_cast<int8_t>(r);
        for (int i = 0; i < Block::MAX; i++) {
          h.mask[i] = 0;
          for (int j = 0; j < Block::MAX; j++)
            if (b.shape[i][j]) h.mask[i] = static_cast<uint8_t>(h.mask[i] | (1u << j));
        }
      }
    }
    // The cells rebuilt from the masks, and whether the masks overlap.
    std::memset(cells_, 0, sizeof cells_);
    for (int c = 0; c < Grid::COLS; c++)
      for (uint16_t m = base_anchors_[c]; m; m &= static_cast<uint16_t>(m - 1))
        Place(base_blocks_[c][std::countr_zero(m)], true);
    base_exact_ = exact_ && std::memcmp(cells_, base_cells_, sizeof cells_) == 0;
    if (base_exact_ && WellFormed()) StartFall();
    // What the first fall pass would test of the unmoved board: the blocks
    // that could fall now or are held only by a slot.
    for (int c = 0; c < Grid::COLS; c++) {
      base_first_[c] = 0;
      for (uint16_t m = base_anchors_[c]; m; m &= static_cast<uint16_t>(m - 1)) {
        const int r = std::countr_zero(m);
        if (TestFall(base_blocks_[c][r], base_cells_) != Fall::NO)
          base_first_[c] |= static_cast<uint16_t>(1u << r);
      }
    }
  }

  // One try: block `b` of the board slid by `move`, then the fall.
  bool Try(const Block& b, int move) {
    // A new board for the try would draw its two countdowns; so does the try.
    static_cast<void>(grid_.NewGrayCount());
    static_cast<void>(grid_.GetLockedRowCount());

    if (!Move(b, move)) return false;
    if (exact_ && !EveryColumnHoldsACell()) return false;
    if (fast_ && exact_) {
      const int full = FallInOneGo();
      if (full >= 0) return full != 0;
    }
    PrepareFall();
    Settle();
    return AnyRowFull();
  }

 private:
  // The block's fall test against the column words `prev`.
  static Fall TestFall(const HintBlock& h, const uint16_t* prev) {
    bool any = false;
    for (int i = 0; i < Block::MAX; i++) {
      if (!h.mask[i]) continue;
      any = true;
      const int c = h.col + i - 1, r = h.row + std::countr_zero(h.mask[i]) - 1;
      if (!Grid::OnBoard(c, r)) return Fall::OFF_BOARD;
      if (r <= 0 || (prev[c] >> (r - 1) & 1u)) return Fall::NO;
    }
    return any ? Fall::YES : Fall::NO;
  }

  // Sets or clears the block's cells, as the board's SetCell does. Setting a
  // cell that is already set means two masks overlap from here on.
  void Place(const HintBlock& h, bool set) {
    for (int i = 0; i < Block::MAX; i++) {
      const int c = h.col + i - 1;
      if (!h.mask[i] || c < 0 || c >= Grid::COLS) continue;
      const uint16_t bits = MaskCells(h.mask[i], h.row);
      if (set && (cells_[c] & bits)) exact_ = false;
      cells_[c] = static_cast<uint16_t>(set ? cells_[c] | bits : cells_[c] & ~bits);
    }
  }

  // Marks for the next test the blocks with a cell of their test window that
  // was occupied in `before` and is free now: only those can find room where
  // they found none (a fall test that failed fails again on fuller cells).
  void MarkNearVacated(const uint16_t* before, uint16_t* marks) const {
    for (int c = 0; c < Grid::COLS; c++) {
      const uint16_t near = AnchorsOver(static_cast<uint16_t>(before[c] & ~cells_[c]));
      if (!near) continue;
      for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, Grid::COLS - 1); cc++)
        marks[cc] = static_cast<uint16_t>(marks[cc] | near);
    }
  }

  // A fall moves cells only down their own column, so a column without a
  // cell now has none when the fall ends, and no row can be full then.
  bool EveryColumnHoldsACell() const {
    for (int c = 0; c < Grid::COLS; c++)
      if (!cells_[c]) return false;
    return true;
  }

  // Whether a row is full once the cells are rebuilt from the blocks. While
  // no two masks overlap and the cells were the masks' cells to begin with,
  // every lift and set keeps them so, and the cells are that rebuild.
  bool AnyRowFull() const {
    uint16_t full = kRows;
    if (exact_) {
      for (int c = 0; c < Grid::COLS; c++) full &= cells_[c];
      return full != 0;
    }
    uint16_t rebuilt[Grid::COLS] = {};
    for (int c = 0; c < Grid::COLS; c++)
      for (uint16_t m = anchors_[c]; m; m &= static_cast<uint16_t>(m - 1)) {
        const HintBlock& h = blocks_[c][std::countr_zero(m)];
        for (int i = 0; i < Block::MAX; i++) {
          const int cc = c + i - 1;
          if (h.mask[i] && cc >= 0 && cc < Grid::COLS) rebuilt[cc] |= MaskCells(h.mask[i], h.row);
        }
      }
    for (int c = 0; c < Grid::COLS; c++) full &= rebuilt[c];
    return full != 0;
  }

  // The slide, step by step as the board makes it: every leading cell must
  // find the cell beyond on the board and free in the snapshot, and the slot
  // beyond must be free. On success the cells show the block moved.
  bool Move(const Block& b, int move) {
    if (b.type == BlockType::LOCKED) return false;  // copies are never just spawned
    const HintBlock& h = base_blocks_[b.col][b.row];
    if (!(h.mask[0] | h.mask[1] | h.mask[2])) return false;
    const int dir = move > 0 ? 1 : -1, steps = move > 0 ? move : -move;
    for (int k = 0; k < steps; k++) {
      for (int i = 0; i < Block::MAX; i++)
        for (int j = 0; j < Block::MAX; j++) {
          if (!(h.mask[i] >> j & 1u)) continue;
          const int ni = i + dir;
          if (ni >= 0 && ni < Block::MAX && (h.mask[ni] >> j & 1u)) continue;  // not a leading cell
          const int c = h.col + k * dir + ni - 1, r = h.row + j - 1;
          if (!Grid::OnBoard(c, r) || (base_prev_[c] >> r & 1u)) return false;
        }
      const int slot = h.col + (k + 1) * dir;
      if (slot < 0 || slot >= Grid::COLS || (base_anchors_[slot] >> h.row & 1u)) return false;
    }
    QGame::HINT_COL = h.col + move;
    QGame::HINT_ROW = h.row;

    exact_ = base_exact_;
    std::memcpy(cells_, base_cells_, sizeof cells_);
    HintBlock moving = h;
    for (int k = 0; k < steps; k++) {  // lift, move one column, set down
      Place(moving, false);
      moving.col = static_cast<int8_t>(moving.col + dir);
      Place(moving, true);
    }
    moved_from_ = h;
    moved_to_ = moving;
    return true;
  }

  // The rest of the model for the fall: the slots, and the blocks the first
  // pass tests.
  void PrepareFall() {
    const HintBlock& h = moved_from_;
    const HintBlock& moving = moved_to_;
    std::memcpy(anchors_, base_anchors_, sizeof anchors_);
    std::memcpy(blocks_, base_blocks_, sizeof blocks_);
    anchors_[h.col] &= static_cast<uint16_t>(~(1u << h.row));
    anchors_[moving.col] |= static_cast<uint16_t>(1u << h.row);
    blocks_[moving.col][h.row] = moving;

    std::memcpy(test_, base_first_, sizeof test_);
    test_[h.col] &= static_cast<uint16_t>(~(1u << h.row));
    test_[moving.col] |= static_cast<uint16_t>(1u << h.row);
    MarkNearVacated(base_cells_, test_);
  }

  // The board's fall: up to 15 passes, each against the cells as the pass
  // began, ending after a pass in which nothing fell.
  void Settle() {
    for (int pass = 0; pass < 15; pass++) {
      uint16_t prev[Grid::COLS], next[Grid::COLS] = {};
      std::memcpy(prev, cells_, sizeof prev);
      int drops = 0;
      for (int c = 0; c < Grid::COLS; c++) {
        for (uint16_t m = test_[c] & anchors_[c]; m; m &= static_cast<uint16_t>(m - 1)) {
          const int r = std::countr_zero(m);
          HintBlock& h = blocks_[c][r];
          const Fall f = TestFall(h, prev);
          if (f == Fall::OFF_BOARD) {
            engine::log::Error("Tried to test CanDrop on a block that appears to be outside the boundaries");
            continue;
          }
          if (f == Fall::NO) continue;
          if (r <= 0 || (anchors_[c] >> (r - 1) & 1u)) {
            engine::log::Error("Tried to drop a block from row 0");
            next[c] |= static_cast<uint16_t>(1u << r);  // held by the slot: ask again
            continue;
          }
          Place(h, false);
          HintBlock fallen = h;
          fallen.row = static_cast<int8_t>(r - 1);
          Place(fallen, true);
          blocks_[c][r - 1] = fallen;
          anchors_[c] = static_cast<uint16_t>((anchors_[c] & ~(1u << r)) | (1u << (r - 1)));
          next[c] |= static_cast<uint16_t>(1u << (r - 1));
          drops++;
        }
      }
      if (drops == 0) break;
      MarkNearVacated(prev, next);
      std::memcpy(test_, next, sizeof test_);
    }
  }


  // ---- The fall in one go ------------------------------------------------
  //
  // On a board whose cells are exactly its blocks' cells and whose every
  // block has a plain shape (each mask column one run of cells, the anchor
  // cell among them, all on the board) a fall pass is a step of all blocks at
  // once: every block whose lowest cells all have a free cell below at the
  // start of the pass drops one row, and no two drops meet. Cells never leave
  // their column and never pass one another, so in each column a block's
  // lowest cell always rests on the same block below (or the floor). Its
  // j-th drop therefore comes one pass after the later of its own (j-1)-th
  // drop and, in each of its columns, the drop of the block below that opens
  // the cell it needs: the passes of every block follow from those of the
  // blocks below it, and where each block stands after the 15 passes is known
  // without playing them.
  //
  // The whole board is worked out so once per search. A try changes only the
  // blocks above the tried block (they lose it from below) and the blocks
  // above the place it moves to (they gain it): those are worked out again,
  // and put back afterwards. The first is shared by all moves of a block.

  static bool PlainColumn(uint8_t m) { return m != 5; }  // 0b101 is the one split column of three

  bool WellFormed() const {
    for (int c = 0; c < Grid::COLS; c++)
      for (uint16_t m = base_anchors_[c]; m; m &= static_cast<uint16_t>(m - 1)) {
        const HintBlock& h = base_blocks_[c][std::countr_zero(m)];
        if (!(h.mask[1] & 2u)) return false;  // the anchor cell
        for (int i = 0; i < Block::MAX; i++) {
          if (!h.mask[i]) continue;
          if (!PlainColumn(h.mask[i])) return false;
          const int cc = h.col + i - 1;
          const int lo = h.row + std::countr_zero(h.mask[i]) - 1;
          const int hi = h.row + 31 - std::countl_zero(uint32_t{h.mask[i]}) - 1;
          if (cc < 0 || cc >= Grid::COLS || lo < 0 || hi >= Grid::ROWS) return false;
        }
      }
    return true;
  }

  static void AddCells(const HintBlock& h, int down, uint16_t* words) {
    for (int i = 0; i < Block::MAX; i++)
      if (h.mask[i]) words[h.col + i - 1] |= MaskCells(h.mask[i], h.row - down);
  }
  static void RemoveCells(const HintBlock& h, int down, uint16_t* words) {
    for (int i = 0; i < Block::MAX; i++)
      if (h.mask[i]) words[h.col + i - 1] &= static_cast<uint16_t>(~MaskCells(h.mask[i], h.row - down));
  }

  // Block k of the fall: slot c * 15 + r for the board's blocks, kMoved for
  // the block of the try in its new place.
  static constexpr int kMoved = Grid::COLS * Grid::ROWS;
  static constexpr int kBlocks = kMoved + 1;

  struct Saved {
    uint8_t drops, after;
    uint8_t pass[Grid::ROWS];
  };

  void Enter(int k, const HintBlock& h) {
    fblocks_[k] = h;
    for (int i = 0; i < Block::MAX; i++) {
      if (!h.mask[i]) continue;
      const int c = h.col + i - 1;
      const uint16_t bits = MaskCells(h.mask[i], h.row);
      fcells_[c] |= bits;
      for (uint16_t b = bits; b; b &= static_cast<uint16_t>(b - 1)) owner_[c][std::countr_zero(b)] = static_cast<uint8_t>(k);
    }
  }
  void Leave(int k) {
    const HintBlock& h = fblocks_[k];
    for (int i = 0; i < Block::MAX; i++)
      if (h.mask[i]) fcells_[h.col + i - 1] &= static_cast<uint16_t>(~MaskCells(h.mask[i], h.row));
  }

  // Block k's drops from the blocks below it. False when one of those is not
  // worked out yet.
  bool Drops(int k) {
    const HintBlock& h = fblocks_[k];
    int below[Block::MAX], gap[Block::MAX];
    for (int i = 0; i < Block::MAX; i++) {
      below[i] = -2;
      if (!h.mask[i]) continue;
      const int c = h.col + i - 1, bottom = h.row + std::countr_zero(h.mask[i]) - 1;
      const uint16_t under = static_cast<uint16_t>(fcells_[c] & ((1u << bottom) - 1));
      if (!under) {
        below[i] = -1;  // the floor
        gap[i] = bottom;
        continue;
      }
      const int y = 31 - std::countl_zero(uint32_t{under});
      below[i] = owner_[c][y];
      gap[i] = bottom - y - 1;
      if (!done_[below[i]]) return false;
    }
    int t = 0, j = 1, in15 = 0;
    for (; j < Grid::ROWS; j++) {
      int next = t + 1;
      bool held = false;
      for (int i = 0; i < Block::MAX && !held; i++) {
        if (below[i] == -2 || j <= gap[i]) continue;
        const int b = below[i], m = j - gap[i];
        if (b < 0 || m > drops_[b]) {
          held = true;
        } else {
          next = std::max(next, pass_[b][m] + 1);
        }
      }
      if (held) break;
      t = std::min(next, 200);
      pass_[k][j] = static_cast<uint8_t>(t);
      if (t <= 15) in15 = j;
    }
    drops_[k] = static_cast<uint8_t>(j - 1);
    after_drops_[k] = static_cast<uint8_t>(in15);
    return true;
  }

  // Works out the listed blocks again (the others are worked out), keeping
  // `after_` current. False if they hold one another up in a ring; the
  // caller then puts back what it kept.
  bool Rework(const int* list, int listed) {
    for (int q = 0; q < listed; q++) done_[list[q]] = 0;
    for (int left = listed; left > 0;) {
      int progress = 0;
      for (int q = 0; q < listed; q++) {
        const int k = list[q];
        if (done_[k] || !Drops(k)) continue;
        done_[k] = 1;
        AddCells(fblocks_[k], after_drops_[k], after_);
        progress++;
      }
      if (!progress) {
        for (int q = 0; q < listed; q++) done_[list[q]] = 1;
        return false;
      }
      left -= progress;
    }
    return true;
  }

  // The blocks above block k in its columns, those above them, and so on.
  int Above(int k, int* list) {
    ++mark_;  // a fresh mark for this walk (a search makes far fewer than 65535)
    int listed = 0;
    seen_[k] = mark_;
    for (int q = -1; q < listed; q++) {  // k, then every block found, in turn
      const HintBlock& h = fblocks_[q < 0 ? k : list[q]];
      for (int i = 0; i < Block::MAX; i++) {
        if (!h.mask[i]) continue;
        const int c = h.col + i - 1, top = h.row + 31 - std::countl_zero(uint32_t{h.mask[i]}) - 1;
        const uint16_t over = static_cast<uint16_t>(fcells_[c] & ~((2u << top) - 1));
        if (!over) continue;
        const int o = owner_[c][std::countr_zero(over)];
        if (seen_[o] == mark_) continue;
        seen_[o] = mark_;
        list[listed++] = o;
      }
    }
    return listed;
  }

  void Keep(const int* list, int listed, Saved* kept) {
    for (int q = 0; q < listed; q++) {
      const int k = list[q];
      kept[q].drops = drops_[k];
      kept[q].after = after_drops_[k];
      std::memcpy(kept[q].pass, pass_[k], sizeof kept[q].pass);
      RemoveCells(fblocks_[k], after_drops_[k], after_);
    }
  }
  void PutBack(const int* list, int listed, const Saved* kept) {
    for (int q = 0; q < listed; q++) {
      const int k = list[q];
      drops_[k] = kept[q].drops;
      after_drops_[k] = kept[q].after;
      std::memcpy(pass_[k], kept[q].pass, sizeof kept[q].pass);
    }
  }

  // The board's own fall, once per search.
  void StartFall() {
    std::memset(fcells_, 0, sizeof fcells_);
    std::memset(after_, 0, sizeof after_);
    std::memset(done_, 1, sizeof done_);
    int list[kBlocks], listed = 0;
    for (int r = 0; r < Grid::ROWS; r++)  // lower blocks first: most come before the blocks on them
      for (int c = 0; c < Grid::COLS; c++)
        if (base_anchors_[c] >> r & 1u) {
          Enter(c * Grid::ROWS + r, base_blocks_[c][r]);
          list[listed++] = c * Grid::ROWS + r;
        }
    fast_ = Rework(list, listed);
  }

  // Takes block `k` of the board out of the fall (for all its moves), or
  // puts it back.
  void LiftOut(int k) {
    lifted_ = k;
    lifted_ok_ = false;
    lifted_count_ = Above(k, lifted_list_);
    std::memcpy(lifted_after_, after_, sizeof after_);
    Keep(lifted_list_, lifted_count_, lifted_kept_);
    RemoveCells(fblocks_[k], after_drops_[k], after_);
    Leave(k);
    lifted_ok_ = Rework(lifted_list_, lifted_count_);
  }
  void PutBackLifted() {
    if (lifted_ < 0) return;
    const int k = lifted_;
    Enter(k, fblocks_[k]);
    PutBack(lifted_list_, lifted_count_, lifted_kept_);
    std::memcpy(after_, lifted_after_, sizeof after_);
    lifted_ = -1;
  }

  // Whether some row may be full once the listed blocks have fallen, the
  // others standing where `after_` shows them. A column's cells keep their
  // order, and the listed blocks are all above the others in the columns
  // they share: their cells end between the highest of the others and where
  // they start.
  bool RowMayFill(const int* list, int listed) const {
    uint16_t mine[Grid::COLS] = {};
    for (int q = 0; q < listed; q++) AddCells(fblocks_[list[q]], 0, mine);
    uint16_t may = kRows;
    for (int c = 0; c < Grid::COLS; c++) {
      uint16_t col = after_[c];
      if (mine[c]) {
        const int low = after_[c] ? 32 - std::countl_zero(uint32_t{after_[c]}) : 0;
        const int top = 31 - std::countl_zero(uint32_t{mine[c]});
        col |= static_cast<uint16_t>(((2u << top) - 1) & ~((1u << low) - 1));
      }
      may &= col;
    }
    return may != 0;
  }

  // The try's fall worked out in one go: 1 when a row is full after it, 0
  // when none is, -1 when the passes must be played instead.
  int FallInOneGo() {
    const int from = moved_from_.col * Grid::ROWS + moved_from_.row;
    if (from != lifted_) {
      PutBackLifted();
      LiftOut(from);
    }
    if (!lifted_ok_) return -1;
    uint16_t kept_after[Grid::COLS];
    std::memcpy(kept_after, after_, sizeof after_);
    Enter(kMoved, moved_to_);
    int list[kBlocks];
    const int listed = Above(kMoved, list + 1) + 1;
    list[0] = kMoved;
    Saved kept[kBlocks];
    Keep(list + 1, listed - 1, kept + 1);
    int result = -1;
    if (!RowMayFill(list, listed)) {
      result = 0;
    } else if (Rework(list, listed)) {
      uint16_t full = kRows;
      for (int c = 0; c < Grid::COLS; c++) full &= after_[c];
      result = full != 0 ? 1 : 0;
    }
    PutBack(list + 1, listed - 1, kept + 1);
    Leave(kMoved);
    std::memcpy(after_, kept_after, sizeof after_);
    return result;
  }

  const Grid& grid_;
  // The board as it stands.
  uint16_t base_cells_[Grid::COLS], base_prev_[Grid::COLS], base_anchors_[Grid::COLS], base_first_[Grid::COLS];
  HintBlock base_blocks_[Grid::COLS][Grid::ROWS];
  bool base_exact_ = true;  // the cells are exactly the masks' cells, no two overlapping
  bool fast_ = false;       // and every block has a plain shape: falls are worked out in one go
  // The fall worked out in one go: the blocks, their cells as they start and
  // the owner of each cell, per block its drops until it rests, its drops
  // within the 15 passes and the pass of its j-th drop, and the cells after.
  HintBlock fblocks_[kBlocks];
  uint16_t fcells_[Grid::COLS], after_[Grid::COLS];
  uint8_t owner_[Grid::COLS][Grid::ROWS];
  uint8_t drops_[kBlocks], after_drops_[kBlocks], pass_[kBlocks][Grid::ROWS];
  uint8_t done_[kBlocks];
  uint16_t seen_[kBlocks] = {}, mark_ = 0;  // blocks met in the current walk of Above
  // The block of the board taken out for its moves, and what it changed.
  int lifted_ = -1;
  bool lifted_ok_ = false;
  int lifted_list_[kBlocks], lifted_count_ = 0;
  Saved lifted_kept_[kBlocks];
  uint16_t lifted_after_[Grid::COLS];
  // The try in progress.
  bool exact_ = true;
  uint16_t cells_[Grid::COLS], anchors_[Grid::COLS], test_[Grid::COLS];
  HintBlock moved_from_{}, moved_to_{};
  HintBlock blocks_[Grid::COLS][Grid::ROWS];
};

bool CanClearLineOn(HintBoard& model, const Block& b) {
  QGame::ORIG_COL = b.col;
  for (int move = -b.col; move <= Grid::COLS - 1 - b.col; move++) {
    if (move == 0) continue;
    if (model.Try(b, move)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hint search
// ---------------------------------------------------------------------------

bool Grid::FindHintBlock(bool highlight_block) {
  HintBoard model(*this);
  for (int r = ROWS - 1; r >= 0; r--)
    for (int c = 0; c < COLS; c++) {
      Block& b = didovi[c][r];
      if (!b.alive || !b.can_move) continue;
      if (CanClearLineOn(model, b)) {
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
  HintBoard model(*this);
  return CanClearLineOn(model, b);
}

bool Grid::CloneGridAndTest(Block& b, int move) {
  HintBoard model(*this);
  return model.Try(b, move);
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
