// grid_spawn.cpp - new pieces at the top of the board, and a new board.
//
// Each spawn draws a pattern for the difficulty (never the same easy pattern
// twice in a row), places straights and L pieces at random free positions in
// rows 13 and 14, and adds what is owed: a gray block on its countdown, locked
// straights owed by cleared rows, a breaker owed by a single-colour row (or
// else a tower owed by cleared locked blocks), and an extra piece while the
// stack is low. "Random integer a to b" includes both ends.
#include <string>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/random.h"

namespace didovi {

namespace {
// Random::Range leaves out its upper end, so one is added: RandomInt(0, 4) gives one of five
// values.
int RandomInt(int lo, int hi_inclusive) { return engine::Random::Range(lo, hi_inclusive + 1); }
float RandomValue() { return engine::Random::Value(); }
BlockColor RandomColor() { return engine::Random::Range(0, 2) == 0 ? BlockColor::BLUE : BlockColor::RED; }
bool IsStraightLying(ShapeType st) {
  return st == ShapeType::_1x1 || st == ShapeType::_2x1 || st == ShapeType::_3x1;
}
}  // namespace

// Draws a pattern, places its pieces, then settles an owed breaker or buster and tries an extra
// piece. Both limits are reset first because AddRandomDidovItraight uses them up while placing.
void Grid::CreateNewDidovi(int difficulty) {
  QGame& g = *game;
  three_count_max = 1;
  one_count_max = 1;

  int a = 0;
  if (difficulty == 0) {
    a = RandomInt(0, 4);
    // A repeat of pattern 0 or 1 is drawn once more and that result stands, so after a 0 the
    // chance of another 0 is 1 in 25 instead of 1 in 5.
    if (a == prev_drop_idx && (a == 0 || a == 1)) a = RandomInt(0, 4);
  } else if (difficulty == 1) {
    a = RandomInt(0, 5);
    if (a == prev_drop_idx && (a == 4 || a == 5)) a = RandomInt(0, 5);
  } else {
    a = RandomInt(0, 3);
    if (a == prev_drop_idx && a == 0) {
      const int roll = RandomInt(0, 10);
      // A repeated pattern 0 is kept when sub_difficulty beats a roll of 0 to 10. At 0 it is
      // redrawn every time, at 10 it is kept for ten of the eleven rolls.
      if (!(g.sub_difficulty > roll)) a = RandomInt(0, 3);
    }
  }
  prev_drop_idx = a;

  // Returning here leaves the gray countdown, the owed pieces and the extra block out of this
  // tutorial step.
  if (difficulty == 0 && g.tutorial_state == TutorialState::COLOR_LINE) {
    AddRandomDidovItraight(true);
    AddRandomDidovItraight(true);
    return;
  }
  // The countdown stops at 0, which means a gray block is due. A negative count stays negative,
  // and AddGrayBlockMaybe tests for exactly 0, so it then places nothing.
  if (gray_count >= 1) gray_count -= 1;

  auto straight = [this] { AddRandomDidovItraight(true); };
  auto ell = [this] { AddRandomBlockL(); };
  // "gray or X": a gray block when one can be placed now, else X.
  auto gray_or = [this](auto&& otherwise) {
    // The count restarts once a gray block is placed. Without room it stays at 0, so the next
    // pattern with a gray option tries again.
    if (AddGrayBlockMaybe()) ResetGrayCount();
    else otherwise();
  };
  // Affects the pieces placed after the call, so its position in a case matters: in the last
  // branch, pattern 1 may draw a 3x1 for its first straight but not for its second.
  auto no_three = [this] { three_count_max = 0; };

  if (difficulty == 0) {
    switch (a) {
      case 0:
      case 1:
        if (highest_row >= 10) straight(); else ell();
        straight();
        break;
      case 2:
        gray_or([&] { if (g.easy_mode || highest_row >= 12) straight(); else ell(); });
        no_three();
        straight();
        break;
      default:
        straight();
        straight();
        break;
    }
  } else if (difficulty == 1) {
    switch (a) {
      case 0:
      case 1: gray_or(ell); straight(); break;
      case 2:
      case 3: straight(); straight(); straight(); break;
      case 4:
        ell();
        if (highest_row >= 13) straight(); else ell();
        break;
      default:
        no_three();
        ell();
        straight();
        if (highest_row <= 12) straight();
        break;
    }
  } else {
    switch (a) {
      case 0: no_three(); ell(); ell(); straight(); break;
      case 1: ell(); straight(); no_three(); straight(); break;
      case 2: gray_or(straight); straight(); straight(); break;
      default: no_three(); gray_or(straight); ell(); straight(); break;
    }
  }

  // Runs after the pattern because AddBusterMaybe converts a 1x2 already waiting at the top. An
  // owed breaker comes first and puts the buster off to a later spawn.
  if (!AddDestroyerMaybe()) AddBusterMaybe();
  MaybeAddExtraBlock();
}

void Grid::AddRandomDidovItraight(bool disable_line2) {
  QGame& g = *game;
  // Of the seven draws, 0, 1 and 6 give a 2x1, two give a 1x2 and two give a 3x1.
  const int a = RandomInt(0, 6);
  ShapeType st = ShapeType::_2x1;
  if (a == 2 || a == 3) st = ShapeType::_1x2;
  else if (a == 4 || a == 5) st = ShapeType::_3x1;

  bool locked = false;
  // A 2x1 takes an owed lock at once. A 3x1 can take it while three_count_max is above 0, since
  // otherwise its shape is swapped below. It then does so at difficulty 2, half the time at 1 and
  // not at 0.
  if (st == ShapeType::_2x1 && locked_count > 0) {
    locked = true;
  } else if (st == ShapeType::_3x1 && three_count_max > 0 && locked_count > 0) {
    if (g.difficulty >= 2) {
      locked = true;
    } else if (g.difficulty == 1) {
      const float v = RandomValue();
      locked = v > 0.5f;
    }
  }
  if (locked) locked_count -= 1;

  if (st == ShapeType::_3x1) {
    if (three_count_max <= 0) {
      // Past the limit, one 3x1 turns into a 1x1. Further ones become a 1x2 or a 2x1 with equal
      // odds.
      if (one_count_max > 0) {
        st = ShapeType::_1x1;
        one_count_max -= 1;
      } else {
        const float v = RandomValue();
        st = v > 0.5f ? ShapeType::_1x2 : ShapeType::_2x1;
      }
    } else {
      three_count_max -= 1;
    }
  }

  BlockColor bc = RandomColor();
  if (g.tutorial_state == TutorialState::COLOR_LINE) bc = BlockColor::RED;

  AddBlockToTop(st, bc, locked ? BlockType::LOCKED : BlockType::NORMAL, disable_line2);
  if (locked) g.CreateTutPopup2(TutType::LOCKED);
}

void Grid::AddRandomBlockL() {
  QGame& g = *game;
  const int which = RandomInt(0, 3);
  // Relies on the four L shapes following one another in ShapeType, starting at _L1_BL.
  const ShapeType st = static_cast<ShapeType>(static_cast<int>(ShapeType::_L1_BL) + which);
  BlockColor bc = RandomColor();
  if (g.tutorial_state == TutorialState::COLOR_LINE) bc = BlockColor::RED;
  const float v = RandomValue();

  // split_block is the chance that a single and a two-cell piece of the same colour arrive instead
  // of an L. A split sets it back to 0.05.
  if (v < split_block) {
    split_block = 0.05f;
    AddBlockToTop(ShapeType::_1x1, bc, BlockType::NORMAL, true);
    const float w = RandomValue();
    AddBlockToTop(w < 0.4f ? ShapeType::_1x2 : ShapeType::_2x1, bc, BlockType::NORMAL, true);
    return;
  }
  // The chance grows with each L placed on a high stack. At difficulty 0 it needs highest_row
  // above 4 and goes 0.05, 0.09, 0.162; at difficulty 2 it needs more than 8 and grows by 1.5.
  if (highest_row > 2 * g.difficulty + 4) split_block *= 1.8f - 0.15f * g.difficulty;
  else split_block = 0.05f;
  AddBlockToTop(st, bc, BlockType::NORMAL, true);
}

bool Grid::AddGrayBlockMaybe() {
  if (gray_count != 0) return false;
  // Only a gray block that finds room counts: without room it stays owed and
  // the caller places its other piece.
  if (CollectTopCandidates(ShapeType::_2x2, true, nullptr, nullptr) == 0) return false;
  AddBlockToTop(ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY, true);
  game->CreateTutPopup2(TutType::GRAY);
  return true;
}

// With sub_difficulty 0 the wait is 20 to 25 spawns, with 10 it is 20 to 35.
int Grid::NewGrayCount() const { return RandomInt(20, game->sub_difficulty + 25); }

void Grid::ResetGrayCount() { gray_count = NewGrayCount(); }

void Grid::ReduceGrayCount() {
  if (gray_count >= 1) gray_count -= 1;
}

bool Grid::AddDestroyerMaybe() {
  if (breaker_count < 1) return false;
  AddBlockToTop(ShapeType::_1x1, breaker_colors[0], BlockType::BREAKER, true);
  breaker_count -= 1;
  // breaker_colors is a queue: slot 0 was just used and the rest move up. Slot 4 keeps its old
  // value, so breaker_count alone tells how many entries are valid.
  for (int i = 0; i < 4; i++) breaker_colors[i] = breaker_colors[i + 1];
  return true;
}

bool Grid::AddBusterMaybe() {
  if (buster_count < 1) return false;
  for (int col : buster_col_order) {
    Block& b = didovi[col][13];
    // A 1x2 anchored in row 13 already reaches the top row, so the third cell of the tower has to
    // come from row 12. If no column qualifies, the buster stays owed.
    if (b.alive && b.shape_type == ShapeType::_1x2 && cells[col][12] == CellState::EMPTY) {
      b.ChangeToBuster();
      game->CreateTutPopup2(TutType::BUSTER);
      buster_count -= 1;
      return true;
    }
  }
  return false;
}

void Block::ChangeToBuster() {
  if (shape_type != ShapeType::_1x2) return;
  grid->game->PlayCue(SoundEffect::_tripleblockappears, 0.8f, 0);
  // The old shape leaves the grid before CreateShape replaces it, and the new one is entered
  // afterwards, so that cells keep matching the block.
  RemoveShapeFromGrid();
  CreateShape(ShapeType::_1x3);
  AddShapeToGrid();
  type = BlockType::BUSTER;
}

void Grid::MaybeAddExtraBlock() {
  QGame& g = *game;
  if (g.tutorial_state < TutorialState::DONE) return;
  // At difficulty 0 a stack height of 1 gives a 40% chance and 2 gives 30%; at difficulty 1 a
  // height of 2 gives 50% and 3 gives 40%.
  const int h = highest_row, s = g.sub_difficulty;
  if (g.difficulty == 0) {
    if (h <= 0) {
      AddRandomDidovItraight(false);
    } else if (h == 1 || h == 2) {
      const float v = RandomValue();
      if (v > 0.1f * h + 0.5f) AddRandomDidovItraight(false);
    }
  } else if (g.difficulty == 1) {
    if (h < 2) {
      AddRandomDidovItraight(false);
    } else if (h == 2 || h == 3) {
      const float v = RandomValue();
      if (v > 0.1f * h + 0.3f) AddRandomDidovItraight(false);
    }
  } else if (g.difficulty == 2) {
    // With s = 0, heights below 3 get the extra piece for certain, 3 and 4 by chance, 5 and up not
    // at all. With s = 10 those bounds move to 8 and 10.
    if (h >= s / 2 + 3) {
      if (h >= (s + 1) / 2 + 5) return;
      const float v = RandomValue();
      if (!(v > 0.1f * h + 0.2f - 0.05f * s)) return;
    }
    const int roll = RandomInt(0, 14);
    // Sets the 3x1 limit anew for the extra piece. With s = 10 and h = 8, rolls 0 to 11 of 0 to 14
    // allow one.
    three_count_max = (roll - h / 4 < s) ? 1 : 0;
    AddRandomDidovItraight(false);
  }
}

bool Grid::ShapeWillFit(ShapeType st, int col, int row) const {
  // The L shapes reaching down arrive with their anchor in the top row only.
  if ((st == ShapeType::_L1_BL || st == ShapeType::_L2_BR) && row != ROWS - 1) return false;
  const ShapeInfo& info = GetShapeInfo(st);
  for (int i = 0; i < info.count; i++)
    if (!SpaceEmpty(col + info.cells[i][0], row + info.cells[i][1])) return false;
  return true;
}

bool Grid::ThreeSpacesInRow(int col, int row) const {
  for (int c = col - 1; c <= col + 1; c++)
    if (c >= 0 && c < COLS - 1 && !SpaceEmpty(c, row)) return false;
  return true;
}

// Returns the number of free anchors. The arrays may both be null to count only; otherwise each
// needs 2 * COLS entries, one per column in both rows.
int Grid::CollectTopCandidates(ShapeType st, bool disable_line2, int* cand_col, int* cand_row) const {
  int n = 0;
  const bool skip_13 = disable_line2 && IsStraightLying(st);
  for (int c = 0; c < COLS; c++)
    for (int r = 13; r <= 14; r++) {
      if (r == 13 && skip_13) continue;
      // A live slot is never taken, even by a shape that fits around it.
      if (!ShapeWillFit(st, c, r) || didovi[c][r].alive) continue;
      if (cand_col) {
        cand_col[n] = c;
        cand_row[n] = r;
      }
      n++;
    }
  return n;
}

void Grid::AddBlockToTop(ShapeType st, BlockColor bc, BlockType bt, bool disable_line2) {
  int cand_col[2 * COLS], cand_row[2 * COLS];
  const int n = CollectTopCandidates(st, disable_line2, cand_col, cand_row);
  if (n > 0) {
    const int pick = engine::Random::Range(0, n);
    AddNewBlock(cand_col[pick], cand_row[pick], st, bc, bt, true, false);
    return;
  }
  // Without room, larger shapes fall back to a random straight with its own colour and type. The
  // recursion ends when a piece fits or when a 1x1 or 2x1 finds no place.
  if (st != ShapeType::_1x1 && st != ShapeType::_2x1) {
    one_count_max = 1;
    AddRandomDidovItraight(true);
  }
}

void Grid::AddNewBlock(int col, int row, ShapeType st, BlockColor bc, BlockType bt, bool effect, bool just_spawned) {
  if (!OnBoard(col, row)) return;
  Block& b = didovi[col][row];
  b.alive = true;
  b.CreateShape(st);
  b.type = bt;
  b.color = bc;
  b.triggered = b.must_destroy = b.dropping = b.can_move = b.hint_block = false;
  b.landing_glow = 1.5f;
  b.create_fade = 0;
  b.outline_boost = 0;
  b.AddShapeToGrid();
  // The just_spawned argument counts only when no create effect plays; otherwise CAN_MOVE_TOP
  // decides.
  if (effect && !game->no_particles_effects) {
    b.PlayCreateEffect();
    b.just_spawned = !QGame::CAN_MOVE_TOP;
  } else {
    b.just_spawned = just_spawned;
  }
}

void Grid::AddInitialDidovi() {
  QGame& g = *game;
  UpdateCellStates(false);
  UpdatePrevCells();
  if (g.tutorial_state == TutorialState::START && !g.speed_mode) {
    AddTutDidovi(0);
  } else {
    for (int i = 0; i < 3; i++) {
      CreateNewDidovi(0);
      // Dropping after each spawn clears the top rows for the next one.
      DropAll();
    }
  }
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      if (!b.alive) continue;
      // Higher rows start with a lower fade and a stronger glow: row 0 gets 0 and 15, row 5 gets
      // -1 and 65.
      b.create_fade = -0.2f * r;
      b.landing_glow = 2.0f * r * r + 15;
    }
  UpdateCellStates(false);
}

int Grid::GetLockedRowCount() const {
  const QGame& g = *game;
  if (g.difficulty == 1) return RandomInt(12, 15);
  if (g.difficulty == 2) return g.sub_difficulty < 10 ? RandomInt(9, 11) : RandomInt(8, 10);
  return RandomInt(15, 19);
}

}  // namespace didovi
