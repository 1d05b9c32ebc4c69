// Seeded scenes of the whole game, each reduced to one checksum of the arrays
// its frames hand to the four render layers; every drawn frame of a scene
// joins its sum, so timed animations count all along their course. The
// scenes: the dialogs, the high-score list, the main menu with its HIGH SCORES
// item, the paused settings, the tutorial's hand and arrows, an explanation
// popup, a dragged block, a touched locked block, clears (one row, two rows,
// special and locked blocks), new and special blocks appearing, both
// game-over menus with the countdown run out, empty hint and undo counters,
// an undone move, the starting-difficulty screen and a burst of radial
// streaks.
//
// Every scene is played through the game's own entry points (touches in
// window pixels, the HUD's items, the screens' updates) from a fixed seed, so
// a drawn constant, a colour, an alpha, a place or a random draw that moves
// changes the sum. A change of the drawing that is meant to change the picture
// updates the numbers with it (the failure message prints the new one).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "core/qgame.h"
#include "draw/atlas.h"
#include "draw/layer_checksum.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "host/engine_render_layer.h"
#include "support/flow_rig.h"

namespace didovi::test {
namespace {

// A whole game drawn into four render layers of the engine's scene.
struct DrawnRig {
  FlowRig rig;
  EngineRenderLayer* layers[4] = {};
  uint64_t sum = kChecksumStart;

  explicit DrawnRig(uint32_t seed) {
    engine::Random::Seed(seed);
    QGame& g = rig.g();
    g.InitAtlasUVs();
    for (int i = 0; i < 4; i++) {
      layers[i] = engine::Scene::CreateObject("layer")->AddComponent<EngineRenderLayer>();
      layers[i]->InitRenderLayer(i, i == 0 ? 2 : 1);
    }
    g.InitDrawing(layers[0], layers[1], layers[2], layers[3]);
  }

  // One frame of the game, drawn; its arrays join the scene's running sum.
  void Frame() {
    rig.Frame();
    rig.g().Draw();
    sum = LayersChecksum(sum, layers);
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
  }
  bool RunUntil(const std::function<bool()>& done, int max_frames = 600) {
    for (int i = 0; i < max_frames; i++) {
      Frame();
      if (done()) return true;
    }
    return false;
  }

  // A screen opened the way the game opens it: the next state, its step 0.
  void Open(GameState s) {
    QGame& g = rig.g();
    g.next_game_state = s;
    g.menu_state = 0;
    g.menu_timer = 0;
  }
  void FillHighScores(int n) {
    QGame& g = rig.g();
    for (int i = 0; i < n; i++) {
      g.high_scores[i].score = 90000 - 7919 * i;
      g.high_scores[i].year = 2026;
      g.high_scores[i].month = 1 + i;
      g.high_scores[i].day = 3 + 2 * i;
    }
  }
  // A game after the tutorial on a prepared board that rests.
  void StartOnBoard(const std::function<void(FlowRig&)>& put) {
    rig.StartGame(TutorialState::DONE);
    rig.SettleBoard();
    rig.ClearBoard();
    put(rig);
    rig.grid().UpdateCellStates(false);
    rig.SettleBoard();
  }
};

// Row 0 full but for column 7, a red 1x1 above column 6 that slides into the gap,
// and a stack up to row 6 so that the clear's animation sweeps several rows.
void RowWithGap(FlowRig& r) {
  for (int c = 0; c < 7; c++)
    r.Put(c, 0, ShapeType::_1x1, c % 2 ? BlockColor::RED : BlockColor::BLUE,
          c == 3 ? BlockType::GRAY : BlockType::NORMAL);
  r.Put(6, 1, ShapeType::_1x1, BlockColor::RED);
  r.Put(0, 1, ShapeType::_2x2, BlockColor::BLUE);
  r.Put(2, 1, ShapeType::_3x1, BlockColor::RED);
  for (int row = 1; row <= 6; row++) r.Put(4, row, ShapeType::_1x1, row % 2 ? BlockColor::BLUE : BlockColor::RED);
  r.Put(0, 3, ShapeType::_2x2, BlockColor::RED);
}

// A live element of that type, not fading out, is on the screen.
bool Shows(const QGame& g, UIElementType type) {
  for (const UIElement& e : g.ui_front->ui_element)
    if (e.alive && e.type == type && !e.fade_die) return true;
  return false;
}

struct SceneCase {
  const char* name;
  std::function<void(DrawnRig&)> play;
  uint64_t want;
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

const SceneCase kScenes[] = {
    {"LeaveDialog",
     [](DrawnRig& d) {
       d.rig.StartGame(TutorialState::DONE);
       d.rig.SettleBoard();
       d.Open(GameState::GS_LEAVE_GAME);
       d.Frames(60);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::LEAVE_MENU));
     },
     8237713754731575993ull},
    {"EnjoyDialog",
     [](DrawnRig& d) {
       d.rig.StartGame(TutorialState::DONE);
       d.rig.SettleBoard();
       d.Open(GameState::GS_ENJOY);
       d.Frames(60);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::ENJOY_MENU));
     },
     12979626206326514365ull},
    {"HighScoreList",
     [](DrawnRig& d) {
       d.FillHighScores(12);
       d.Open(GameState::GS_LEADERBOARD);
       d.Frames(60);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::HIGH_SCORE_MENU));
     },
     1200992711644124933ull},
    {"MainMenuWithHighScores",
     [](DrawnRig& d) {
       d.FillHighScores(1);
       d.Open(GameState::GS_MAIN_MENU);
       d.Frames(60);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::MAIN_MENU));
     },
     12766221331639216241ull},
    {"PausedSettings",
     [](DrawnRig& d) {
       d.FillHighScores(3);
       d.rig.StartGame(TutorialState::DONE);
       d.rig.SettleBoard();
       d.rig.Press(0);  // the HUD's pause button
       d.Frames(60);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::OPTIONS_MENU));
     },
     12817570104631650493ull},
    {"TutorialHandAndArrows",
     [](DrawnRig& d) {
       d.rig.StartGame(TutorialState::START);
       d.Frames(240);
       EXPECT_GE(QGame::HINT_COL, 0);
     },
     15412860681873302709ull},
    {"ExplanationPopup",
     [](DrawnRig& d) {
       d.rig.StartGame(TutorialState::DONE);
       d.rig.SettleBoard();
       d.rig.g().CreateTutPopup2(TutType::LOCKED);
       d.Frames(40);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::TUTORIAL_POPUP));
     },
     17201962253508779421ull},
    {"HeldBlockDragged",
     [](DrawnRig& d) {
       d.StartOnBoard(RowWithGap);
       const engine::Vec2 start = FlowRig::CellCentre(6, 1);
       d.rig.TouchAt(start);
       d.Frames(2);  // the second frame of the touch takes the block
       d.rig.TouchAt({start.x + 69, start.y});
       d.Frames(6);
       EXPECT_TRUE(d.rig.grid().didovi[7][1].alive) << "the held block follows the finger";
     },
     10407342134575509197ull},
    {"LockedBlockTouched",
     [](DrawnRig& d) {
       d.StartOnBoard([](FlowRig& r) {
         r.Put(2, 0, ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED);
         r.Put(6, 0, ShapeType::_1x1, BlockColor::BLUE);
       });
       d.rig.TouchAt(FlowRig::CellCentre(2, 0));
       d.Frames(2);  // the press finds the block locked: its outline pulses
       int pulses = 0;
       for (const MSParticle& m : d.rig.g().msp) pulses += m.type == MSPType::LOCK_OUTLINE && m.frame > 0;
       EXPECT_GT(pulses, 0);
       d.rig.Lift();
       d.Frames(12);
     },
     7970487037303071069ull},
    {"RowClearMidAnimation",
     [](DrawnRig& d) {
       d.StartOnBoard(RowWithGap);
       d.rig.Drag(6, 1, 1);
       ASSERT_TRUE(d.RunUntil([&] { return d.rig.grid().state == GridState::DESTROY_ANIM; }));
       d.Frames(6);
       EXPECT_EQ(d.rig.grid().state, GridState::DESTROY_ANIM) << "still animating the clear";
     },
     9637532565555549988ull},
    {"BlocksCreated",
     [](DrawnRig& d) {
       d.StartOnBoard(RowWithGap);
       d.rig.Drag(6, 1, 1);
       ASSERT_TRUE(d.RunUntil([&] { return d.rig.grid().state == GridState::SPAWN; }));
       d.Frames(8);
       int creating = 0;
       for (const MSParticle& m : d.rig.g().msp) creating += m.type == MSPType::BLOCK_CREATE && m.frame > 0;
       EXPECT_GT(creating, 0);
     },
     7368370055544567248ull},
    {"ComboClearOfTwoRows",
     [](DrawnRig& d) {
       d.StartOnBoard([](FlowRig& r) {
         for (int row = 0; row < 2; row++)
           for (int c = 0; c < 7; c++) r.Put(c, row, ShapeType::_1x1, (c + row) % 2 ? BlockColor::RED : BlockColor::BLUE);
         r.Put(6, 2, ShapeType::_1x2, BlockColor::BLUE);
       });
       d.rig.Drag(6, 2, 1);
       ASSERT_TRUE(d.RunUntil([&] { return Shows(d.rig.g(), UIElementType::COMBO_POPUP); }));
       d.Frames(40);
     },
     14908768223399725220ull},
    {"BreakerTowerAndLockedClear",
     [](DrawnRig& d) {
       d.StartOnBoard([](FlowRig& r) {
         for (int c = 0; c < 7; c++)
           if (c != 5)
             r.Put(c, 0, ShapeType::_1x1, c % 2 ? BlockColor::RED : BlockColor::BLUE,
                   c == 2 ? BlockType::BREAKER : BlockType::NORMAL);
         r.Put(4, 1, ShapeType::_1x3, BlockColor::RED, BlockType::BUSTER);
         r.Put(5, 0, ShapeType::_1x1, BlockColor::BLUE, BlockType::LOCKED);
         r.Put(1, 1, ShapeType::_2x1, BlockColor::BLUE);
         r.Put(6, 1, ShapeType::_1x1, BlockColor::RED);
       });
       d.rig.Drag(6, 1, 1);
       d.Frames(90);
     },
     10222087932069275563ull},
    {"GameOverWithTheContinueOffer",
     [](DrawnRig& d) {
       d.StartOnBoard([](FlowRig& r) {
         for (int row = 0; row <= 14; row++) r.Put(0, row, ShapeType::_1x1, BlockColor::RED);
         r.Put(4, 0, ShapeType::_L3_TL, BlockColor::BLUE);
       });
       d.rig.Press(3);  // the HUD's drop button: the next spawn finds the top row taken
       ASSERT_TRUE(d.RunUntil([&] { return Shows(d.rig.g(), UIElementType::GAME_OVER_MENU); }, 900));
       // The countdown runs out: the dial turns grey with its "0".
       ASSERT_TRUE(d.RunUntil([&] { return d.rig.g().game_over_timer < 0; }, 900));
       d.Frames(30);
     },
     17698864249631725210ull},
    {"GameOverWithoutAnOffer",
     [](DrawnRig& d) {
       d.StartOnBoard([](FlowRig& r) {
         for (int row = 0; row <= 14; row++) r.Put(0, row, ShapeType::_1x1, BlockColor::RED);
       });
       d.rig.g().game_over_powerup_used = QGame::SV_GAME_OVER_SAVES;
       d.rig.Press(3);
       ASSERT_TRUE(d.RunUntil([&] { return Shows(d.rig.g(), UIElementType::GAME_OVER_MENU); }, 900));
       d.Frames(60);
     },
     16432585956858808977ull},
    {"OutOfHintsAndUndos",
     [](DrawnRig& d) {
       d.StartOnBoard(RowWithGap);
       d.rig.g().hint_counter = 0;
       d.rig.g().undo_counter = 0;
       d.Frames(30);
     },
     1123776660584129969ull},
    {"StartingDifficulty",
     [](DrawnRig& d) {
       d.Open(GameState::GS_SCORE_ADVANCE);
       d.Frames(60);
       EXPECT_TRUE(Shows(d.rig.g(), UIElementType::SCORE_ADVANCE_MENU));
     },
     1614653028902217029ull},
    {"UndoneMove",
     [](DrawnRig& d) {
       d.StartOnBoard(RowWithGap);
       d.rig.Drag(6, 1, 1);
       ASSERT_TRUE(d.rig.SettleBoard());
       d.rig.Press(3);  // a second move: the first one's board is the undo point
       ASSERT_TRUE(d.rig.SettleBoard());
       ASSERT_TRUE(d.rig.g().grid_save_undo.is_valid);
       const int undos = d.rig.g().undo_counter;
       d.rig.Press(5);  // the HUD's undo button: the board comes back with its loading sweep
       ASSERT_TRUE(d.RunUntil([&] { return d.rig.g().undo_counter == undos - 1; }, 300));
       d.Frames(40);
     },
     1986247517084011462ull},
    {"SpecialBlocksAppear",
     [](DrawnRig& d) {
       d.StartOnBoard(RowWithGap);
       Grid& g = d.rig.grid();
       g.AddNewBlock(1, 6, ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER, true, true);
       g.AddNewBlock(5, 6, ShapeType::_2x1, BlockColor::BLUE, BlockType::LOCKED, true, true);
       g.AddNewBlock(2, 9, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY, true, true);
       g.UpdateCellStates(false);
       d.Frames(40);
     },
     1631299541656407409ull},
    {"RadialStreaks",
     [](DrawnRig& d) {
       d.rig.StartGame(TutorialState::DONE);
       d.rig.SettleBoard();
       const engine::Color a{1, 0.5f, 0.2f, 1}, b{0.2f, 0.5f, 1, 1};
       d.rig.g().pm_add->RadialStreaks2(BOX_SOLID0, {0, 0}, 12, 4, 9, 0.95f, 3, 20, 0.01f, 0.05f, a, b, 1, 1.5f, 2.5f, true);
       d.Frames(10);
     },
     9513544547314990553ull},
};

class SceneChecksum : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneChecksum, DrawsTheSameBitsAsBefore) {
  const SceneCase& c = GetParam();
  DrawnRig d(11);
  c.play(d);
  if (HasFatalFailure()) return;
  int quads = 0;
  for (const EngineRenderLayer* l : d.layers) quads += l->quadIndex;
  EXPECT_GT(quads, 50) << "the scene drew almost nothing";
  EXPECT_EQ(d.sum, c.want) << c.name << ": " << d.sum << "ull";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneChecksum, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace didovi::test
