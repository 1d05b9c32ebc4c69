// Board-step rules at their edges: a landing gray block, the pause after a
// clear, the tower's rows at the top of the board, the drop button's bonus,
// the enjoy-the-game countdown, the near-touch radius and the hint's target.
#include <cmath>
#include <string>
#include <vector>

#include "support/core_fixture.h"

namespace didovi::test {
namespace {

constexpr auto R = BlockColor::RED;
constexpr auto B = BlockColor::BLUE;

class BoardRulesTest : public CoreTest {
 protected:
  int Alive() const { return grid->CountAlive(); }
};

// ---- A landing gray block ----

TEST_F(BoardRulesTest, LandingGrayBlockSplitsUnderEachOfItsLowerCells) {
  const struct {
    const char* name;
    bool gray_split_already;    // the gray block is a single cell left over
    ShapeType under_anchor;     // at (2, 0), reaching up into row 1
    ShapeType under_right;      // at (3, 0)
    bool split_anchor, split_right;
  } cases[] = {
      {"both below", false, ShapeType::_1x2, ShapeType::_1x2, true, true},
      {"only under the right-hand cell", false, ShapeType::_1x1, ShapeType::_1x2, false, true},
      {"only under the anchor", false, ShapeType::_1x2, ShapeType::_1x1, true, false},
      {"a single gray cell tests no right-hand cell", true, ShapeType::_1x2, ShapeType::_1x2, true, false},
  };
  for (const auto& c : cases) {
    SetUp();
    // Single cells stand under a _1x1 "below" so that every column rests at row 1.
    auto put_under = [&](int col, ShapeType st) {
      if (st == ShapeType::_1x1) {
        Place(*grid, col, 0, ShapeType::_1x1, R);
        Place(*grid, col, 1, ShapeType::_1x1, R);
      } else {
        Place(*grid, col, 0, st, R);
      }
    };
    put_under(2, c.under_anchor);
    put_under(3, c.under_right);
    Block& gray = Place(*grid, 2, 2, c.gray_split_already ? ShapeType::_1x1 : ShapeType::_2x2, BlockColor::NONE,
                        BlockType::GRAY);
    grid->UpdatePrevCells();
    grid->drop_count = 0;
    grid->MaybeDropBlock(gray);
    const bool any = c.split_anchor || c.split_right;
    EXPECT_EQ(grid->drop_count, any ? 1 : 0) << c.name << ": a split keeps the fall going";
    EXPECT_EQ(grid->didovi[2][0].shape_type == ShapeType::_1x1, c.split_anchor || c.under_anchor == ShapeType::_1x1)
        << c.name;
    EXPECT_EQ(grid->didovi[3][0].shape_type == ShapeType::_1x1, c.split_right || c.under_right == ShapeType::_1x1)
        << c.name;
    EXPECT_EQ(CheckCells(*grid), "") << c.name;
  }
}

TEST_F(BoardRulesTest, SplitUnderALandingGrayBlockKeepsTheFallGoing) {
  Place(*grid, 2, 0, ShapeType::_1x2, R);
  Place(*grid, 3, 0, ShapeType::_1x2, B);
  Place(*grid, 2, 2, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY);
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;
  Step();  // the sweep: nothing falls, the gray block splits what it rests on
  EXPECT_EQ(grid->state, GridState::FALLING) << "a split counts as a move of the sweep";
  EXPECT_EQ(grid->didovi[2][0].shape_type, ShapeType::_1x1);
  EXPECT_EQ(grid->didovi[3][0].shape_type, ShapeType::_1x1);
}

// ---- The pause after a clear ----

TEST_F(BoardRulesTest, ClearPausesTheFallByTheRootOfTheRowsCleared) {
  const struct {
    int rows;
    float fall_speed;
  } cases[] = {{1, -0.02f}, {2, -0.028284271f}, {3, -0.034641016f}, {4, -0.04f}};
  for (const auto& c : cases) {
    SetUp();
    for (int r = 0; r < c.rows; r++) FillRow(*grid, r, r % 2 ? R : B, -1);
    for (int r = 0; r < c.rows; r++) grid->didovi[0][r].color = r % 2 ? B : R;  // mixed rows: no breakers
    Place(*grid, 0, c.rows + 1, ShapeType::_1x1, R);  // something above to fall afterwards
    grid->state = GridState::DESTROY;
    grid->state_timer = 0;
    grid->fall_speed = 0.3f;
    Step();
    ASSERT_EQ(grid->state, GridState::DESTROY_ANIM) << c.rows;
    EXPECT_NEAR(grid->fall_speed, c.fall_speed, 1e-7f) << c.rows << " rows";
    StepUntil(GridState::FALLING);
    EXPECT_NEAR(grid->fall_speed, c.fall_speed, 1e-7f) << "kept through the animation";
    Step();  // the first falling frame sweeps once, then the pause is made up
    EXPECT_NEAR(grid->fall_speed, c.fall_speed + 0.03f, 1e-6f);
    EXPECT_NEAR(grid->fall_amt, c.fall_speed + 0.03f, 1e-6f);
  }
}

// ---- Towers at the top of the board ----

TEST_F(BoardRulesTest, TowerBustsItsRowsUpToTheTopAndDownToTheFloor) {
  const struct {
    int anchor_row, full_row;
    std::vector<int> busted;
  } cases[] = {{13, 12, {12, 13, 14}}, {1, 2, {0, 1, 2}}, {13, 14, {12, 13, 14}}};
  for (const auto& c : cases) {
    SetUp();
    Place(*grid, 0, c.anchor_row, ShapeType::_1x3, R, BlockType::BUSTER);
    FillRow(*grid, c.full_row, B, 0);
    for (int r : c.busted)
      if (r != c.full_row) Place(*grid, 5, r, ShapeType::_1x1, B);
    grid->UpdateCellStates(false);
    grid->DestroyFullRows();
    EXPECT_EQ(grid->row_destroy_count, 3) << "tower at " << c.anchor_row;
    for (int r : c.busted)
      for (int col = 0; col < 8; col++) EXPECT_EQ(grid->cells[col][r], CellState::EMPTY) << col << "," << r;
    EXPECT_EQ(Alive(), 0);
  }
}

// ---- The drop button's bonus ----

TEST_F(BoardRulesTest, DropBonusEntersTheGainButNotTheScore) {
  const struct {
    bool clear, drop_button;
    int bonus, multiplier;
    int score;
    std::string popup;
  } cases[] = {
      {true, false, 5, 1, 8, "+8"},
      {true, true, 5, 1, 8, "+13"},        // the row's 8, shown with the bonus
      {true, true, 5, 2, 8 + 13, "+13 (x2)"},  // the multiplier's share counts it
      {false, true, 5, 1, 0, "+5"},
      {false, true, 5, 3, 10, "+5 (x3)"},
      {false, true, 0, 1, 0, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    QGame::SV_DROP_BONUS = c.bonus;
    game->score_multiplier = c.multiplier;
    game->used_drop_button = c.drop_button;
    if (c.clear) {
      FillRow(*grid, 0, B, 3);
      grid->didovi[0][0].color = R;
      Place(*grid, 3, 1, ShapeType::_1x1, R);
    } else {
      Place(*grid, 3, 0, ShapeType::_1x1, R);
    }
    DropAndSettle();
    EXPECT_EQ(game->game_score, c.score) << c.popup;
    EXPECT_EQ(ShownText(*game, UIElementType::SCORE_POPUP), c.popup);
    EXPECT_EQ(game->last_score_increase, c.popup.empty() ? 0 : (c.clear ? 8 : 0) + (c.drop_button ? c.bonus : 0));
    EXPECT_FALSE(game->used_drop_button) << "taken by the spawn";
  }
}

// ---- The enjoy-the-game countdown ----

TEST_F(BoardRulesTest, EnjoyCountdownRunsWhileTheBoardWaits) {
  const struct {
    int count;
    float timer;
    int frames;
    int count_after;
    float timer_after;
    bool prompt;
  } cases[] = {
      {2, 0.04f, 2, 2, 0.04f - 2 / 60.0f, false},
      {2, 0.04f, 3, 1, 0, false},  // the timer ran out: one step of the count
      {1, 0.04f, 3, 0, 0, true},   // the count reaches 0: the prompt
      {0, 0.04f, 3, -1, 0, true},
      {-1, 0.04f, 3, -1, 0.04f, false},  // never again once declined for good
      {3, 0, 3, 3, 0, false},            // not armed
  };
  for (const auto& c : cases) {
    SetUp();
    game->game_state = game->next_game_state = GameState::GS_GAMEPLAY;
    game->enjoy_the_game_popup_count = c.count;
    game->enjoy_the_game_popup_timer = c.timer;
    for (int f = 0; f < c.frames; f++) Step();
    const std::string name = "count " + std::to_string(c.count) + ", " + std::to_string(c.frames) + " frames";
    EXPECT_EQ(game->enjoy_the_game_popup_count, c.count_after) << name;
    EXPECT_NEAR(game->enjoy_the_game_popup_timer, c.timer_after, 1e-6f) << name;
    EXPECT_EQ(game->next_game_state == GameState::GS_ENJOY, c.prompt) << name;
  }
}

TEST_F(BoardRulesTest, EnjoyCountdownStandsStillDuringAFall) {
  game->enjoy_the_game_popup_count = 1;
  game->enjoy_the_game_popup_timer = 0.04f;
  Place(*grid, 0, 5, ShapeType::_1x1, R);
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;
  for (int f = 0; f < 3; f++) Step();
  EXPECT_FLOAT_EQ(game->enjoy_the_game_popup_timer, 0.04f);
  EXPECT_EQ(game->enjoy_the_game_popup_count, 1);
}

// ---- Taking a block near the touch ----

TEST_F(BoardRulesTest, NearTouchTakesABlockWithinItsRadius) {
  const struct {
    int cell_col, cell_row;  // the empty cell touched
    float dx, dy;            // the touch from the block's cell centre
    bool taken;
  } cases[] = {
      {4, 1, 75.85f, 0, true},  // beside, within 1.1 cells
      {4, 1, 75.95f, 0, false},
      {4, 2, 53.6f, -53.6f, true},  // diagonal: 75.80
      {4, 2, 53.7f, -53.7f, false},  // 75.94
      {3, 2, 0, -75.85f, true},      // above
      {3, 2, 0, -75.95f, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(*grid, 3, 0, ShapeType::_1x1, B);
    Place(*grid, 3, 1, ShapeType::_1x1, R);  // the block to take, free on both sides
    grid->UpdateMoveStates();
    game->mouse_position = grid->GetPosFromCell(3, 1) + engine::Vec2{c.dx, c.dy};
    grid->HighlightCloseBlockAtCell(c.cell_col, c.cell_row);
    EXPECT_EQ(grid->didovi[3][1].highlight, c.taken) << c.dx << ", " << c.dy;
    EXPECT_EQ(game->mouse_highlighting, c.taken);
  }
}

// ---- The hint's target ----

TEST_F(BoardRulesTest, HintTriesTheLeftmostTargetFirst) {
  // Row 0 lacks its column 1; a new piece waits above that gap, so whatever
  // move the one movable block makes, the fall clears row 0, unless the move
  // puts the block into the piece's way (column 1).
  FillRow(*grid, 0, B, 1);
  grid->didovi[0][0].color = R;
  Place(*grid, 1, 13, ShapeType::_1x1, R).just_spawned = true;
  Place(*grid, 5, 1, ShapeType::_1x1, R);
  grid->UpdateMoveStates();
  ASSERT_FALSE(grid->didovi[1][13].can_move);
  Grid::ALLOW_EFFECTS = false;
  ASSERT_TRUE(grid->FindHintBlock(true));
  Grid::ALLOW_EFFECTS = true;
  EXPECT_EQ(QGame::ORIG_COL, 5);
  EXPECT_EQ(QGame::HINT_COL, 0) << "the leftmost column the block can reach";
  EXPECT_EQ(QGame::HINT_ROW, 1);
  EXPECT_TRUE(grid->didovi[5][1].hint_block);

  // With a locked block in column 2, the leftmost reachable column is 3.
  grid->ClearHighlight(false);
  grid->didovi[5][1].hint_block = false;
  Place(*grid, 2, 1, ShapeType::_1x1, B, BlockType::LOCKED);
  grid->UpdateMoveStates();
  Grid::ALLOW_EFFECTS = false;
  ASSERT_TRUE(grid->FindHintBlock(false));
  Grid::ALLOW_EFFECTS = true;
  EXPECT_EQ(QGame::ORIG_COL, 5);
  EXPECT_EQ(QGame::HINT_COL, 3);
}

}  // namespace
}  // namespace didovi::test
