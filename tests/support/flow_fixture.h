// flow_fixture.h - a game on the gameplay screen, ads ready (the game's own
// provider), calls recorded.
#pragma once
#include <gtest/gtest.h>

#include "support/flow_boards.h"
#include "support/flow_events.h"
#include "support/test_ads.h"

namespace didovi::test {

class FlowTest : public ::testing::Test {
 protected:
  FlowRig rig;
  QGame& g = rig.g();
  Grid& gr = rig.grid();

  // Starts a game at that tutorial step and runs it to its first rest.
  void StartAt(TutorialState tutorial) {
    flow_calls.Clear();
    AddDummyAds();
    RunAdsFirstFrame();
    rig.StartGame(tutorial);
    ASSERT_EQ(g.gameplay_state, GameplayState::GAMEPLAY);
    ASSERT_TRUE(rig.SettleBoard());
  }
  // A drop through the HUD's drop button, then frames until the board rests.
  void DropAndSettle() {
    rig.Press(3);
    ASSERT_TRUE(rig.SettleBoard());
  }
};

}  // namespace didovi::test
