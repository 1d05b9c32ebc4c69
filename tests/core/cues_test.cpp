// The controller's interface and play cues: for each operation, the effects it
// plays in order, with their volume and pitch offset. Every effect gets a clip
// of its own name, so a source tells which cue it plays.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

class CueTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    clips.resize(EngineAudioLayer::NUM_EFFECTS);
    for (int e = 1; e < EngineAudioLayer::NUM_EFFECTS; e++) {
      clips[e].name = EngineAudioLayer::EffectName(static_cast<SoundEffect>(e));
      clips[e].data.assign(44100, 0.1f);
      audio->sound_effects[e] = &clips[e];
    }
  }
  // The cues started by `op`, as "effect volume pitch-offset".
  std::vector<std::string> CuesOf(const std::function<void()>& op) {
    audio->KillAllSounds();
    audio->UpdateAudio();
    op();
    std::vector<std::string> out;
    for (engine::AudioSource* s : audio->a_source) {
      if (!s->isPlaying()) continue;
      char line[96];
      std::snprintf(line, sizeof line, "%s %.3f %+.3f", s->clip->name.c_str(), s->volume, s->pitch - 1);
      out.emplace_back(line);
    }
    return out;
  }
  std::vector<engine::AudioClip> clips;
};

using Cues = std::vector<std::string>;

TEST_F(CueTest, CuePairs) {
  EXPECT_EQ(CuesOf([&] { game->AudioPlayCycle(true); }),
            (Cues{"_settingstoggle 0.600 +0.100", "playbutton 0.200 +0.100"}));
  EXPECT_EQ(CuesOf([&] { game->AudioPlayCycle(false); }),
            (Cues{"_settingstoggle 0.600 -0.100", "playbutton 0.200 +0.100"}));
  EXPECT_EQ(CuesOf([&] { game->AudioPlaySelect(); }),
            (Cues{"additionalbutton 0.400 +0.100", "opensettings 0.600 +0.100"}));
  EXPECT_EQ(CuesOf([&] { game->AudioPlayBack(); }), (Cues{"playbutton 0.300 -0.200", "closepopup 0.300 -0.200"}));
}

TEST_F(CueTest, PlayCues) {
  // A block free to slide, a locked one, and a row 0 that a slide completes.
  FillRow(*grid, 0, BlockColor::BLUE, 6);
  grid->didovi[0][0].color = BlockColor::RED;
  Place(*grid, 3, 1, ShapeType::_1x1, BlockColor::RED);
  Place(*grid, 0, 1, ShapeType::_1x1, BlockColor::RED, BlockType::LOCKED);
  grid->UpdateMoveStates();
  const auto touch = [&](int col, int row) {
    game->grid_mousex = col;
    game->grid_mousey = row;
    game->UpdateGridHighlight();
  };
  EXPECT_EQ(CuesOf([&] { touch(3, 1); }), (Cues{"_moveblock 0.300 +0.050", "moveblock 0.100 +0.100"}));
  EXPECT_EQ(CuesOf([&] { touch(0, 1); }), (Cues{"_touchlockedblock 0.400 +0.000"}));
  EXPECT_EQ(CuesOf([&] { touch(5, 5); }), Cues{}) << "an empty cell";

  // The drag: the held block steps a column as the finger passes half of one.
  touch(3, 1);
  game->mouse_frames = 2;
  game->total_movex = 1;  // a column already moved in this touch
  game->mouse_first_posx = 3.5f;
  game->mouse_position = grid->GetPosFromCell(4, 1);
  EXPECT_EQ(CuesOf([&] { game->GameplayDrag(); }), (Cues{"moveblock2 0.300 +0.010"}));
  game->mouse_frames = 0;

  game->hint_counter = 2;
  EXPECT_EQ(CuesOf([&] { game->HighlightHintBlock(); }), (Cues{"additionalpopup 0.700 +0.000"})) << "a hint found";
  EXPECT_EQ(CuesOf([&] { game->DropDidovi(); }),
            (Cues{"_moveblock 0.100 +0.000", "releaseblock 0.100 +0.000", "settingstoggle 0.300 +0.000"}));
  DropAndSettle();
  EXPECT_EQ(CuesOf([&] { game->DoUndo(); }), (Cues{"_openhighscores 0.700 -0.200"}));
}

// A special block cleared with its row plays its own cues, besides the row's.
TEST_F(CueTest, SpecialBlocksClearedPlayTheirCues) {
  struct Case {
    BlockType bt;
    ShapeType st;
    BlockColor bc;
    Cues own;
  } cases[] = {
      {BlockType::BREAKER, ShapeType::_1x1, BlockColor::RED,
       {"_breakerblockdestroy 0.700 +0.000", "_shatterblocksingledestroy 0.900 -0.500"}},
      {BlockType::GRAY, ShapeType::_2x2, BlockColor::NONE,
       {"_shatterblockfulldestroy 0.900 -0.500", "_shatterblockfulldestroy 0.700 -0.250"}},
      {BlockType::BUSTER, ShapeType::_1x3, BlockColor::RED,
       {"_destroythreerows 0.900 +0.000", "_destroythreerows 0.500 -0.500"}},
  };
  for (const Case& c : cases) {
    SetUp();
    FillRow(*grid, 1, BlockColor::BLUE, 3);
    if (c.st == ShapeType::_2x2) grid->didovi[4][1].alive = false;  // room for the square's right half
    grid->UpdateCellStates(false);
    Place(*grid, 3, 1, c.st, c.bc, c.bt);
    grid->UpdateCellStates(false);
    const Cues cues = CuesOf([&] {
      grid->row_destroy_count = 0;
      grid->DestroyFullRows();
    });
    for (const std::string& cue : c.own)
      EXPECT_NE(std::find(cues.begin(), cues.end(), cue), cues.end()) << cue;
  }
}

TEST_F(CueTest, NoHintNoCue) {
  Place(*grid, 3, 0, ShapeType::_1x1, BlockColor::RED);
  grid->UpdateMoveStates();
  game->hint_counter = 2;
  EXPECT_EQ(CuesOf([&] { game->HighlightHintBlock(); }), Cues{});
  EXPECT_EQ(game->hint_counter, 2);
}

TEST_F(CueTest, GameStartAndGameOverCues) {
  const auto phase_step = [&](GameplayState s) {
    game->game_state = game->next_game_state = GameState::GS_GAMEPLAY;
    game->gameplay_state = s;
    game->gameplay_timer = 0;
    game->GameplayUpdate();
  };
  EXPECT_EQ(CuesOf([&] { phase_step(GameplayState::INIT); }), (Cues{"_startgame 0.800 +0.100"})) << "a new game";
  game->SaveGridSaveData(game->grid_save_main);
  EXPECT_EQ(CuesOf([&] { phase_step(GameplayState::INIT); }), (Cues{"_startgame 0.600 +0.100"}))
      << "a stored game resumed";
  EXPECT_EQ(CuesOf([&] { phase_step(GameplayState::GAMEOVER_INIT); }), (Cues{"gameover 1.000 +0.000"}));
}

// A tap while the blocks fall after a release: the drop is not made again and
// its cues sound once.
TEST_F(CueTest, TapDuringAFallDropsNothingMore) {
  struct Run {
    int frames_to_rest = 0;
    int release_cues = 0;
  };
  const auto play = [&](bool tap) {
    SetUp();
    FillRow(*grid, 0, BlockColor::BLUE, 6);
    grid->didovi[0][0].color = BlockColor::RED;
    Place(*grid, 3, 1, ShapeType::_1x1, BlockColor::RED);
    grid->UpdateMoveStates();
    game->game_state = game->next_game_state = GameState::GS_GAMEPLAY;
    game->gameplay_state = GameplayState::GAMEPLAY;
    audio->KillAllSounds();
    const auto frame = [&](int touch_frames, bool up, int col) {
      game->touch_frames = touch_frames;
      game->touch_up = up;
      game->mouse_position = grid->GetPosFromCell(col, 1);
      game->GameplayUpdate();
    };
    // Take the block and slide it three columns, one a frame, then let go.
    frame(1, false, 3);
    frame(2, false, 3);
    for (int col = 4; col <= 6; col++) frame(3 + col, false, col);
    frame(0, true, 6);
    EXPECT_EQ(grid->state, GridState::FALLING);
    Run run;
    for (int f = 0; f < 600 && grid->state != GridState::READY; f++) {
      const bool touching = tap && f >= 2 && f < 5;  // a three-frame tap on the falling block
      frame(touching ? f - 1 : 0, tap && f == 5, 6);
      run.frames_to_rest++;
    }
    for (engine::AudioSource* s : audio->a_source)
      if (s->isPlaying() && s->clip->name == "releaseblock") run.release_cues++;
    EXPECT_EQ(game->game_score, 8) << "the row was cleared";
    return run;
  };
  const Run plain = play(false), tapped = play(true);
  EXPECT_EQ(plain.release_cues, 1);
  EXPECT_EQ(tapped.release_cues, 1) << "the tap's release drops nothing";
  EXPECT_EQ(tapped.frames_to_rest, plain.frames_to_rest) << "the fall is not restarted";
}

}  // namespace
}  // namespace didovi::test
