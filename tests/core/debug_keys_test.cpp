// The developer keys (--debug-keys): each acts on the frame its key goes
// down, through the controller's frame step, and only when they are on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/grid.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

class DebugKeysTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::Time::SetFixedDelta(1.0f / 60.0f);
    // The view is copied into a string, since it need not stay valid after the hook returns. The
    // hook holds this fixture's address, so TearDown has to remove it.
    engine::log::SetHook([this](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
  }
  void TearDown() override {
    engine::log::SetHook({});
    engine::Time::SetFixedDelta(0);
    engine::Input::BeginFrame();
    CoreTest::TearDown();
  }
  // One frame of the controller in which `k` goes down.
  void Press(engine::Key k) {
    // The key is marked after BeginFrame and before Update, so that it counts as going down in
    // this frame.
    engine::Time::BeginFrame();
    engine::Input::BeginFrame();
    engine::Input::state().pressed[static_cast<int>(k)] = true;
    game->Update();
  }
  std::vector<std::string> lines;
};

TEST_F(DebugKeysTest, EachKeyDoesItsOneThing) {
  game->debug_keys = true;
  // `before` arranges a state in which the key's effect can be seen, and `check` looks at it after
  // a single frame.
  struct Case {
    engine::Key key;
    const char* what;
    std::function<void(QGame&)> before;
    std::function<void(QGame&)> check;
  };
  const Case cases[] = {
      {engine::Key::C, "next palette", [](QGame& g) { g.cp_active = 5; },
       [](QGame& g) {
         EXPECT_EQ(g.cp_prev, 5);
         EXPECT_EQ(g.cp_active, 0) << "after the sixth, the first";
         EXPECT_FLOAT_EQ(g.cp_anim, 1);
       }},
      {engine::Key::G, "drop now", [](QGame& g) { g.danger_of_dying = true; },
       [](QGame& g) {
         EXPECT_EQ(g.grid->state, GridState::FALLING);
         EXPECT_FLOAT_EQ(g.grid->fall_amt, 1);
         EXPECT_FALSE(g.danger_of_dying);
       }},
      {engine::Key::D, "clear the full rows", [](QGame& g) { FillRow(*g.grid, 0, BlockColor::BLUE); },
       [](QGame& g) {
         int alive = 0;
         // Blocks marked must_destroy are left out, so the check holds whether the row is already
         // gone or only on its way out.
         for (int c = 0; c < Grid::COLS; ++c) alive += g.grid->didovi[c][0].alive && !g.grid->didovi[c][0].must_destroy;
         EXPECT_LT(alive, Grid::COLS) << "the full row is being cleared";
       }},
      {engine::Key::N, "new blocks", [](QGame&) {},
       [](QGame& g) {
         // The board was emptied before the key, so a live block can only have come from it.
         int alive = 0;
         for (int c = 0; c < Grid::COLS; ++c)
           for (int r = 0; r < Grid::ROWS; ++r) alive += g.grid->didovi[c][r].alive;
         EXPECT_GT(alive, 0) << "blocks came in at the top";
       }},
      {engine::Key::F, "board step off", [](QGame& g) { g.autoupdate_grid = true; },
       [](QGame& g) { EXPECT_FALSE(g.autoupdate_grid); }},
      {engine::Key::L, "difficulty", [](QGame& g) { g.difficulty = 2; },
       [](QGame& g) { EXPECT_EQ(g.difficulty, 0) << "2 -> 0"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one controller, so blocks left by the previous key are removed first. Other
    // fields carry over, which is why each case sets the ones it depends on.
    grid->DestroyAllDidovi();
    c.before(*game);
    Press(c.key);
    c.check(*game);
  }
  // Calling back() on an empty vector is undefined, hence the assertion first. The difficulty key
  // is last in the table, so its message is expected to be the last line; a case added after it
  // could change that.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Difficulty: 0");
}

TEST_F(DebugKeysTest, WithoutTheFlagTheKeysDoNothing) {
  ASSERT_FALSE(game->debug_keys) << "off unless the program was started with --debug-keys";
  // These three keys each change a plain field, so the starting values 0, true and 0 show that
  // nothing acted.
  for (engine::Key k : {engine::Key::C, engine::Key::F, engine::Key::L}) Press(k);
  EXPECT_EQ(game->cp_active, 0);
  EXPECT_TRUE(game->autoupdate_grid);
  EXPECT_EQ(game->difficulty, 0);
}

}  // namespace
}  // namespace didovi::test
