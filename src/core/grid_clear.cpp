// grid_clear.cpp - clearing full rows and the special blocks' abilities.
//
// One clearing pass (DestroyFullRows) clears every full row and every row a
// tower busts, removes the cleared cells from the blocks covering them, fires
// each hit block's ability once (gray blocks sweep their columns, breakers
// split their colour, towers bust their three rows and go, locked blocks count
// down to the next tower), then removes and splits blocks as the abilities
// demand. `drop_destroy_didovi` counts per drop: 1 per cleared cell, +8 per
// single-colour row, +2 per cleared locked block.
#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "engine/log.h"
#include "host/engine_audio_layer.h"

namespace didovi {

// Clears rows in phases: marks are gathered first, cells are cleared row by row, and blocks are
// split or removed only after the last row. A hit block does not act on the board at once; it
// leaves a flag (shatter_cols, shatter_red, shatter_blue, must_destroy) that a later phase reads
// and resets. The board is held twice, in the blocks' shape masks and in cells, so both must
// change together. The splitting is shared with landing gray blocks and with the break-up of large
// shapes. Slow motion adds to the time left, and a negative timer counts as zero.
void Grid::AddSlowMotion(float seconds) {
  game->slowmo_timer = std::max(game->slowmo_timer, 0.0f) + seconds;
}

// Adds to row_destroy_count without resetting it, so a count left from an earlier pass would enter
// the combo and the slow motion. With two rows now and drop_destroy_rows at 1, the slow motion is
// (2 + 1 - 1) * 0.005 = 0.01.
void Grid::DestroyFullRows() {
  QGame& g = *game;
  // 1.
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) didovi[c][r].negated = false;
  // These marks stay set when a pass ends, so without this reset the next pass would clear rows
  // that are no longer full.
  for (int r = 0; r < ROWS; r++) full_rows[r] = busted_rows[r] = false;

  // 2. Full rows, and the towers they hit.
  for (int r = 0; r < ROWS; r++)
    if (IsRowFull(r)) {
      full_rows[r] = true;
      // Done for every full row before any cell is cleared, because the lookup needs the towers'
      // masks whole. A tower met only in a busted row marks no further rows, though its own
      // ability still removes it.
      for (int c = 0; c < COLS; c++) MaybeActivateBusters(c, r);
    }

  // 3. Clear each row.
  for (int r = 0; r < ROWS; r++) {
    // A busted row counts like a full one in everything below, even if it is partly empty.
    if (!full_rows[r] && !busted_rows[r]) continue;
    row_destroy_count += 1;
    locked_row_countdown -= 1;
    g.AddRowFlash(r, 0.5f);
    // Moves at most one state per row because of the else-if chain, so three rows in one pass go
    // from DONE to CLEARED_3_LINES.
    if (g.tutorial_state == TutorialState::DONE) {
      g.tutorial_state = TutorialState::CLEARED_1_LINE;
      g.AnalyticsEvent0("Cleared_1st_Line");
    } else if (g.tutorial_state == TutorialState::CLEARED_1_LINE) {
      g.tutorial_state = TutorialState::CLEARED_2_LINES;
      g.AnalyticsEvent0("Cleared_2nd_Line");
    } else if (g.tutorial_state == TutorialState::CLEARED_2_LINES) {
      g.tutorial_state = TutorialState::CLEARED_3_LINES;
      g.AnalyticsEvent0("Cleared_3rd_Line");
    }
    // Grows within the pass: with drop_destroy_rows at 1, the first row gives 2 and the second
    // gives 3, and each gets its own popup.
    const int combo = row_destroy_count + drop_destroy_rows;
    if (combo >= 2) {
      g.achievements.AchieveMax(AchieveType::BIG_COMBO, combo);
      g.CreateComboPopup(combo, (7 - r) * QGame::GRID_SZ);
    }
    // NegateShapeInCell raises these for the row in hand. A count equal to COLS means that every
    // cell had that colour; an empty cell is enough to rule it out.
    row_blue_count = row_red_count = 0;
    for (int c = 0; c < COLS; c++) NegateCellShapes(c, r);
    // The call above changes masks and counters only, so cells has to be emptied here to agree
    // with them.
    for (int c = 0; c < COLS; c++) cells[c][r] = CellState::EMPTY;

    BlockColor single = BlockColor::NUM;
    if (row_blue_count == COLS) single = BlockColor::BLUE;
    else if (row_red_count == COLS) single = BlockColor::RED;
    if (single != BlockColor::NUM) {
      // At most five colours wait in the queue. A sixth is not stored, but its row still earns the
      // bonus and the effects.
      if (breaker_count < 5) {
        breaker_colors[breaker_count] = single;
        breaker_count += 1;
      }
      drop_destroy_didovi += 8;
      PlayRowDestroyEffect(r, single);
      g.achievements.AchieveAdd(AchieveType::COLOR_ROWS);
      g.AddRowFlash(r, 0.3f);
    } else {
      PlayRowDestroyEffect(r, BlockColor::NONE);
    }
  }

  // 4. Slow motion for chained and multiple rows.
  if (row_destroy_count >= 2 || (row_destroy_count == 1 && drop_destroy_rows >= 1))
    AddSlowMotion((row_destroy_count + drop_destroy_rows - 1) * 0.005f);

  // 5. Sounds and the combo flash.
  if (row_destroy_count >= 1) {
    const float rr = static_cast<float>(drop_destroy_rows);
    if (g.PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0.04f * rr, 0.05f))
      g.PlayCue(SoundEffect::rowcleared, 0.2f + 0.05f * rr, -0.5f + 0.02f * rr);
    g.PlayCue(SoundEffect::blockmovement, 0.1f + 0.1f * rr, 0.1f * rr);
    g.AddComboFlash(drop_destroy_rows + 2 * row_destroy_count);
  }

  // 6. Gray blocks sweep their columns.
  for (int c = 0; c < COLS; c++)
    if (shatter_cols[c]) {
      // Waits until all rows are cleared, since a gray block in a later row can still mark more
      // columns.
      for (int r = 0; r < ROWS; r++) ShatterTouchingDidovi(c, r);
      shatter_cols[c] = false;
    }

  // 7. Blocks removed whole.
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++)
      if (didovi[c][r].alive && didovi[c][r].must_destroy) AnnihilateBlock(didovi[c][r]);

  // 8. Blocks hit, and blocks of a breaker's colour, split into single cells.
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      if (!b.alive) continue;
      // A block that was only hit splits without effects; one of the breaker's colour splits with
      // them. This step also retires blocks whose last cell was cleared: their mask is empty, so
      // ShatterBlock marks them dead.
      const bool colour_hit = (b.color == BlockColor::RED && shatter_red) ||
                              (b.color == BlockColor::BLUE && shatter_blue);
      if (b.negated || colour_hit) ShatterBlock(b, colour_hit);
    }

  // 9.
  shatter_red = shatter_blue = false;
}

// A mask reaches one cell to each side of its anchor, so only nearby anchors can cover the cell:
// for (5, 3), columns 4 to 6 and rows 2 to 4.
void Grid::NegateCellShapes(int col, int row) {
  for (int i = col - 1; i <= col + 1; i++)
    for (int j = row - 1; j <= row + 1; j++)
      if (OnBoard(i, j) && didovi[i][j].alive) didovi[i][j].NegateShapeInCell(col, row);
}

void Block::NegateShapeInCell(int c, int r) {
  if (!OccupiesCell(c, r)) return;
  // Mask index 1 is the anchor itself. For a block at (4, 6), cell (5, 6) becomes mask cell (2,
  // 1).
  const int mc = c - col + 1, mr = r - row + 1;
  PlayDestroyEffect(mc, mr, false);
  grid->drop_destroy_didovi += 1;
  // With the bit gone, OccupiesCell fails for this cell from now on, so it cannot be counted
  // twice.
  shape[mc][mr] = false;
  negated = true;
  if (color == BlockColor::RED) grid->row_red_count += 1;
  else if (color == BlockColor::BLUE) grid->row_blue_count += 1;
  MaybeTriggerAbility();
}

void Block::MaybeTriggerAbility() {
  // A block is hit once per cleared cell; this latch keeps the second and later hits from firing
  // the ability again.
  if (triggered) return;
  triggered = true;
  QGame& g = *grid->game;
  switch (type) {
    case BlockType::GRAY: {
      grid->shatter_cols[col] = true;
      if (shape_type == ShapeType::_2x2) {
        // The square also covers the column to its right, so that one is swept too.
        if (col + 1 < Grid::COLS) grid->shatter_cols[col + 1] = true;
        const engine::Vec2 anchor = GetCenterPos();
        g.CreateMSP(MSPType::GRAY, {anchor.x + QGame::GRID_SZ, anchor.y}, GetColor(3), GetColor(4), -1);
        g.CreateMSP(MSPType::GRAY, anchor, GetColor(3), GetColor(4), -1);
        PlayDestroyEffectGray(1);
        PlayDestroyEffectGray(0);
        grid->AddSlowMotion(0.03f);
        g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.8f);
        g.camera->PlayShake(CameraShakeType::WIPER_EXPLOSION, 1.0f);
      } else {
        PlayDestroyEffectGray(0);
        grid->AddSlowMotion(0.01f);
        g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.6f);
        g.camera->PlayShake(CameraShakeType::WIPER_EXPLOSION, 0.7f);
        g.CreateMSP(MSPType::GRAY, GetCenterPos(), GetColor(3), GetColor(4), -1);
      }
      g.PlaySoundCooldown(SoundEffect::_shatterblockfulldestroy, 0.9f, -0.5f, 0.05f);
      g.PlayCue(SoundEffect::_shatterblockfulldestroy, 0.7f, -0.25f);
      // Also keeps the column sweep from splitting this block before step 7 removes it.
      must_destroy = true;
      break;
    }
    case BlockType::BREAKER:
      if (color == BlockColor::BLUE) grid->shatter_blue = true;
      else if (color == BlockColor::RED) grid->shatter_red = true;
      grid->AddSlowMotion(0.05f);
      g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.6f);
      g.camera->PlayShake(CameraShakeType::BOMB_EXPLOSION, 1.0f);
      g.PlaySoundCooldown(SoundEffect::_breakerblockdestroy, 0.7f, 0, 0.05f);
      g.PlaySoundCooldown(SoundEffect::_shatterblocksingledestroy, 0.9f, -0.5f, 0.05f);
      break;
    case BlockType::BUSTER:
      g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.9f);
      g.camera->PlayShake(CameraShakeType::BLOCK_DIE, 1.5f);
      g.CreateMSP(MSPType::BUSTER, GetCenterPos(), GetColor(3), GetColor(4), -1);
      PlayDestroyEffectBuster(0);
      PlayDestroyEffectBuster(1);
      // The three rows were marked in step 2; this only hands the tower itself to step 7.
      must_destroy = true;
      g.PlaySoundCooldown(SoundEffect::_destroythreerows, 0.9f, 0, 0.05f);
      g.PlayCue(SoundEffect::_destroythreerows, 0.5f, -0.5f);
      break;
    case BlockType::LOCKED:
      grid->MaybeAddBusterCount();
      grid->drop_destroy_didovi += 2;
      break;
    case BlockType::NORMAL:
    case BlockType::NUM:
      break;
  }
}

// Marks rows around the tower's anchor row, not around the cell that was hit. An anchor in row 5
// marks 4, 5 and 6; in row 0 it marks 0 and 1; in row 14 it marks 13 and 14.
void Grid::MaybeActivateBusters(int col, int row) {
  for (int i = col - 1; i <= col + 1; i++)
    for (int j = row - 1; j <= row + 1; j++) {
      if (!OnBoard(i, j)) continue;
      const Block& b = didovi[i][j];
      if (!b.alive || b.type != BlockType::BUSTER || !b.OccupiesCell(col, row)) continue;
      busted_rows[j] = true;
      if (j > 0) busted_rows[j - 1] = true;
      if (j <= 13) busted_rows[j + 1] = true;
    }
}

void Grid::MaybeBustRows(int r) {
  for (int c = 0; c < COLS; c++) MaybeActivateBusters(c, r);
}

// With difficulty 3 and sub_difficulty 10 the countdown reloads to 6, so the sixth call after that
// adds the next tower. A countdown that starts at 0 adds one on the first call.
void Grid::MaybeAddBusterCount() {
  buster_countdown -= 1;
  if (buster_countdown <= 0) {
    buster_countdown = game->difficulty + 2;
    if (game->sub_difficulty > 9) buster_countdown += 1;
    buster_count += 1;
  }
}

bool Grid::ShatterTouchingDidovi(int col, int row) {
  bool any = false;
  for (int i = col - 1; i <= col + 1; i++)
    for (int j = row - 1; j <= row + 1; j++) {
      if (!OnBoard(i, j)) continue;
      Block& b = didovi[i][j];
      // Single cells are skipped because they cannot split further, and reporting them would make
      // MaybeShatter play its effect for nothing.
      if (b.alive && b.OccupiesCell(col, row) && b.shape_type != ShapeType::_1x1 && !b.must_destroy) {
        ShatterBlock(b, true);
        any = true;
      }
    }
  return any;
}

void Grid::ShatterBlock(Block& b, bool effect) {
  // Must come before the mask changes; the cells are then put back one by one as pieces.
  b.RemoveShapeFromGrid();
  for (int i = 0; i < Block::MAX; i++)
    for (int j = 0; j < Block::MAX; j++) {
      // The centre is left for last: its slot is b itself, which is still the source for the other
      // copies.
      if (!b.shape[i][j] || (i == 1 && j == 1)) continue;
      const int c = b.col + i - 1, r = b.row + j - 1;
      if (!OnBoard(c, r)) continue;  // a mask never reaches past the board; stay inside if it does
      Block& piece = didovi[c][r];
      piece.Copy(b);
      // Pieces of a locked block become normal, which lets CanMoveLR accept them.
      if (piece.type == BlockType::LOCKED) {
        piece.type = BlockType::NORMAL;
        piece.CreateShatterLocked();
      }
      piece.CreateShape(ShapeType::_1x1);
      piece.AddShapeToGrid();
      if (effect) {
        piece.CreateShatterSimple();
        piece.play_shatter_anim = true;
        piece.landing_glow += 0.5f;
      }
    }
  // The centre cell was cleared, so nothing is left for this slot; the other pieces already live
  // in their own.
  if (!b.shape[1][1]) {
    b.alive = false;
    return;
  }
  b.CreateShape(ShapeType::_1x1);
  b.AddShapeToGrid();
  b.alive = true;
  if (b.type == BlockType::LOCKED) {
    b.type = BlockType::NORMAL;
    b.CreateShatterLocked();
    // Outside the loop, so one split counts at most once, however many pieces it makes.
    MaybeAddBusterCount();
  }
  if (effect) {
    b.CreateShatterSimple();
    b.play_shatter_anim = true;
    b.landing_glow += 0.5f;
  }
}

// Counts only the cells still in the mask. A gray square with two cells in a cleared row scored 2
// there and scores the other 2 here.
void Grid::AnnihilateBlock(Block& b) {
  for (int i = 0; i < Block::MAX; i++)
    for (int j = 0; j < Block::MAX; j++)
      if (b.shape[i][j]) {
        SetCell(b.col + i - 1, b.row + j - 1, CellState::EMPTY);
        b.shape[i][j] = false;
        b.PlayDestroyEffect(i, j, false);
        drop_destroy_didovi += 1;
      }
  b.must_destroy = false;
  b.alive = false;
}

// Looks under the anchor and, for a wide block, under the cell to its right: a square at (3, 5)
// tests (3, 4) and (4, 4). Both tests run even if the first one splits something.
bool Grid::ShatterBelowGray(Block& b) {
  bool split = false;
  if (b.shape[1][1]) split |= ShatterTouchingDidovi(b.col, b.row - 1);
  if (b.shape[2][1]) split |= ShatterTouchingDidovi(b.col + 1, b.row - 1);
  return split;
}

void Grid::MaybeShatter() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      if (b.alive && b.highlight && b.type == BlockType::GRAY && ShatterBelowGray(b)) PlayShatterDownEffect(b);
    }
}

void Grid::PlayShatterDownEffect(Block& b) {
  AddSlowMotion(0.01f);
  b.landing_glow += 1;
  b.CreateShatterEffectDown();
  // The fall starts again from rest after a split.
  fall_speed = 0;
  game->PlaySoundCooldown(SoundEffect::_shatterblocksingledestroy, 0.5f, 0.2f, 0.05f);
}

void Grid::ShatterLDidovi() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      if (!b.alive) continue;
      const ShapeType st = b.shape_type;
      const bool l_or_three = st == ShapeType::_L1_BL || st == ShapeType::_L2_BR || st == ShapeType::_L3_TL ||
                              st == ShapeType::_L4_TR || st == ShapeType::_3x1;
      // Squares survive below row 12; from row 12 up every shape is split, and a single cell is
      // rebuilt in place with the effect.
      if (l_or_three || b.row >= 12) ShatterBlock(b, true);
    }
}

}  // namespace didovi
