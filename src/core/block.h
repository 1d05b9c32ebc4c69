// block.h - one block of the board.
//
// The board is a well of 8 columns by 15 rows; row 0 is the floor. Every cell
// has one Block object for the life of the board. A slot whose block is alive
// holds a piece anchored at that cell: the piece covers the cells of its 3 x 3
// occupancy mask `shape`, indexed [dc + 1][dr + 1] where (dc, dr) is a cell's
// offset from the anchor (dc to the right, dr upward). A piece moves by being
// copied into another slot (Copy); the old slot is then marked dead.
//
// Blocks come in ten shapes (straights lying or standing, a 2 x 2 square and
// four L shapes), in blue, red or gray (NONE), and of five types: normal, the
// big gray block, breakers, towers (BUSTER) and locked blocks. A block whose
// cells were cleared one by one keeps a mask with fewer cells than its shape
// type names; every rule tests the mask.
//
// The enumeration values are stored in snapshots and the save file and keep
// their numbers.
#pragma once
#include "engine/types.h"

namespace didovi {

class Grid;

enum class BlockType : int { NORMAL = 0, GRAY = 1, BREAKER = 2, BUSTER = 3, LOCKED = 4, NUM = 5 };
enum class BlockColor : int { BLUE = 0, RED = 1, NONE = 2, NUM = 3 };
enum class ShapeType : int {
  _1x1 = 0, _2x1 = 1, _3x1 = 2, _1x2 = 3, _1x3 = 4, _2x2 = 5,
  _L1_BL = 6, _L2_BR = 7, _L3_TL = 8, _L4_TR = 9, NUM = 10
};
enum class CellState : int { OCCUPIED = 0, EMPTY = 1, NUM = 2 };

class Block {
 public:
  static constexpr int MAX = 3;
  static constexpr float H_C = 3.5f;
  static constexpr float H_R = 7.0f;

  bool alive = false;
  BlockType type = BlockType::NORMAL;
  bool shape[MAX][MAX] = {};
  BlockColor color = BlockColor::BLUE;
  ShapeType shape_type = ShapeType::_1x1;
  bool highlight = false;
  bool negated = false;
  bool triggered = false;
  bool must_destroy = false;
  bool dropping = false;
  float landing_glow = 0;
  float create_fade = 0;
  bool hint_block = false;
  float outline_boost = 0;
  bool can_move = false;
  bool just_spawned = false;
  int width = 0;
  int x_offset = 0;
  bool play_shatter_anim = false;
  int row = 0;
  int col = 0;
  Grid* grid = nullptr;
  engine::Vec2 destroy_offset[4] = {{0.215f, 0.215f}, {-0.215f, 0.215f}, {0.215f, -0.215f}, {-0.215f, -0.215f}};

  Block() = default;
  Block(Grid* g, int c, int r);

  // ==== Shape and cells ====
  void CreateShape(ShapeType st);
  void AddShapeToGrid();
  void RemoveShapeFromGrid();
  // Mask bit of board cell (c, r); cells more than one away from the anchor are not covered.
  bool OccupiesCell(int c, int r) const;
  bool TouchesCell(int c, int r) const { return OccupiesCell(c, r); }
  bool MaskEmpty() const;
  bool HoldsAnchor() const { return shape[1][1]; }
  void Copy(const Block& src);
  void FixUpAfterLoad();

  // ==== Positions (game space, y downward) ====
  engine::Vec2 GetCenterPos() const;
  engine::Vec2 GetShapePos(int mc, int mr) const;  // centre of mask cell [mc, mr]
  int GetWidth() const;
  int GetXOffset() const;

  // ==== Abilities and splitting ====
  void NegateShapeInCell(int c, int r);
  void MaybeTriggerAbility();
  void ChangeToBuster();
  void DestoryGameOver(bool game_over);

  // ==== Effects (requests to the particle rings, effects pool, camera and audio) ====
  void PlayDestroyEffect(int mc, int mr, bool deluxe);
  void PlayDestroyEffectGray(int offset);
  void PlayDestroyEffectBuster(int offset);
  void CreateShatterEffect();
  void CreateShatterSimple();
  void CreateShatterLocked();
  void CreateShatterEffectDown();
  // The breaker's own burst: it takes its two shades and shows nothing more.
  void PlayDestroyEffectBreaker();
  // The second split flash of a block split in this pass, as the clearing
  // animation gives it when it reaches the block's row; clears the mark.
  void PlayDestroyAnim();
  void PlayCreateEffect();
  // A creation burst of two particles on mask cell [mc, mr].
  void PlayCreateEffect(int mc, int mr);

  // ==== Colours (defined with the palettes) ====
  // Shade 0 to 4 of the block's colour in the active palette.
  engine::Color GetColor(int idx) const;
};

// Cells (dc, dr) of each shape type, plus its width and x_offset.
struct ShapeInfo {
  int count;
  int cells[4][2];
  int width;
  int x_offset;
};
const ShapeInfo& GetShapeInfo(ShapeType st);

}  // namespace didovi
