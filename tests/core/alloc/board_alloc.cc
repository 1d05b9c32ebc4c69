// The board's frames allocate nothing: operator new is replaced by a counting
// version, and a whole drop that clears a row, from the release through the
// fall, the clearing pass, its animation and the spawn to READY, with the
// particle rings and the camera shake stepping every frame, must count zero.
// (Built as test_core_alloc; .cc keeps it out of test_core.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/qgame.h"
#include "engine/random.h"
#include "host/engine_audio_layer.h"
#include "support/alloc_counter.h"


namespace {

using namespace didovi;

TEST(BoardAlloc, ADropThatClearsARowAllocatesNothing) {
  QGame::ResetStatics();
  engine::Random::Seed(5);
  EngineAudioLayer audio;
  auto game = std::make_unique<QGame>(nullptr, &audio);
  game->tutorial_state = TutorialState::CLEARED_3_LINES;
  Grid& g = *game->grid;
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) g.didovi[c][r].alive = false;
  g.UpdateCellStates(false);
  for (int c = 0; c < 7; c++) g.AddNewBlock(c, 0, ShapeType::_1x1, BlockColor(c % 2), BlockType::NORMAL, false, false);
  g.AddNewBlock(7, 4, ShapeType::_1x1, BlockColor::RED, BlockType::NORMAL, false, false);
  g.AddNewBlock(2, 1, ShapeType::_L4_TR, BlockColor::BLUE, BlockType::NORMAL, false, false);
  g.UpdateMoveStates();
  g.state = GridState::FALLING;
  g.state_timer = 0;
  g.fall_amt = 1;

  g_allocs = 0;
  g_counting = true;
  int frames = 0;
  for (; frames < 1000 && g.state != GridState::READY; frames++) {
    QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
    QGame::FRAMETIME_RATIO = 1;
    audio.UpdateAudio();
    g.UpdateGrid();
    game->ui_front->Update();
    game->pm_front->UpdateSparkle();
    game->pm_back->UpdateSparkle();
    game->pm_add->UpdateSparkle();
    game->camera->CalculateShakes();
    game->camera->UpdateCamera();
  }
  g_counting = false;
  EXPECT_EQ(g.state, GridState::READY);
  EXPECT_EQ(g.total_didovi_destroyed, 8) << "the row was cleared";
  EXPECT_EQ(g_allocs.load(), 0) << "over " << frames << " frames";
}

}  // namespace
