// core_fixture.cpp - the controller fixture and board helpers.
#include "support/core_fixture.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"

#include "engine/files.h"
#include "platform/save_writer.h"

namespace didovi::test {

// Builds a bare controller for each test and advances only its board, with helpers that place
// blocks and verify the result. SetUp resets the statics before it constructs the QGame and keeps
// `grid` as a borrowed pointer into `game`. Step calls UpdateGrid directly; StepUntil and
// DropAndSettle loop over it and stop early once a check has failed fatally. The fixed seed makes
// random draws repeat from test to test.
void ResetAllStatics() {
  QGame::ResetStatics();
  EngineCamera::ResetStatics();
  EngineAudioLayer::ResetStatics();
  Corvix::Ads::AdManager::ResetStatics();
  Corvix::Analytics::VantrelAnalytics::ResetStatics();
  Corvix::RemoteConfig::ResetStatics();
  engine::Random::SetSource(nullptr);
  engine::Random::Seed(12345);
  platform::SaveWriter::Shared().ResetFailures();
}

std::string CheckCells(const Grid& g) {
  int cover[Grid::COLS][Grid::ROWS] = {};
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const Block& b = g.didovi[c][r];
      if (!b.alive) continue;
      for (int i = 0; i < Block::MAX; i++)
        for (int j = 0; j < Block::MAX; j++) {
          if (!b.shape[i][j]) continue;
          // Mask index 1 is the block's own cell, so a mask can reach one cell back: a block at
          // (3,1) with shape[2][1] set covers (4,1), and with shape[0][1] set covers (2,1).
          const int x = c + i - 1, y = r + j - 1;
          // Must precede the count below: x or y can be -1 for a block on the edge, which would
          // index outside `cover`.
          if (!Grid::OnBoard(x, y)) {
            std::ostringstream s;
            s << "block at (" << c << "," << r << ") covers (" << x << "," << y << ") outside the board";
            return s.str();
          }
          cover[x][y]++;
        }
    }
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      const bool occupied = g.cells[c][r] == CellState::OCCUPIED;
      // Count 0 needs a cell that is not OCCUPIED and count 1 an OCCUPIED one; 2 or more is an
      // overlap and fails whatever the cell says.
      if (cover[c][r] > 1 || occupied != (cover[c][r] == 1)) {
        std::ostringstream s;
        s << "cell (" << c << "," << r << ") is " << (occupied ? "OCCUPIED" : "EMPTY") << " but covered by "
          << cover[c][r] << " masks";
        return s.str();
      }
    }
  return "";
}

Block& Place(Grid& g, int col, int row, ShapeType st, BlockColor bc, BlockType bt) {
  g.AddNewBlock(col, row, st, bc, bt, false, false);
  return g.didovi[col][row];
}

void FillRow(Grid& g, int r, BlockColor bc, int gap_col) {
  for (int c = 0; c < Grid::COLS; c++)
    if (c != gap_col) Place(g, c, r, ShapeType::_1x1, bc);
}

std::string ShownText(const QGame& g, UIElementType type) {
  for (const UIElement& e : g.ui_front->ui_element)
    if (e.alive && e.type == type && !e.fade_die) return e.display_string;
  return "";
}

void CoreTest::SetUp() {
  ResetAllStatics();
  EngineCamera::HEIGHT = 690.2f;
  EngineCamera::WIDTH = 388.2375f;
  // The controller reads the save file while it is built: every test starts
  // without one, in a data folder of this test process, never the user's.
  static const std::string data_dir = [] {
    // mkdtemp rewrites the X's in place, hence a writable array. The static runs this once per
    // process, so tests share the folder and the save file has to be deleted for each one.
    char tmpl[] = "/tmp/didovi_test_data_XXXXXX";
    return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  engine::Files::SetPersistentDataPath(data_dir);
  engine::Files::Delete(engine::Files::Join(data_dir, "GameSaveData.txt"));
  audio = std::make_unique<EngineAudioLayer>();
  // The layer's 30 sources, each cue a one-second clip; the fixture runs no
  // engine frames, so a started cue keeps its source.
  audio->InitAudio();
  game = std::make_unique<QGame>(nullptr, audio.get());
  static engine::AudioClip clip{"test", 44100, 1, std::vector<float>(44100, 0.1f)};
  for (engine::AudioClip*& c : audio->sound_effects) c = &clip;
  grid = game->grid.get();
  game->tutorial_state = TutorialState::CLEARED_3_LINES;
  QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
  QGame::FRAMETIME_RATIO = 1;
  // An empty board waiting for the player.
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) grid->didovi[c][r].alive = false;
  // Cells follow from the blocks, so this comes after the loop that kills them.
  grid->UpdateCellStates(false);
  grid->state = GridState::READY;
  grid->state_timer = 0;
}

void CoreTest::TearDown() {
  engine::Scene::Clear();  // the audio layer's sources
  engine::Random::SetSource(nullptr);
  ResetAllStatics();
}

void CoreTest::Step() {
  QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
  QGame::FRAMETIME_RATIO = 1;
  grid->UpdateGrid();
  if (check_every_step) {
    const std::string problem = CheckCells(*grid);
    // ASSERT_EQ returns from Step alone, which is why the loops calling it test HasFatalFailure
    // themselves.
    ASSERT_EQ(problem, "") << "in state " << static_cast<int>(grid->state);
  }
}

int CoreTest::StepUntil(GridState s, int max_frames) {
  // Steps before it compares, so a board already in `s` still runs one frame and the least result
  // is 1.
  for (int f = 1; f <= max_frames; f++) {
    Step();
    if (::testing::Test::HasFatalFailure()) return f;
    if (grid->state == s) return f;
  }
  ADD_FAILURE() << "board did not reach state " << static_cast<int>(s);
  return max_frames;
}

int CoreTest::DropAndSettle(int max_frames) {
  grid->UpdateMoveStates();
  // Set by hand before the first step, so a READY or GAMEOVER seen in the loop is where the drop
  // ended, not the state it began from.
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;
  for (int f = 1; f <= max_frames; f++) {
    Step();
    if (::testing::Test::HasFatalFailure()) return f;
    if (grid->state == GridState::READY || grid->state == GridState::GAMEOVER) return f;
  }
  ADD_FAILURE() << "board did not settle";
  return max_frames;
}

}  // namespace didovi::test
