// block.cpp - shapes, cell bookkeeping and copying of one block.
#include "core/block.h"

#include "core/grid.h"
#include "core/qgame.h"

namespace didovi {

namespace {

// Turns a shape type into a 3 x 3 mask and uses that mask to mark, clear and test cells of the
// grid. The table gives each shape's cells as offsets from the anchor, and CreateShape copies them
// into the block. From then on cell bookkeeping reads the mask, while GetWidth and GetXOffset go
// back to the table.
constexpr ShapeInfo kShapes[10] = {
    {1, {{0, 0}}, 1, 0},                            // _1x1
    {2, {{0, 0}, {1, 0}}, 2, 1},                    // _2x1
    {3, {{-1, 0}, {0, 0}, {1, 0}}, 3, 0},           // _3x1
    {2, {{0, 0}, {0, 1}}, 1, 0},                    // _1x2
    {3, {{0, -1}, {0, 0}, {0, 1}}, 1, 0},           // _1x3
    {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 1},    // _2x2
    {3, {{0, 0}, {0, -1}, {-1, 0}}, 2, -1},         // _L1_BL
    {3, {{0, 0}, {1, 0}, {0, -1}}, 2, 1},           // _L2_BR
    {3, {{0, 0}, {0, 1}, {-1, 0}}, 2, -1},          // _L3_TL
    {3, {{0, 0}, {1, 0}, {0, 1}}, 2, 1},            // _L4_TR
};

}  // namespace

// A type outside the table gets the 1 x 1 entry, so the reference returned is valid for any value.
const ShapeInfo& GetShapeInfo(ShapeType st) {
  int i = static_cast<int>(st);
  if (i < 0 || i >= 10) i = 0;
  return kShapes[i];
}

Block::Block(Grid* g, int c, int r) : row(r), col(c), grid(g) {}

void Block::CreateShape(ShapeType st) {
  for (auto& column : shape)
    for (bool& bit : column) bit = false;
  shape_type = st;
  const ShapeInfo& info = GetShapeInfo(st);
  // Adding 1 moves offsets -1 to 1 onto indices 0 to 2: the left cell (-1, 0) of _3x1 sets
  // shape[0][1].
  for (int i = 0; i < info.count; i++) shape[info.cells[i][0] + 1][info.cells[i][1] + 1] = true;
  width = info.width;
  x_offset = info.x_offset;
}

void Block::AddShapeToGrid() {
  for (int i = 0; i < MAX; i++)
    for (int j = 0; j < MAX; j++)
      if (shape[i][j]) grid->SetCell(col + i - 1, row + j - 1, CellState::OCCUPIED);
}

// Empties the cells whichever block marked them, so take a block off before another one marks the
// same cells.
void Block::RemoveShapeFromGrid() {
  for (int i = 0; i < MAX; i++)
    for (int j = 0; j < MAX; j++)
      if (shape[i][j]) grid->SetCell(col + i - 1, row + j - 1, CellState::EMPTY);
}

bool Block::OccupiesCell(int c, int r) const {
  // With the anchor at (3, 5), cell (4, 5) gives i = 2, j = 1, the mask cell to the right of the
  // centre.
  int i = c - col + 1, j = r - row + 1;
  if (i < 0 || i >= MAX || j < 0 || j >= MAX) return false;
  return shape[i][j];
}

bool Block::MaskEmpty() const {
  for (const auto& column : shape)
    for (bool bit : column)
      if (bit) return false;
  return true;
}

// Leaves row, col and grid alone, since they belong to the slot and not to the piece. The source
// is not changed, so it stays alive until the caller marks it dead.
void Block::Copy(const Block& src) {
  for (int i = 0; i < MAX; i++)
    for (int j = 0; j < MAX; j++) shape[i][j] = src.shape[i][j];
  alive = src.alive;
  type = src.type;
  color = src.color;
  shape_type = src.shape_type;
  highlight = src.highlight;
  triggered = src.triggered;
  must_destroy = src.must_destroy;
  width = src.width;
  x_offset = src.x_offset;
  landing_glow = src.landing_glow;
  can_move = src.can_move;
  outline_boost = src.outline_boost;
  just_spawned = false;
  hint_block = false;
}

void Block::FixUpAfterLoad() {
  CreateShape(shape_type);
  dropping = highlight = negated = triggered = must_destroy = play_shatter_anim = hint_block = false;
  landing_glow = 0;
}

engine::Vec2 Block::GetCenterPos() const {
  // Column 0 lies 3.5 cells left of the origin; row 7 is at y = 0 and the floor 7 cells below it,
  // as y grows downward.
  return {(col - H_C) * QGame::GRID_SZ, (H_R - row) * QGame::GRID_SZ};
}

engine::Vec2 Block::GetShapePos(int mc, int mr) const {
  return {(col + mc - 1 - H_C) * QGame::GRID_SZ, (H_R - (row + mr - 1)) * QGame::GRID_SZ};
}

int Block::GetWidth() const { return GetShapeInfo(shape_type).width; }
int Block::GetXOffset() const { return GetShapeInfo(shape_type).x_offset; }

}  // namespace didovi
