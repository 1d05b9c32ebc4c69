// flow_hint_climb.h - boards on which the hint search works hardest, found by
// climbing: from a start board, a block is taken away or a piece is put where
// it fits, and the changed board is kept when it costs the search at least as
// much as the board before. Boards with a full row are never kept. The steps
// are drawn from a private seeded generator, so a seed gives the same
// proposals every time; what is kept depends on the cost given.
#pragma once
#include <cstdint>
#include <vector>

#include "core/qgame.h"
#include "engine/random.h"
#include "support/flow_boards.h"
#include "support/flow_rig.h"

namespace didovi::test {

struct Piece {
  int col, row;
  ShapeType st;
  BlockColor bc;
  BlockType bt;
};
using Layout = std::vector<Piece>;

inline Layout LayoutOf(const Grid& gr) {
  Layout l;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& b = gr.didovi[c][r];
      if (b.alive) l.push_back({c, r, b.shape_type, b.color, b.type});
    }
  return l;
}

// The layout on the board, its cells and move flags current, at rest.
inline void PutLayout(FlowRig& rig, const Layout& l) {
  rig.ClearBoard();
  for (const Piece& p : l) rig.Put(p.col, p.row, p.st, p.bc, p.bt);
  Grid& gr = rig.grid();
  gr.UpdateCellStates(false);
  gr.UpdateMoveStates();
  gr.state = GridState::READY;
}

inline bool AnyRowFull(const Grid& gr) {
  for (int r = 0; r < Grid::ROWS; r++)
    if (gr.IsRowFull(r)) return true;
  return false;
}

inline Piece RandomPiece(engine::Xoshiro128& pick) {
  const auto st = static_cast<ShapeType>(pick.Range(0, 10));
  const auto bc = pick.Range(0, 2) ? BlockColor::RED : BlockColor::BLUE;
  const auto bt = pick.Value() < 0.1f ? BlockType::LOCKED : BlockType::NORMAL;
  return {pick.Range(0, Grid::COLS), pick.Range(0, Grid::ROWS), st, bc, bt};
}

// A board of random pieces that has fallen to rest, without a full row.
inline Layout RandomSettledLayout(FlowRig& rig, engine::Xoshiro128& pick) {
  Grid& gr = rig.grid();
  for (;;) {
    rig.ClearBoard();
    for (int n = pick.Range(12, 45); n > 0; n--) {
      const Piece p = RandomPiece(pick);
      if (gr.ShapeWillFit(p.st, p.col, p.row)) rig.Put(p.col, p.row, p.st, p.bc, p.bt);
    }
    gr.UpdateCellStates(false);
    Grid::ALLOW_EFFECTS = false;
    gr.DropAll();
    Grid::ALLOW_EFFECTS = true;
    gr.UpdateCellStates(false);
    if (!AnyRowFull(gr)) return LayoutOf(gr);
  }
}

// One step away from `l`: a block taken away, or a piece put where it fits.
inline Layout ClimbStep(FlowRig& rig, const Layout& l, engine::Xoshiro128& pick) {
  Layout next = l;
  if (!next.empty() && pick.Range(0, 2) == 0) {
    next.erase(next.begin() + pick.Range(0, static_cast<int>(next.size())));
    return next;
  }
  PutLayout(rig, l);
  for (int tries = 0; tries < 20; tries++) {
    const Piece p = RandomPiece(pick);
    if (!rig.grid().ShapeWillFit(p.st, p.col, p.row)) continue;
    next.push_back(p);
    break;
  }
  return next;
}

// Climbs `steps` steps from `start`; `cost(grid)` rates a board on the rig,
// `seen(grid)` is shown every board rated. Returns the costliest board kept.
template <class Cost, class Seen>
Layout Climb(FlowRig& rig, const Layout& start, int steps, engine::Xoshiro128& pick, Cost&& cost, Seen&& seen,
             double* best_cost = nullptr) {
  Layout best = start;
  PutLayout(rig, best);
  double best_c = cost(rig.grid());
  seen(rig.grid());
  for (int s = 0; s < steps; s++) {
    const Layout next = ClimbStep(rig, best, pick);
    PutLayout(rig, next);
    if (AnyRowFull(rig.grid())) continue;
    const double c = cost(rig.grid());
    seen(rig.grid());
    if (c >= best_c) {
      best_c = c;
      best = next;
    }
  }
  if (best_cost) *best_cost = best_c;
  return best;
}

}  // namespace didovi::test
