// Moving blocks: which blocks may slide, taking a block, and the slide itself.
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Builds small boards with Place and FillRow and checks what the grid lets the player slide.
// UpdateMoveStates, or its tutorial variant, works out the move state after the blocks are placed,
// and CanMoveLR, CanBlockMove and the highlight calls are then asked about it. A drag goes through
// HighlightBlockAtCell, MoveHighlighted and ClearHighlight, with the highlight flag on the block
// as the shared state. Later tests cover the hint search, the danger check and the game-over glow
// on the same kind of board.
class MoveTest : public CoreTest {};

TEST_F(MoveTest, BlockedMoves) {
  struct Case {
    const char* name;
    int col;
    ShapeType st;
    BlockType bt;
    bool just_spawned;
    int neighbour_col;  // a 1x1 placed here in the same row, -1 for none
    bool left, right;
  } cases[] = {
      {"free", 3, ShapeType::_2x1, BlockType::NORMAL, false, -1, true, true},
      {"locked", 3, ShapeType::_2x1, BlockType::LOCKED, false, -1, false, false},
      {"just spawned", 3, ShapeType::_2x1, BlockType::NORMAL, true, -1, false, false},
      {"occupied on the right", 3, ShapeType::_2x1, BlockType::NORMAL, false, 5, true, false},
      {"occupied on the left", 3, ShapeType::_2x1, BlockType::NORMAL, false, 2, false, true},
      {"left wall", 1, ShapeType::_3x1, BlockType::NORMAL, false, -1, false, true},
      {"right wall", 6, ShapeType::_2x1, BlockType::NORMAL, false, -1, true, false},
  };
  for (const Case& c : cases) {
    // The framework runs SetUp once per test, so each case calls it again for an empty board.
    // References returned by Place belong to the old board and must not be kept across this call.
    SetUp();
    Block& b = Place(*grid, c.col, 0, c.st, BlockColor::RED, c.bt);
    b.just_spawned = c.just_spawned;
    if (c.neighbour_col >= 0) Place(*grid, c.neighbour_col, 0, ShapeType::_1x1, BlockColor::BLUE);
    grid->UpdateMoveStates();
    EXPECT_EQ(grid->CanMoveLR(b, -1), c.left) << c.name;
    EXPECT_EQ(grid->CanMoveLR(b, 1), c.right) << c.name;
    // can_move sums up both sides: at the left wall it is false || true = true, for a locked block
    // false || false = false.
    EXPECT_EQ(b.can_move, c.left || c.right) << c.name;
  }
}

TEST_F(MoveTest, LShapeTestsOnlyItsLeadingCells) {
  Place(*grid, 3, 1, ShapeType::_L4_TR, BlockColor::RED);  // (3,1) (4,1) (3,2)
  Place(*grid, 4, 2, ShapeType::_1x1, BlockColor::BLUE);   // right of the upper cell
  grid->UpdateMoveStates();
  // Going right, (4,1) would enter the free (5,1), but the upper cell (3,2) would enter (4,2),
  // which is taken. One blocked leading cell stops the whole shape. Going left, (2,1) and (2,2)
  // are both free.
  EXPECT_FALSE(grid->CanMoveLR(grid->didovi[3][1], 1));
  EXPECT_TRUE(grid->CanMoveLR(grid->didovi[3][1], -1));
}

TEST_F(MoveTest, ThreeWideBlockSlidesOneColumnIntoOneFreeCell) {
  Place(*grid, 0, 0, ShapeType::_1x1, BlockColor::BLUE);
  Place(*grid, 3, 0, ShapeType::_3x1, BlockColor::RED);  // columns 2-4, one free cell at 1
  Place(*grid, 5, 0, ShapeType::_1x1, BlockColor::BLUE);
  grid->UpdateMoveStates();
  EXPECT_TRUE(grid->didovi[3][0].can_move);
  game->mouse_position = grid->GetPosFromCell(3, 0);
  grid->HighlightBlockAtCell(3, 0);
  EXPECT_TRUE(game->mouse_highlighting);
  EXPECT_TRUE(grid->MoveHighlighted(-1));
  // The anchor is the middle column, so columns 2-4 become 1-3 and the block is now found at
  // (2,0). The highlight has to travel with it, or the next drag step would have nothing to move.
  EXPECT_TRUE(grid->didovi[2][0].alive && grid->didovi[2][0].highlight);
  // The left end is now at column 1 and column 0 is occupied, so the second step is refused and
  // the block stays.
  EXPECT_FALSE(grid->MoveHighlighted(-1));
  EXPECT_EQ(grid->GetHighlightedBlockRow(), 0);
  // CheckCells returns a description of the problem, so an empty string means that blocks and
  // cells agree.
  EXPECT_EQ(CheckCells(*grid), "");
}

TEST_F(MoveTest, BoxedInBlockIsNotTakenButANearMovableOneIs) {
  Place(*grid, 0, 0, ShapeType::_1x1, BlockColor::BLUE);
  Place(*grid, 1, 0, ShapeType::_1x1, BlockColor::RED);  // boxed in
  Place(*grid, 2, 0, ShapeType::_1x1, BlockColor::BLUE);  // free on the right
  grid->UpdateMoveStates();
  game->mouse_position = grid->GetPosFromCell(1, 0);
  grid->HighlightBlockAtCell(1, 0);
  EXPECT_FALSE(game->mouse_highlighting);
  // An empty cell right of (2,0), touched close to that block.
  game->mouse_position = grid->GetPosFromCell(3, 0) + engine::Vec2{-30, 0};
  // Cell (3,0) itself is empty. The pointer lies 30 units left of that cell's position, on the
  // side of the block at column 2, which is why that block is taken.
  grid->HighlightCloseBlockAtCell(3, 0);
  EXPECT_TRUE(grid->didovi[2][0].highlight);
}

TEST_F(MoveTest, LockedTouchIsReported) {
  Place(*grid, 3, 0, ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED);
  // The block covers columns 3 and 4, so the question is asked at its second cell, not at its
  // anchor.
  EXPECT_TRUE(grid->BlockAtCellIsLocked(4, 0));
  EXPECT_FALSE(grid->BlockAtCellIsLocked(5, 0));
  bool outline = false;
  // The query has a side effect: it leaves a lock outline in the effect pool. A slot counts as
  // live only while its frame is above 0, so old types in free slots are ignored.
  for (const MSParticle& m : game->msp) outline |= m.frame > 0 && m.type == MSPType::LOCK_OUTLINE;
  EXPECT_TRUE(outline);
}

TEST_F(MoveTest, TutorialTakesOnlyTheMarkedBlock) {
  game->tutorial_state = TutorialState::CLEAR1;
  Place(*grid, 1, 0, ShapeType::_1x1, BlockColor::BLUE).hint_block = true;
  Place(*grid, 5, 0, ShapeType::_1x1, BlockColor::BLUE);
  grid->UpdateMoveStatesTutorial();
  // Both singles have room on either side. During the tutorial hint_block alone makes the
  // difference between them.
  EXPECT_TRUE(grid->CanBlockMove(grid->didovi[1][0]));
  EXPECT_FALSE(grid->CanBlockMove(grid->didovi[5][0]));
}

TEST_F(MoveTest, JustSpawnedPieceMovesAfterItsFirstFall) {
  grid->AddNewBlock(3, 14, ShapeType::_2x1, BlockColor::RED, BlockType::NORMAL, true, false);
  EXPECT_TRUE(grid->didovi[3][14].just_spawned);
  DropAndSettle();
  grid->UpdateMoveStates();
  // The landing row is not fixed here, so the piece is looked up by colour and shape in its
  // column. Rows 13 and 14 are left out: a piece still up there has not fallen.
  for (int r = 0; r < 13; r++)
    if (grid->didovi[3][r].alive && grid->didovi[3][r].color == BlockColor::RED &&
        grid->didovi[3][r].shape_type == ShapeType::_2x1) {
      EXPECT_FALSE(grid->didovi[3][r].just_spawned);
      EXPECT_TRUE(grid->didovi[3][r].can_move);
      return;
    }
  ADD_FAILURE() << "the piece did not fall";
}

TEST_F(MoveTest, HintFindsTheHighestLeftmostClearingMove) {
  // Row 0 has column 7 free; the block at (2,1) can slide right and fall into it.
  FillRow(*grid, 0, BlockColor::BLUE, 7);
  Place(*grid, 2, 1, ShapeType::_1x1, BlockColor::RED);
  grid->UpdateMoveStates();
  // ALLOW_EFFECTS is static and outlives this board, so it is switched back on right after the
  // search.
  Grid::ALLOW_EFFECTS = false;
  EXPECT_TRUE(grid->FindHintBlock(true));
  Grid::ALLOW_EFFECTS = true;
  // HINT_COL is where the block should be dragged to and ORIG_COL where it stands now. HINT_ROW is
  // the row it slides along, 1, not row 0 into which it then falls.
  EXPECT_EQ(QGame::HINT_COL, 7);
  EXPECT_EQ(QGame::HINT_ROW, 1);
  EXPECT_EQ(QGame::ORIG_COL, 2);
  EXPECT_TRUE(grid->didovi[2][1].hint_block);
  EXPECT_EQ(CheckCells(*grid), "") << "the live board is untouched";

  SetUp();
  Place(*grid, 0, 0, ShapeType::_1x1, BlockColor::RED);
  grid->UpdateMoveStates();
  EXPECT_FALSE(grid->FindHintBlock(false));
  // -1 means no hint: a lone single cannot fill a row wherever it goes.
  EXPECT_EQ(QGame::HINT_COL, -1);
}

TEST_F(MoveTest, DangerNeedsRowsElevenAndTwelve) {
  Place(*grid, 0, 11, ShapeType::_1x1, BlockColor::RED);
  EXPECT_FALSE(grid->AreYouInDanger());
  Place(*grid, 5, 12, ShapeType::_1x1, BlockColor::RED);
  // The two blocks stand in different columns, 0 and 5, so the rows are looked at as a whole and
  // not column by column.
  EXPECT_TRUE(grid->AreYouInDanger());
  SetUp();
  FillRow(*grid, 12, BlockColor::BLUE);
  // Row 11 is empty on this board, so even a full row 12 is not enough.
  EXPECT_FALSE(grid->AreYouInDanger());
}

}  // namespace
}  // namespace didovi::test

namespace didovi::test {
namespace {

// Letting go clears the hold wherever the block is, so the next drag moves
// only the block it takes; in every column, with and without the drop outline.
TEST_F(CoreTest, LettingGoClearsTheHoldInEveryColumn) {
  for (int col = 0; col < Grid::COLS; col++)
    for (bool outline : {false, true}) {
      SetUp();
      Place(*grid, col, 3, ShapeType::_1x1, BlockColor::RED);
      grid->UpdateMoveStates();
      grid->HighlightBlockAtCell(col, 3);
      // Without this check the loop below would also pass if the block had never been taken.
      ASSERT_TRUE(grid->didovi[col][3].highlight) << col;
      grid->ClearHighlight(outline);
      for (int c = 0; c < Grid::COLS; c++)
        for (int r = 0; r < Grid::ROWS; r++) EXPECT_FALSE(grid->didovi[c][r].highlight) << col << ": " << c << "," << r;
    }
}

// The game-over glow runs down from the top over every column: halfway, the
// rows above the middle glow and the others not yet.
TEST_F(CoreTest, GameOverGlowTakesEveryColumnOfItsRows) {
  for (int c = 0; c < Grid::COLS; c++) {
    // Glow is set to 0 first, so that a value found later can only come from GameOverAnim.
    Place(*grid, c, 14, ShapeType::_1x1, BlockColor::RED).landing_glow = 0;
    Place(*grid, c, 2, ShapeType::_1x1, BlockColor::BLUE).landing_glow = 0;
  }
  grid->GameOverAnim(0.5f);  // rows above 8 glow
  for (int c = 0; c < Grid::COLS; c++) {
    EXPECT_GE(grid->didovi[c][14].landing_glow, 0.5f) << c;
    EXPECT_EQ(grid->didovi[c][2].landing_glow, 0) << c;
  }
}

}  // namespace
}  // namespace didovi::test
