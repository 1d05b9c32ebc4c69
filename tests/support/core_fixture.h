// core_fixture.h - a controller with no host, and board helpers for tests.
//
// The fixture resets every static the game keeps, seeds the shared random
// source, fixes the frame time at 1/60 s and builds a QGame with its own audio
// layer. Helpers place blocks without effects, run the board until it waits,
// and check the board's bookkeeping invariant.
#pragma once
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include "core/qgame.h"
#include "engine/random.h"
#include "host/engine_audio_layer.h"
#include "host/engine_camera.h"
#include "services/ads/ad_manager.h"
#include "services/analytics/analytics.h"
#include "services/storage/remote_config.h"

namespace didovi::test {

void ResetAllStatics();

// Every cell of `cells` is OCCUPIED exactly when some alive block's mask
// covers it, and no two masks overlap. Returns a description of the first
// difference, or "" when the board is consistent.
std::string CheckCells(const Grid& g);

// Places a block without creation effects; it may be moved at once.
Block& Place(Grid& g, int col, int row, ShapeType st, BlockColor bc, BlockType bt = BlockType::NORMAL);

// Fills row r with 1x1 blocks of the given colours, leaving `gap_col` empty (-1: none).
void FillRow(Grid& g, int r, BlockColor bc, int gap_col = -1);

// First text of the live, not fading, element of that type ("" for none).
std::string ShownText(const QGame& g, UIElementType type);

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One board step at the fixed frame time.
  void Step();
  // Releases the blocks (as the drop does) and steps until the board waits
  // again (READY or GAMEOVER); fails past `max_frames`.
  int DropAndSettle(int max_frames = 2000);
  // Steps until the board is in state `s`; returns the frames taken.
  int StepUntil(GridState s, int max_frames = 2000);

  std::unique_ptr<EngineAudioLayer> audio;
  std::unique_ptr<QGame> game;
  Grid* grid = nullptr;
  bool check_every_step = true;
};

}  // namespace didovi::test
