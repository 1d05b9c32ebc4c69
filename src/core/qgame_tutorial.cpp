// qgame_tutorial.cpp - the guided first game over five prepared boards.
//
// Each tutorial step is a board (core/tutorial_boards.cpp) with one marked
// block and a target cell: only the marked block may move (its can_move is
// its hint mark), the hand animation points from it to the target, and the
// gameplay flow slides it back when it is released elsewhere. A drop that
// clears something earns the "GOOD JOB!" banner and, a second later, the next
// board:
//
//   START -> CLEAR1 -> CLEAR2 -> COLOR_LINE -> DONE
//
// COLOR_LINE lets red pieces arrive (the hint button unlocks the block that
// can complete the line) until a row is cleared or three spawns have passed;
// then the counters are set for the real game and its first board is placed
// and stored as the game.
// The spawns of a colour-line step are counted from zero each time it begins.
#include "core/qgame.h"
#include "core/tutorial_boards.h"

namespace didovi {

void Grid::AddTutDidovi(int layout) {
  const TutorialBoard* board = GetTutorialBoard(layout);
  if (!board) return;
  QGame& g = *game;

  auto mark = [&] {
    if (!board->marked) return;
    Block& b = didovi[board->mark_col][board->mark_row];
    b.hint_block = true;
    b.landing_glow = 6;
    QGame::ORIG_COL = board->mark_col;
    QGame::HINT_COL = board->target_col;
    QGame::HINT_ROW = board->target_row;
    g.return_column = QGame::ORIG_COL;
  };
  auto place = [&] {
    for (int i = 0; i < board->count; i++) {
      const TutorialPiece& p = board->pieces[i];
      AddNewBlock(p.col, p.row, p.shape, p.color, p.type, false, p.top);
    }
  };
  auto box = [&] {
    if (QGame::SV_TUT_SHOW_TEXT > 0 && board->box[0])
      g.CreateTutPopup(board->box[0], board->box[1], board->box[2], -1);
  };

  g.tutorial_cycle = 0;
  switch (layout) {
    case 0:
      place();
      mark();
      g.AnalyticsEvent0("Tutorial_Start_LoadDidovi");
      UpdateMoveStatesTutorial();
      box();
      break;
    case 1:
    case 2:
      mark();
      place();
      box();
      UpdateMoveStatesTutorial();
      break;
    case 3:
      place();
      box();
      UpdateMoveStatesTutorial();
      g.can_use_hint = true;
      break;
    case 4:
      place();
      breaker_count = 0;
      UpdateMoveStatesTutorial();
      break;
    default:
      break;
  }
}

void Grid::CreateGoodJobBanner() {
  const int slot = game->ui_front->CreateUIElement(engine::Vec2(0, -207), 8000, UIElementType::AWESOME_POPUP,
                                                   "GOOD JOB!", "", 2);
  if (slot >= 0) game->ui_front->ui_element[slot].rotation = 1;
}

void Grid::TutorialSpawnSwitch() {
  QGame& g = *game;
  const bool cleared = total_didovi_destroyed >= 1;
  switch (g.tutorial_state) {
    case TutorialState::START:
    case TutorialState::CLEAR1:
    case TutorialState::CLEAR2:
    case TutorialState::HINT1:
      if (cleared) {
        state_timer = 1.0f;
        state = GridState::TUTORIAL_SWITCH;
        total_didovi_destroyed = 0;
        CreateGoodJobBanner();
      } else {
        state_timer = 0.1f;
        state = GridState::READY;
      }
      break;
    case TutorialState::COLOR_LINE:
      color_line_attempts += 1;
      if (color_line_attempts >= 3) {
        state = GridState::TUTORIAL_SWITCH;
        if (cleared) CreateGoodJobBanner();
      } else if (cleared) {
        state = GridState::TUTORIAL_SWITCH;
        CreateGoodJobBanner();
      } else {
        state_timer = 0.1f;
        state = GridState::READY;
      }
      break;
    default:
      state_timer = 0.1f;
      state = GridState::READY;
      break;
  }
}

void Grid::TutorialSwitchStep() {
  QGame& g = *game;
  switch (g.tutorial_state) {
    case TutorialState::START:
      g.tutorial_state = TutorialState::CLEAR1;
      AddTutDidovi(1);
      g.AnalyticsEvent0("Tutorial_StepComplete_0");
      break;
    case TutorialState::CLEAR1:
      g.tutorial_state = TutorialState::CLEAR2;
      AddTutDidovi(2);
      g.AnalyticsEvent0("Tutorial_StepComplete_1");
      break;
    case TutorialState::CLEAR2:
      g.tutorial_state = TutorialState::COLOR_LINE;
      color_line_attempts = 0;
      AddTutDidovi(3);
      g.AnalyticsEvent0("Tutorial_StepComplete_2");
      break;
    case TutorialState::HINT1:
      g.tutorial_state = TutorialState::COLOR_LINE;
      color_line_attempts = 0;
      break;
    case TutorialState::COLOR_LINE:
      g.AnalyticsEvent0("Tutorial_Complete");
      g.tutorial_state = TutorialState::DONE;
      if (QGame::SV_TUT_SHOW_TEXT >= 1)
        g.CreateTutPopup("THE MORE YOU CLEAR", "THE BIGGER THE MULTIPLIERS!", "LET'S GO!", 10);
      else
        g.CreateTutPopup("READY TO PLAY FOR REAL?", "ANY SOLID BLOCK CAN BE MOVED", "LET'S GO!", 10);
      buster_countdown = 2;
      buster_count = 0;
      locked_row_countdown = GetLockedRowCount();
      locked_count = 0;
      ResetGrayCount();
      total_didovi_destroyed = 0;
      drop_destroy_streak = 0;
      g.game_score = 0;
      AddTutDidovi(4);
      g.undo_used = true;  // the first real spawn takes no undo point
      break;
    default:
      break;
  }
  UpdateCellStates(false);
  g.tutorial_cycle = 0;
  state = GridState::READY;
  // The real game begins on this board: it is the stored game from now on,
  // not the tutorial's last board with the tutorial's points.
  if (g.tutorial_state == TutorialState::DONE) {
    g.SaveGridSaveData(g.CurrentGameSave());
    g.grid_save_undo.is_valid = false;
  }
}

}  // namespace didovi
