// grid_tutorial.cpp - the tutorial's fixed boards and its step switching.
//
// The first game is a guided tutorial over five fixed layouts. In each step
// only the marked block can be taken; clearing a row moves on to the next
// layout. Pieces called top pieces wait at the top like a spawn.
#include <iterator>

#include "core/qgame.h"
#include "engine/log.h"

namespace didovi {

namespace {

// One piece of a fixed layout, with the anchor position and looks that AddNewBlock takes.
struct TutPiece {
  int col, row;
  ShapeType st;
  BlockColor bc;
  BlockType bt;
  bool top;  // waits at the top (just_spawned)
};

constexpr BlockColor R = BlockColor::RED;
constexpr BlockColor B = BlockColor::BLUE;
constexpr BlockType N = BlockType::NORMAL;

// The only layout with a settled stack: eleven pieces on the board and four waiting at the top.
constexpr TutPiece kLayout0[] = {
    {1, 0, ShapeType::_3x1, R, N, false}, {3, 0, ShapeType::_2x1, R, N, false},
    {7, 0, ShapeType::_L3_TL, B, N, false}, {1, 1, ShapeType::_3x1, R, N, false},
    {4, 1, ShapeType::_3x1, B, N, false}, {7, 2, ShapeType::_1x2, R, N, false},
    {0, 2, ShapeType::_1x2, R, N, false}, {1, 2, ShapeType::_2x1, B, N, false},
    {2, 3, ShapeType::_3x1, B, N, false}, {4, 2, ShapeType::_1x2, R, N, false},
    {7, 4, ShapeType::_1x1, R, N, false}, {1, 14, ShapeType::_2x1, R, N, true},
    {6, 14, ShapeType::_1x1, R, N, true}, {7, 14, ShapeType::_1x1, B, BlockType::BREAKER, true},
    {3, 14, ShapeType::_2x1, B, N, true},
};
// This and the later layouts hold top pieces alone. They join whatever the step before left on the
// board, so a change to one layout can upset the positions used by the next.
constexpr TutPiece kLayout1[] = {
    {0, 14, ShapeType::_2x1, R, N, true}, {6, 14, ShapeType::_3x1, B, N, true},
    {6, 13, ShapeType::_2x1, R, N, true},
};
constexpr TutPiece kLayout2[] = {
    {0, 13, ShapeType::_L4_TR, R, N, true}, {4, 14, ShapeType::_3x1, R, N, true},
    {7, 14, ShapeType::_1x1, B, N, true},
};
constexpr TutPiece kLayout3[] = {
    {1, 13, ShapeType::_1x2, B, N, true}, {2, 13, ShapeType::_2x1, R, N, true},
    {4, 14, ShapeType::_3x1, B, N, true}, {6, 14, ShapeType::_2x1, B, N, true},
};
constexpr TutPiece kLayout4[] = {
    {0, 14, ShapeType::_2x1, B, N, true}, {5, 13, ShapeType::_1x1, R, BlockType::BREAKER, true},
    {4, 14, ShapeType::_3x1, B, N, true}, {7, 14, ShapeType::_L1_BL, R, N, true},
};

}  // namespace

// Places one layout and sets up its step. UpdateMoveStatesTutorial comes after the marking in
// every layout that marks a block, so it sees the new hint_block.
void Grid::AddTutDidovi(int layout) {
  QGame& g = *game;
  auto place = [this](const TutPiece* pieces, int n) {
    for (int i = 0; i < n; i++) {
      const TutPiece& p = pieces[i];
      // With the effect off, AddNewBlock takes just_spawned straight from the piece's top flag.
      AddNewBlock(p.col, p.row, p.st, p.bc, p.bt, false, p.top);
    }
  };
  // The marked block and the cell it must be moved to.
  auto mark = [this](int col, int row, int target_col, int target_row) {
    didovi[col][row].hint_block = true;
    QGame::ORIG_COL = col;
    QGame::HINT_COL = target_col;
    QGame::HINT_ROW = target_row;
  };
  const bool text = QGame::SV_TUT_SHOW_TEXT > 0;
  switch (layout) {
    case 0:
      place(kLayout0, std::size(kLayout0));
      // The marked block belongs to this layout, and AddNewBlock clears hint_block, so marking
      // must follow placing.
      mark(4, 2, 6, 2);
      g.AnalyticsEvent0("Tutorial_Start_LoadDidovi");
      UpdateMoveStatesTutorial();
      if (text) g.CreateTutPopup("", "COMPLETE A LINE BY SLIDING", "DIDOVI LEFT OR RIGHT", -1);
      break;
    case 1:
      // Here the marked block is already on the board from the step before, and the new pieces go
      // into rows 13 and 14, so marking first is fine.
      mark(2, 2, 4, 2);
      place(kLayout1, std::size(kLayout1));
      if (text) g.CreateTutPopup("", "YOU CAN MOVE SOLID DIDOVI", "COLOR DOESN'T MATTER", -1);
      UpdateMoveStatesTutorial();
      break;
    case 2:
      mark(7, 3, 5, 3);
      place(kLayout2, std::size(kLayout2));
      if (text) g.CreateTutPopup("SOME DIDOVI HAVE POWERS", "WHEN CLEARED - THIS ONE ", "SEPARATES ALL THE RED DIDOVI", -1);
      UpdateMoveStatesTutorial();
      break;
    case 3:
      place(kLayout3, std::size(kLayout3));
      if (text) g.CreateTutPopup("IF YOU GET STUCK", "A HINT CAN SHOW YOU", "HOW TO COMPLETE A LINE", -1);
      UpdateMoveStatesTutorial();
      // No block is marked in this step; the player is given the hint instead.
      g.can_use_hint = true;
      break;
    case 4:
      place(kLayout4, std::size(kLayout4));
      // Drops breakers owed from the tutorial rows, since this layout brings its own.
      breaker_count = 0;
      UpdateMoveStatesTutorial();
      break;
    default:
      break;
  }
}

void Grid::CreateGoodJobBanner() {
  const int slot = game->ui_front->CreateUIElement({0, -207}, 8000, UIElementType::AWESOME_POPUP, "GOOD JOB!", "", 2);
  // A negative slot means no element was created, so there is nothing to rotate.
  if (slot >= 0) game->ui_front->ui_element[slot].rotation = 1;
}

// Called by SpawnStep after scoring. Decides whether the step is done and a layout switch follows,
// or the player gets another move.
void Grid::TutorialSpawnSwitch() {
  QGame& g = *game;
  const TutorialState t = g.tutorial_state;
  if (t <= TutorialState::HINT1 && total_didovi_destroyed >= 1) {
    state_timer = 1.0f;
    state = GridState::TUTORIAL_SWITCH;
    // Starts the next step's count from zero; otherwise this clear would complete that step as
    // well.
    total_didovi_destroyed = 0;
    CreateGoodJobBanner();
  } else if (t == TutorialState::COLOR_LINE) {
    color_line_attempts += 1;
    const bool cleared = total_didovi_destroyed >= 1;
    // The third attempt ends the step even without a clear, so a player cannot get stuck here. The
    // timer has already run out, so the switch happens on the next frame.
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
  } else {
    // Nothing was cleared, so the same step goes on with the board as it is.
    state_timer = 0.1f;
    state = GridState::READY;
  }
}

// Moves the tutorial one step on and brings in the matching layout: START leads to layout 1,
// CLEAR1 to 2, CLEAR2 to 3 and COLOR_LINE to 4. HINT1 moves on without a new layout.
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
      AddTutDidovi(3);
      g.AnalyticsEvent0("Tutorial_StepComplete_2");
      break;
    case TutorialState::HINT1:
      g.tutorial_state = TutorialState::COLOR_LINE;
      break;
    case TutorialState::COLOR_LINE:
      g.AnalyticsEvent0("Tutorial_Complete");
      g.tutorial_state = TutorialState::DONE;
      if (QGame::SV_TUT_SHOW_TEXT >= 1)
        g.CreateTutPopup("THE MORE YOU CLEAR", "THE BIGGER THE MULTIPLIERS!", "LET'S GO!", 10);
      else
        g.CreateTutPopup("READY TO PLAY FOR REAL?", "ANY SOLID BLOCK CAN BE MOVED", "LET'S GO!", 10);
      // The real game starts here on the tutorial's board. Score, streak and countdowns are set
      // anew because SpawnStep also counted during the tutorial.
      buster_countdown = 2;
      buster_count = 0;
      locked_row_countdown = GetLockedRowCount();
      locked_count = 0;
      ResetGrayCount();
      total_didovi_destroyed = 0;
      drop_destroy_streak = 0;
      g.game_score = 0;
      AddTutDidovi(4);
      // Makes the next SpawnStep skip its copy into the undo snapshot, so the first real move
      // cannot be undone back into the tutorial.
      g.undo_used = true;
      break;
    default:
      break;
  }
  // The new layout has changed the board, so the cell states are refreshed before play resumes.
  UpdateCellStates(false);
  g.tutorial_cycle = 0;
  state = GridState::READY;
}

}  // namespace didovi
