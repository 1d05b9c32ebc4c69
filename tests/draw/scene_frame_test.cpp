// The frame: what each layer gets, the board background's fades and decays,
// the particle and ring passes, the interface dimmer and the replay preview.
#include <cmath>
#include <vector>

#include "engine/render.h"

#include "draw/atlas.h"
#include "draw/scene_fixture.h"

namespace didovi::test {
namespace {

constexpr engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 0.5f};

TEST_F(SceneTest, EmptyBoardFrameFillsBaseAndOverlayOnly) {
  game->game_state = GameState::GS_GAMEPLAY;
  game->ui_bg = false;
  game->ui_bg_fade = 0;
  game->main_bg_fade = 1;
  game->Draw();
  // Stripes 2 x 15, board frame 8, cell squares 8 x 14, top line 3.
  EXPECT_EQ(layers[0]->quadIndex, 30 + 8 + 112 + 3);
  EXPECT_EQ(layers[1]->quadIndex, 0) << "empty rings and particles add nothing";
  EXPECT_EQ(layers[2]->quadIndex, 0) << "no replay preview without a clip";
  EXPECT_EQ(layers[3]->quadIndex, 0);
  EXPECT_FLOAT_EQ(game->outline_fade, 0.1f);

  game->main_bg_fade = 0;
  game->Draw();
  EXPECT_EQ(layers[0]->quadIndex, 0) << "no board background once it has faded";
}

TEST_F(SceneTest, DangerAndSpeedModeAddTheirFramesAndBars) {
  game->game_state = GameState::GS_GAMEPLAY;
  game->danger_fade = 0.5f;
  game->StartDrawing(game->url_base);
  game->DrawGrid(1);
  EXPECT_EQ(game->quadIndex, 153 + 8 + 3 + 3) << "danger frame and the two danger bars";

  game->danger_fade = 0;
  game->speed_mode = true;
  game->gameplay_state = GameplayState::GAMEPLAY;
  game->move_timer = 2;
  game->prev_td = 1;
  game->StartDrawing(game->url_base);
  game->DrawGrid(1);
  EXPECT_FLOAT_EQ(game->spd_fade, 0.1f);
  EXPECT_EQ(game->quadIndex, 153 + 2 * (3 + 3 + 1)) << "warning bar, outline bar and fill on both sides";
  EXPECT_FLOAT_EQ(game->prev_td, 0.2f) << "the fill falls at once";
  game->move_timer = 8;
  game->StartDrawing(game->url_base);
  game->DrawGrid(1);
  EXPECT_FLOAT_EQ(game->prev_td, 0.9f * 0.2f + 0.1f * 0.8f) << "and rises slowly";
}

TEST_F(SceneTest, DangerTintOfCellsDecaysExceptTopRowAndTinyValues) {
  game->grid_vol[3 * 15 + 4] = 1;
  game->grid_vol[3 * 15 + 14] = 1;
  game->grid_vol[5 * 15 + 0] = 0.001f;
  game->StartDrawing(game->url_base);
  game->DrawGrid(1);
  EXPECT_FLOAT_EQ(game->grid_vol[3 * 15 + 4], 0.93f);
  EXPECT_FLOAT_EQ(game->grid_vol[3 * 15 + 14], 1);
  EXPECT_FLOAT_EQ(game->grid_vol[5 * 15 + 0], 0.001f);
}

TEST_F(SceneTest, ParticlesDrawAsRotatedQuadsResizedOnesOpaque) {
  game->pm_front->Single(BOX_SOLID0, {10, 20}, {0, 1}, 0, 0, 0, 0, {4, 6}, {0, 0}, kBlue, 0.5f, 1, 0, 0);
  game->pm_front->Single2(BOX_SOLID0, {0, 0}, {0, 1}, 0, 0, 0, 0, {10, 10}, {0, 0}, kRed, kRed, 0.5f, 1, true, 0,
                          0);
  game->pm_front->particle[0].alive = false;
  game->pm_front->Single(BOX_SOLID0, {10, 20}, {0, 1}, 0, 0, 0, 0, {4, 6}, {0, 0}, kBlue, 0.5f, 1, 0, 0);
  game->StartDrawing(game->url_base);
  game->DrawParticlesFront();
  ASSERT_EQ(game->quadIndex, 2) << "dead slots draw nothing";
  // Slot 1: resized to 10 x 1.2 x 0.5 = 6, opaque.
  EXPECT_NEAR(P(2).x - P(0).x, 12, 1e-4);
  EXPECT_EQ(C(0).a, 1);
  // Slot 2: its own colour and alpha, half size 4 x 6.
  EXPECT_NEAR(P(6).x - P(4).x, 8, 1e-4);
  EXPECT_NEAR(P(4).y - P(5).y, 12, 1e-4);
  EXPECT_FLOAT_EQ(C(4).a, 0.5f);
}

TEST_F(SceneTest, RingThickerThanItsRadiusReachesTheCentre) {
  game->pm_ring_add->FullRing(BOX_SOLID0, {50, 60}, 8, 20, 0, 30, 0, kRed, 1, kBlue, 1, 0);
  game->StartDrawing(game->url_add);
  game->DrawParticlesAdd();
  ASSERT_EQ(game->quadIndex, 8);
  for (int q = 0; q < 8; q++) {
    EXPECT_NEAR(P(4 * q + 1).x, 50, 1e-3);
    EXPECT_NEAR(P(4 * q + 1).y, 60, 1e-3);
  }
  EXPECT_NEAR(P(3).y, 60 - 40, 1e-3) << "outer edge at radius + thickness = 2 radius, straight above";
  EXPECT_EQ(C(0), kRed);
  EXPECT_EQ(C(1), kBlue);
}

TEST_F(SceneTest, DimmerFadesWithItsRequestAndTheRequestLastsOneFrame) {
  game->ui_bg = true;
  game->ui_bg_fade = 0.5f;
  game->ui_bg_dark = true;
  game->Draw();
  EXPECT_FLOAT_EQ(game->ui_bg_fade, 0.5f + 1.0f / 60);
  EXPECT_FLOAT_EQ(game->ui_bg_dark_fade, 1.0f / 60);
  EXPECT_FALSE(game->ui_bg);
  EXPECT_FALSE(game->ui_bg_dark);
  ASSERT_GE(layers[3]->quadIndex, 1);
  EXPECT_FLOAT_EQ(layers[3]->MXcolors[0].a, 0.9f * game->ui_bg_fade);
  game->Draw();
  EXPECT_FLOAT_EQ(game->ui_bg_fade, 0.5f);
}

TEST_F(SceneTest, PreviewWithoutAClipShowsNothingAndItsTimerStands) {
  game->gif_fade = 1;
  game->gif_frame_timer = 0.1f;
  game->Draw();
  EXPECT_EQ(layers[2]->quadIndex, 0);
  EXPECT_FLOAT_EQ(game->gif_frame_timer, 0.1f);
}

// The layer gets the shown frame every time the preview is drawn, so neither
// the atlas the layer started with nor a frame of an older clip shows, and a
// shorter new clip never leaves the frame index out of range.
// A clip of fixed textures, as the host's preview hands them out.
struct FixedClip : QGame::GifPreviewFrames {
  std::vector<engine::Texture*> frames;
  int Count() const override { return static_cast<int>(frames.size()); }
  engine::Texture* Frame(int i) override { return frames[static_cast<size_t>(i)]; }
};

TEST_F(SceneTest, PreviewBindsTheCurrentClipFrameEveryDrawnFrame) {
  engine::Texture atlas, a0, a1, a2, b0;
  layers[2]->SetTexture(&atlas);
  FixedClip clip_a, clip_b;
  clip_a.frames = {&a0, &a1, &a2};
  clip_b.frames = {&b0};
  game->gif_preview = &clip_a;
  game->gif_fade = 1;
  game->Draw();
  EXPECT_EQ(layers[2]->material.mainTexture, &a0) << "bound although the frame did not change";
  EXPECT_EQ(layers[2]->quadIndex, 1);
  for (int f = 0; f < 7; f++) game->Draw();  // 8 frames of 1/60 s pass 0.125 s once
  EXPECT_EQ(game->gif_frame, 1);
  EXPECT_EQ(layers[2]->material.mainTexture, &a1);
  for (int f = 0; f < 8; f++) game->Draw();
  EXPECT_EQ(game->gif_frame, 2);

  game->gif_preview = &clip_b;  // a new, shorter clip
  game->Draw();
  EXPECT_EQ(game->gif_frame, 0);
  EXPECT_EQ(layers[2]->material.mainTexture, &b0);
}

}  // namespace
}  // namespace didovi::test
