// The guided first game: touches on the marked blocks from START to DONE, the
// slide back of a block released elsewhere, and the colour-line step.
#include <gtest/gtest.h>

#include "support/flow_fixture.h"

using namespace didovi;
using namespace didovi::test;

namespace {

struct TutorialRun : FlowTest {
  void SetUp() override { StartAt(TutorialState::START); }

  // Slides the marked block onto its target and waits for the next step's board.
  void SolveStep(TutorialState next) {
    const int from = QGame::ORIG_COL, row = QGame::HINT_ROW, to = QGame::HINT_COL;
    ASSERT_GE(from, 0);
    ASSERT_TRUE(gr.didovi[from][row].hint_block) << from << "," << row;
    rig.Drag(from, row, to - from);
    ASSERT_TRUE(rig.RunUntil([&] { return g.tutorial_state == next && gr.state == GridState::READY; }, 600))
        << static_cast<int>(g.tutorial_state);
  }
};

}  // namespace

TEST_F(TutorialRun, OpeningBoardOnlyTheMarkedBlockMoves) {
  EXPECT_EQ(QGame::ORIG_COL, 4);
  EXPECT_EQ(QGame::HINT_COL, 6);
  EXPECT_EQ(QGame::HINT_ROW, 2);
  EXPECT_EQ(g.return_column, 4);
  int movable = 0;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) movable += gr.didovi[c][r].alive && gr.didovi[c][r].can_move;
  EXPECT_EQ(movable, 1);
  EXPECT_GT(gr.didovi[4][2].landing_glow, 0);
  EXPECT_EQ(flow_calls.Count("Tutorial_Start"), 1);
  EXPECT_EQ(flow_calls.Count("Tutorial_Start_LoadDidovi"), 1);
  // Another block does not come along.
  rig.Drag(1, 0, 1);
  EXPECT_EQ(gr.state, GridState::READY);
  EXPECT_TRUE(gr.didovi[1][0].alive);
}

TEST_F(TutorialRun, BlockReleasedElsewhereSlidesBackAndNothingDrops) {
  const BoardPicture before = Picture(gr);
  rig.Drag(4, 2, 1);  // one column short of the target
  EXPECT_EQ(g.wrong_moves_count, 1);
  ASSERT_TRUE(rig.RunUntil([&] { return g.total_movex == 0 && !g.return_active; }, 30));
  rig.Frames(4);
  EXPECT_EQ(Picture(gr), before);
  EXPECT_EQ(gr.state, GridState::READY);
  EXPECT_EQ(g.tutorial_state, TutorialState::START);
  // A release without a move counts as a failed move.
  rig.Drag(4, 2, 0);
  EXPECT_EQ(g.failed_moves_count, 1);
  EXPECT_EQ(flow_calls.Count("Tutorial_StartFail_NoMove"), 1);
}

TEST_F(TutorialRun, WholeTutorialFromStartToDone) {
  SolveStep(TutorialState::CLEAR1);
  EXPECT_EQ(flow_calls.Count("Tutorial_StepComplete_0"), 1);
  SolveStep(TutorialState::CLEAR2);
  // A count left over from an earlier run of the tutorial does not shorten the
  // colour-line step.
  gr.color_line_attempts = 7;
  SolveStep(TutorialState::COLOR_LINE);
  EXPECT_EQ(gr.color_line_attempts, 0);
  EXPECT_TRUE(g.can_use_hint);

  // The colour-line step ends after its third spawn, cleared or not.
  for (int spawn = 1; spawn <= 2; spawn++) {
    DropAndSettle();
    ASSERT_EQ(g.tutorial_state, TutorialState::COLOR_LINE) << spawn;
    EXPECT_EQ(gr.color_line_attempts, spawn);
  }
  rig.Press(3);
  ASSERT_TRUE(rig.RunUntil([&] { return g.tutorial_state == TutorialState::DONE; }, 600));
  ASSERT_TRUE(rig.SettleBoard());
  EXPECT_EQ(g.game_score, 0);
  EXPECT_TRUE(g.undo_used);
  EXPECT_TRUE(gr.didovi[5][13].alive);
  EXPECT_EQ(gr.didovi[5][13].type, BlockType::BREAKER);
  EXPECT_EQ(gr.breaker_count, 0);
  EXPECT_EQ(flow_calls.Count("Tutorial_Complete"), 1);

  // The first real move takes no undo point.
  DropAndSettle();
  EXPECT_FALSE(g.grid_save_undo.is_valid);
}

TEST_F(TutorialRun, ColourLineHintUnlocksTheBlockThatCompletesTheLine) {
  SolveStep(TutorialState::CLEAR1);
  SolveStep(TutorialState::CLEAR2);
  SolveStep(TutorialState::COLOR_LINE);
  g.hint_counter = 1;
  rig.Press(4);
  EXPECT_EQ(flow_calls.Count("Tutorial_StepComplete_3"), 1);
  EXPECT_TRUE(gr.didovi[4][0].can_move || !gr.didovi[4][0].alive);
  ASSERT_GE(QGame::HINT_COL, 0);
  EXPECT_EQ(g.hint_counter, 0);
  const int from = QGame::ORIG_COL, to = QGame::HINT_COL, row = QGame::HINT_ROW;
  rig.Drag(from, row, to - from);
  ASSERT_TRUE(rig.RunUntil([&] { return g.tutorial_state == TutorialState::DONE; }, 600));
  EXPECT_LT(gr.color_line_attempts, 3);  // it ended on the clear, not on the count
}

// A game that starts over in the colour-line step (the app was closed during
// it) counts that step's spawns from zero too.
struct TutorialFromColourLine : FlowTest {};

TEST_F(TutorialFromColourLine, SpawnsAreCountedFromZero) {
  gr.color_line_attempts = 5;  // left over from the closed game
  StartAt(TutorialState::COLOR_LINE);
  EXPECT_EQ(gr.color_line_attempts, 1);  // the set-up's own spawn
  EXPECT_EQ(g.tutorial_state, TutorialState::COLOR_LINE);
}

// A wrong move in the colour-line step: the released block slides one column
// a frame toward the side its board's mark came from (right after the guided
// steps, whose last mark was in column 7; left in a game started in this
// step, which never had a mark) while the cell (3, 0) holds a block, and is
// let go once it stops; nothing drops. The move count follows the block: it
// is the block's column less the column it was taken from.
namespace {

struct ColourLineSlideBack : FlowTest {
  // Frames until the slide-back is over, then checks that nothing dropped.
  void SlideBack(int attempts) {
    ASSERT_TRUE(rig.RunUntil([&] { return !g.return_active; }, 30));
    rig.Frames(3);
    EXPECT_EQ(gr.state, GridState::READY);
    EXPECT_EQ(g.tutorial_state, TutorialState::COLOR_LINE);
    EXPECT_EQ(gr.color_line_attempts, attempts);  // no drop, no spawn
  }
};

}  // namespace

TEST_F(ColourLineSlideBack, AfterTheGuidedStepsTheBlockComesBackAndCanBeMovedAgain) {
  StartAt(TutorialState::START);
  for (TutorialState next : {TutorialState::CLEAR1, TutorialState::CLEAR2, TutorialState::COLOR_LINE}) {
    const int from = QGame::ORIG_COL, row = QGame::HINT_ROW, to = QGame::HINT_COL;
    rig.Drag(from, row, to - from);
    ASSERT_TRUE(rig.RunUntil([&] { return g.tutorial_state == next && gr.state == GridState::READY; }, 600));
  }
  ASSERT_EQ(g.return_column, 7);
  g.hint_counter = 1;
  rig.Press(4);
  const int from = QGame::ORIG_COL, row = QGame::HINT_ROW, to = QGame::HINT_COL;
  ASSERT_EQ(from, 4);
  ASSERT_EQ(row, 0);
  const BoardPicture before = Picture(gr);
  rig.Drag(from, row, -1);  // onto (3, 0), away from the target
  SlideBack(gr.color_line_attempts);
  EXPECT_EQ(Picture(gr), before);  // back right, to where it was taken
  EXPECT_EQ(g.total_movex, 0);
  EXPECT_FALSE(gr.didovi[from][row].highlight);
  // The slide-back is over: the block can be taken again, and the right move
  // ends the step.
  rig.Drag(from, row, to - from);
  ASSERT_TRUE(rig.RunUntil([&] { return g.tutorial_state == TutorialState::DONE; }, 600));
  ASSERT_TRUE(rig.SettleBoard());
  DropAndSettle();  // the real game's first pieces come down
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      Block& b = gr.didovi[c][r];
      if (!b.alive || !b.can_move || !gr.CanMoveLR(b, 1)) continue;
      // The real game takes drags: the block follows the finger.
      rig.TouchAt(FlowRig::CellCentre(c, r));
      rig.Frames(2);
      EXPECT_TRUE(b.highlight);
      rig.TouchAt(FlowRig::CellCentre(c + 1, r));
      rig.Frame();
      EXPECT_EQ(g.total_movex, 1);
      EXPECT_FALSE(b.alive);  // it left its slot
      return;
    }
  ADD_FAILURE() << "no block to drag";
}

TEST_F(ColourLineSlideBack, InAGameStartedInTheStepTheBlockSlidesLeftUntilStopped) {
  StartAt(TutorialState::COLOR_LINE);
  ASSERT_EQ(g.return_column, -1);
  rig.ClearBoard();
  rig.Put(3, 0, ShapeType::_1x1, BlockColor::RED, BlockType::LOCKED);
  rig.Put(6, 0, ShapeType::_1x1, BlockColor::RED);
  rig.Put(0, 0, ShapeType::_1x1, BlockColor::RED);
  gr.didovi[6][0].hint_block = true;  // the step's one movable block
  gr.UpdateCellStates(false);
  gr.UpdateMoveStatesTutorial();
  QGame::HINT_COL = 6;  // a target it never reaches
  QGame::HINT_ROW = 1;
  rig.Drag(6, 0, 1);
  SlideBack(gr.color_line_attempts);
  // From column 7 left to column 4, beside the block in (3, 0).
  EXPECT_TRUE(gr.didovi[4][0].alive);
  EXPECT_FALSE(gr.didovi[7][0].alive);
  EXPECT_FALSE(gr.didovi[5][0].alive || gr.didovi[6][0].alive);
  EXPECT_EQ(g.total_movex, 4 - 6);
  EXPECT_FALSE(gr.didovi[4][0].highlight);
}
