// A whole game through the engine's input: set-up, drag, release, fall, clear
// and spawn; taps, hints, undo with its refill, game over, the continue and
// play again.
#include <gtest/gtest.h>

#include "support/flow_fixture.h"

using namespace didovi;
using namespace didovi::test;

namespace {

// A game after the tutorial, past its first spawn.
struct FlowGame : FlowTest {
  void SetUp() override { StartAt(TutorialState::CLEARED_3_LINES); }
};

}  // namespace

TEST_F(FlowGame, NewGameIsSetUpAndPlayable) {
  EXPECT_EQ(g.game_state, GameState::GS_GAMEPLAY);
  EXPECT_FALSE(g.grid_save_undo.is_valid);
  EXPECT_TRUE(g.grid_save_main.is_valid);  // the first spawn stored the game
  EXPECT_GT(AliveCount(gr), 0);
  EXPECT_EQ(g.display_level, 1);
  EXPECT_TRUE(g.ui_front->TypeExists(UIElementType::HUD));
  EXPECT_EQ(flow_calls.Count("Game_New"), 1);
}

TEST_F(FlowGame, DragTwoColumnsReleaseFallClearSpawn) {
  PutGapBoard(rig);
  Rest(rig);
  rig.Drag(3, 1, 2);
  // The release dropped the pair, which now lies two columns over.
  EXPECT_EQ(gr.state, GridState::FALLING);
  EXPECT_EQ(g.total_movex, 0);
  EXPECT_FALSE(g.mouse_highlighting);
  EXPECT_TRUE(gr.didovi[5][0].alive);  // and has already fallen into the gap
  EXPECT_FALSE(gr.didovi[3][1].alive);

  ASSERT_TRUE(rig.SettleBoard());
  EXPECT_EQ(g.game_score, 8);  // one row of 8 cells
  EXPECT_EQ(gr.total_didovi_destroyed, 8);
  EXPECT_EQ(gr.drop_destroy_streak, 1);
  for (int c = 0; c < Grid::COLS; c++) EXPECT_EQ(gr.cells[c][0], CellState::EMPTY) << c;
  // New pieces wait at the top; the stored game is the board after the spawn.
  int top = 0;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 13; r < Grid::ROWS; r++)
      if (gr.didovi[c][r].alive) {
        top++;
        EXPECT_TRUE(gr.didovi[c][r].just_spawned);
      }
  EXPECT_GT(top, 0);
  EXPECT_TRUE(g.grid_save_main.is_valid);
  EXPECT_EQ(g.grid_save_main.game_score, 8);
  EXPECT_EQ(Picture(gr), Picture(g.grid_save_main));
}

TEST_F(FlowGame, TapThatMovesNothingDropsNothing) {
  PutGapBoard(rig);
  Rest(rig);
  const BoardPicture before = Picture(gr);
  rig.Drag(3, 1, 0);
  rig.Frames(30);
  EXPECT_EQ(gr.state, GridState::READY);
  EXPECT_EQ(Picture(gr), before);
  EXPECT_EQ(g.game_score, 0);
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) EXPECT_FALSE(gr.didovi[c][r].highlight);
}

TEST_F(FlowGame, DragStopsAtABlockAndFollowsTheFingerColumnByColumn) {
  PutGapBoard(rig);
  Rest(rig);
  // Take the pair and drag three columns left: it passes over the row below
  // freely and stops at the wall.
  const engine::Vec2 start = FlowRig::CellCentre(3, 1);
  rig.TouchAt(start);
  rig.Frames(2);
  ASSERT_TRUE(g.mouse_highlighting);
  rig.TouchAt({start.x - 0.4f * 69, start.y});  // less than half a column: nothing
  rig.Frame();
  EXPECT_TRUE(gr.didovi[3][1].alive);
  rig.TouchAt({start.x - 0.6f * 69, start.y});  // past half a column: one step
  rig.Frame();
  EXPECT_TRUE(gr.didovi[2][1].alive);
  rig.TouchAt({start.x - 5 * 69.0f, start.y});  // far away: still one column per frame
  rig.Frame();
  EXPECT_TRUE(gr.didovi[1][1].alive);
  rig.Frames(3);
  EXPECT_TRUE(gr.didovi[0][1].alive);  // at the wall
  EXPECT_EQ(g.total_movex, -3);
  rig.Lift();
  rig.Frame();
  EXPECT_NE(gr.state, GridState::READY);  // dropped
}

TEST_F(FlowGame, TapDuringTheFallDoesNotDropAgain) {
  PutGapBoard(rig);
  Rest(rig);
  rig.Drag(3, 1, 2);
  ASSERT_TRUE(rig.RunUntil([&] { return gr.state == GridState::DESTROY; }));
  rig.TouchAt(FlowRig::CellCentre(0, 5));
  rig.Frame();
  rig.Lift();
  rig.Frame();
  EXPECT_EQ(gr.state, GridState::DESTROY);  // not sent back to FALLING
  ASSERT_TRUE(rig.SettleBoard());
  EXPECT_EQ(g.game_score, 8);
}

TEST_F(FlowGame, HintMarksTheBlockThatClearsARow) {
  PutGapBoard(rig);
  Rest(rig);
  g.hint_counter = 2;
  rig.Press(4);
  EXPECT_EQ(g.hint_counter, 1);
  EXPECT_TRUE(gr.didovi[3][1].hint_block);
  EXPECT_EQ(QGame::ORIG_COL, 3);
  EXPECT_EQ(QGame::HINT_COL, 5);
  EXPECT_EQ(QGame::HINT_ROW, 1);
  EXPECT_TRUE(Grid::ALLOW_EFFECTS);
  EXPECT_EQ(flow_calls.Count("Hint_Used"), 1);
  // A hint is showing: the button does not search again.
  rig.Press(4);
  EXPECT_EQ(g.hint_counter, 1);
}

TEST_F(FlowGame, HintWithoutAClearingMoveUsesNothing) {
  rig.ClearBoard();
  rig.Put(0, 0, ShapeType::_1x1, BlockColor::RED);
  rig.Put(4, 0, ShapeType::_2x1, BlockColor::BLUE);
  Rest(rig);
  g.hint_counter = 2;
  rig.Press(4);
  EXPECT_EQ(g.hint_counter, 2);
  EXPECT_EQ(QGame::HINT_COL, -1);
  EXPECT_FALSE(gr.didovi[0][0].hint_block);
}

TEST_F(FlowGame, RefillByVideoSetsTheStatedCount) {
  struct Case {
    int item, waiting_state;
    int* counter;
    int* per_ad;
    const char* event;
  } cases[] = {{4, 8, &g.hint_counter, &QGame::SV_HINTS_PER_AD, "Video_Hint"},
               {5, 7, &g.undo_counter, &QGame::SV_UNDOS_PER_AD, "Video_Undo"}};
  for (const Case& c : cases) {
    *c.counter = 0;
    *c.per_ad = 3;
    rig.Press(c.item);
    EXPECT_EQ(g.menu_state, c.waiting_state) << c.event;
    rig.Frame();
    EXPECT_EQ(*c.counter, 3) << c.event;  // set, not added
    EXPECT_EQ(g.menu_state, 1) << c.event;
    EXPECT_EQ(flow_calls.Count(c.event), 1);
  }
}

TEST_F(FlowGame, UndoOnlyAfterTheSecondMoveAndOnlyAtRest) {
  rig.ClearBoard();
  rig.Put(0, 0, ShapeType::_1x1, BlockColor::RED);
  rig.Put(5, 0, ShapeType::_2x1, BlockColor::BLUE);
  Rest(rig);
  g.undo_used = true;  // as after an undo: the next move takes no undo point
  g.undo_counter = 2;

  DropAndSettle();  // move 1
  EXPECT_FALSE(g.grid_save_undo.is_valid);
  rig.Press(5);
  EXPECT_EQ(g.gameplay_state, GameplayState::GAMEPLAY);
  EXPECT_EQ(g.undo_counter, 2);
  const BoardPicture after_first = Picture(gr);

  DropAndSettle();  // move 2
  ASSERT_TRUE(g.grid_save_undo.is_valid);
  EXPECT_NE(Picture(gr), after_first);

  // Undo during a fall does nothing.
  rig.Press(3);
  ASSERT_NE(gr.state, GridState::READY);
  rig.Press(5);
  EXPECT_EQ(g.gameplay_state, GameplayState::GAMEPLAY);
  EXPECT_EQ(g.undo_counter, 2);
  ASSERT_TRUE(rig.SettleBoard());
  ASSERT_TRUE(g.grid_save_undo.is_valid);


  // Now at rest: the undo goes back one move.
  GridSave undo_point;
  g.CopyGridSaveData(g.grid_save_undo, undo_point);
  rig.Press(5);
  EXPECT_EQ(g.gameplay_state, GameplayState::UNDO_ANIM);
  ASSERT_TRUE(rig.RunUntil([&] { return g.gameplay_state == GameplayState::GAMEPLAY; }, 200));
  EXPECT_EQ(g.undo_counter, 1);
  EXPECT_FALSE(g.grid_save_undo.is_valid);
  EXPECT_TRUE(g.undo_used);
  EXPECT_EQ(g.game_score, undo_point.game_score);
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) EXPECT_EQ(gr.didovi[c][r].alive, undo_point.didovi[c][r].alive);
  EXPECT_EQ(flow_calls.Count("Undo_Used"), 1);

}

TEST_F(FlowGame, SkippedVideoRefillsNothing) {
  ReplaceAds([](TestAdProvider& p) {
    p.SetLoaded(true, true);
    p.shows = TestAdProvider::Answer::Refuse;
  });
  g.undo_counter = 0;
  rig.Press(5);
  EXPECT_EQ(g.menu_state, 7);
  EXPECT_TRUE(g.watching_skipped);
  rig.Frame();
  EXPECT_EQ(g.undo_counter, 0);
  EXPECT_EQ(g.menu_state, 1);
}
