// grid.h - the board: 8 columns by 15 rows, its blocks and its step.
//
// `didovi[c][r]` holds the block anchored at cell (c, r); `cells` is the live
// occupancy and `prev_cells` the snapshot that falls and sideways moves test
// against, refreshed once per board step (UpdatePrevCells). Between steps
// `cells` marks exactly the cells of the alive blocks' masks.
//
// The board steps once per frame (UpdateGrid) through its states:
//   READY -> (release) FALLING -> DESTROY -> DESTROY_ANIM -> FALLING ... -> SPAWN -> READY
// Falling moves every block at most one row per sweep. DESTROY clears full rows
// and fires the special blocks (gray blocks split their columns, breakers split
// their colour, towers clear their three rows, locked blocks count down to the
// next tower). SPAWN scores the whole drop, advances streak, level, multiplier
// and difficulty, and places new pieces in rows 13 and 14; a blocked top row
// at that moment ends the game.
//
// Every cell index is checked: whatever the board holds, no operation reads or
// writes outside the 8 x 15 arrays.
#pragma once
#include "core/block.h"

namespace didovi {

class QGame;

enum class GridState : int {
  WAITING_FOR_AD = 0, READY = 1, FALLING = 2, DESTROY = 3, DESTROY_ANIM = 4,
  SPAWN = 5, TUTORIAL_SWITCH = 6, GAMEOVER = 7, NUM = 8
};

class Grid {
 public:
  static constexpr int COLS = 8;
  static constexpr int ROWS = 15;
  static constexpr float DA_SPD = 0.03333f;
  static bool ALLOW_EFFECTS;

  Block didovi[COLS][ROWS];
  CellState cells[COLS][ROWS];
  CellState prev_cells[COLS][ROWS];
  QGame* game = nullptr;
  GridState state = GridState::SPAWN;
  float state_timer = 0;
  BlockColor breaker_colors[5] = {};
  int breaker_count = 0;
  int buster_count = 0;
  int buster_countdown = 0;
  int locked_count = 0;
  int locked_row_countdown = 0;
  int gray_count = -1;
  int prev_drop_idx = -1;
  int total_didovi_destroyed = 0;
  int drop_destroy_streak = 0;
  int three_count_max = 1;
  int one_count_max = 1;
  int drop_count = 0;
  int row_destroy_count = 0;
  int drop_destroy_didovi = 0;
  int drop_destroy_rows = 0;
  int highest_row = 0;
  int color_line_attempts = 0;
  float fall_speed = 0;
  float fall_amt = 0;
  int danger_count = 0;
  int next_destroy_anim_row = 0;
  int game_over_destroy_row = 0;
  int row_blue_count = 0;
  int row_red_count = 0;
  bool shatter_red = false;
  bool shatter_blue = false;
  bool busted_rows[ROWS] = {};
  bool full_rows[ROWS] = {};
  bool shatter_cols[COLS] = {};
  float split_block = 0.05f;
  int buster_col_order[COLS] = {0, 7, 6, 1, 2, 5, 4, 3};

  explicit Grid(QGame* g);
  // A bare board: every slot dead, made without drawing a new game's
  // counters (InitGrid does those).
  struct WorkingCopy {};
  Grid(QGame* g, WorkingCopy);
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  static bool OnBoard(int c, int r) { return c >= 0 && c < COLS && r >= 0 && r < ROWS; }

  // ==== Board model (grid.cpp) ====
  void InitGrid();
  void UpdatePrevCells();
  void UpdateCellStates(bool update_prev);
  bool IsRowFull(int r) const;
  bool IsTopRowClear() const;
  bool SpaceEmpty(int col, int row) const;
  engine::Vec2 GetPosFromCell(int col, int row) const;
  void FadeAwayGrid();
  void SetCell(int c, int r, CellState s);  // ignores cells outside the board
  int CountAlive() const;  // alive slots

  // ==== Board step (grid_step.cpp) ====
  void UpdateGrid();
  void MaybeDropBlock(Block& b);
  bool CanDrop(const Block& b);
  void UpdateDestroyAnim();
  void SpawnStep();
  int CalculateScore(int blocks, int rows) const;
  void CalculateSubDifficulty(bool can_show_popup);
  void GameOverAnim(float anim_amt);
  void UndoAnim(float anim_amt);
  void DestroyAllDidovi();
  void LoadFinalizeEffects(bool undo);

  // ==== Row clearing and special blocks (grid_clear.cpp) ====
  void DestroyFullRows();
  void NegateCellShapes(int col, int row);
  void MaybeActivateBusters(int col, int row);
  void MaybeBustRows(int r);
  void MaybeAddBusterCount();
  bool ShatterTouchingDidovi(int col, int row);
  void ShatterBlock(Block& b, bool effect);
  void AnnihilateBlock(Block& b);
  void MaybeShatter();
  bool ShatterBelowGray(Block& b);
  void PlayShatterDownEffect(Block& b);
  void ShatterLDidovi();
  void PlayRowDestroyEffect(int r, BlockColor bc);
  void AddSlowMotion(float seconds);

  // ==== Spawning (grid_spawn.cpp) ====
  void CreateNewDidovi(int difficulty);
  void AddRandomDidovItraight(bool disable_line2);
  void AddRandomBlockL();
  bool AddGrayBlockMaybe();
  void ResetGrayCount();
  int NewGrayCount() const;  // one draw: a new gray countdown
  void ReduceGrayCount();
  bool AddDestroyerMaybe();
  bool AddBusterMaybe();
  void MaybeAddExtraBlock();
  void AddBlockToTop(ShapeType st, BlockColor bc, BlockType bt, bool disable_line2);
  void AddNewBlock(int col, int row, ShapeType st, BlockColor bc, BlockType bt, bool effect, bool just_spawned);
  bool ShapeWillFit(ShapeType st, int col, int row) const;
  // Anchors in rows 13 and 14 where the shape can be placed now; fills the
  // arrays (room for 16) when given. Returns the count.
  int CollectTopCandidates(ShapeType st, bool disable_line2, int* cand_col, int* cand_row) const;
  bool ThreeSpacesInRow(int col, int row) const;
  void AddInitialDidovi();
  int GetLockedRowCount() const;  // one draw

  // ==== Moving blocks (grid_move.cpp) ====
  bool CanMoveLR(const Block& b, int dir) const;
  bool CanBlockMove(const Block& b) const;
  bool MaybeMoveBlock(Block& b, int dir);
  bool MoveHighlighted(int dir);
  void UpdateMoveStates();
  void UpdateMoveStatesTutorial();
  void HighlightBlockAtCell(int col, int row);
  void HighlightCloseBlockAtCell(int col, int row);
  bool CellHasValidTarget(int col, int row) const;
  void ClearHighlight(bool play_effect);
  bool BlockAtCellIsLocked(int col, int row);
  int GetHighlightedBlockRow() const;

  // ==== Hint search and danger (qgame_hints.cpp) ====
  bool FindHintBlock(bool highlight_block);
  bool CanClearLine(Block& b);
  bool CloneGridAndTest(Block& b, int move);
  void CopyData(const Grid& src);
  bool MaybeMoveBlockMulti(Block& b, int move);
  void DropAll();
  bool AreYouInDanger() const;
  void UpdateDropAndDanger();
  void AddDangerFlashing();
  void AddRandomFlashing();  // nothing calls it

  // ==== Tutorial boards (qgame_tutorial.cpp, tutorial_boards.cpp) ====
  void AddTutDidovi(int layout);
  void TutorialSpawnSwitch();   // the tutorial's choice of next state at SPAWN
  void TutorialSwitchStep();    // the TUTORIAL_SWITCH state's step
  void CreateGoodJobBanner();
};

}  // namespace didovi
