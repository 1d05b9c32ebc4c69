// The pieces the board requests land in: UI pool, popups, particle rings,
// effect pool, camera shake, audio cool-downs, remote values, achievements.
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Checks the fixed-size pools and small services that the board's events end up in. Most pools
// have their own rule for being full: the UI pool refuses with -1, particles and shakes overwrite
// the oldest, the effect pool falls back to slot 0, and the audio sources refuse. Elements are
// created first and then aged by an update call, which also frees them, so several tests step
// updates by hand. The remote values and achievements need no board and run without the fixture.
TEST_F(CoreTest, UiPoolFillsReusesAndSorts) {
  UIManager& ui = *game->ui_front;
  for (int i = 0; i < 99; i++) ASSERT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), i);
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), 99);
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), -1);
  // An element is freed by Update only when it is both dying and fully faded. Setting alpha to 0
  // by hand skips the fade, so one Update is enough.
  ui.ui_element[7].alpha = 0;
  ui.Destroy(7);
  ui.Update();  // alpha 0 and dying: freed
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 4000, UIElementType::HUD), 7);
  ui.Update();
  // sorter holds slot numbers, not elements. Slot 7 has key 4000 against 8000 for the others, and
  // the order is refreshed by Update, not by the creation.
  EXPECT_EQ(ui.sorter[0], 7) << "the lowest key draws first";
}

TEST_F(CoreTest, UiPoolTakesTheSlotFoundAfterTheLastCreation) {
  UIManager& ui = *game->ui_front;
  for (int i = 0; i <= 10; i++) ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP);
  ui.ui_element[3].alpha = 0;
  ui.Destroy(3);
  ui.Update();
  // Slot 3 was still in use when slot 10 was handed out, so 11 was already lined up as the next
  // one. Only the creation in 11 looks again and finds 3.
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), 11);
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), 3);
}

TEST_F(CoreTest, ElementFadesAndDies) {
  UIManager& ui = *game->ui_front;
  const int s = ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP, "A", "B", 3);
  ui.Update();
  EXPECT_NEAR(ui.ui_element[s].alpha, 1.0f / 30, 1e-6f);
  const int score = ui.CreateUIElement({0, 0}, 8000, UIElementType::SCORE_POPUP, "+1", "", 0);
  ui.Update();
  EXPECT_TRUE(ui.ui_element[score].fade_die) << "a score popup with time 0 fades at once";
  // TypeExists leaves out elements that are fading away, even if their slot is not yet free.
  EXPECT_FALSE(ui.TypeExists(UIElementType::SCORE_POPUP));
  EXPECT_NEAR(ui.ui_element[s].Appear(), 0, 1) << "defined while fading in";
  ui.ui_element[s].alpha = 0.5f;
  // Appear is not linear in alpha: halfway through the fade it has reached less than a tenth.
  EXPECT_NEAR(ui.ui_element[s].Appear(), 0.0858f, 1e-3f);
}

TEST_F(CoreTest, PopupCreators) {
  game->CreateAwesomePopup(29);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::AWESOME_POPUP));
  game->CreateAwesomePopup(30);
  int slot = game->ui_front->FirstOfType(UIElementType::AWESOME_POPUP);
  ASSERT_GE(slot, 0);
  // The numbers for 30 and 600 fit a time of 2 + 0.002 per count: 2.06 and 3.2. The rotation fits
  // 1 + 0.001 per count, which gives 1.03 here but would give 1.6 for 600, so 1.5 is a cap.
  EXPECT_NEAR(game->ui_front->ui_element[slot].death_timer, 2.06f, 1e-5f);
  EXPECT_NEAR(game->ui_front->ui_element[slot].rotation, 1.03f, 1e-5f);
  EXPECT_NEAR(game->enjoy_the_game_popup_timer, 1.56f, 1e-5f);
  game->CreateAwesomePopup(600);
  for (const UIElement& e : game->ui_front->ui_element)
    if (e.alive && !e.fade_die && e.type == UIElementType::AWESOME_POPUP) {
      // The popup made for 30 has rotation 1.03 and would fail here, so it must be dying or gone
      // once the second one is up.
      EXPECT_FLOAT_EQ(e.rotation, 1.5f);
      EXPECT_NEAR(e.death_timer, 3.2f, 1e-5f);
    }

  game->CreateComboPopup(5, 100);
  slot = game->ui_front->FirstOfType(UIElementType::COMBO_POPUP);
  ASSERT_GE(slot, 0);
  const UIElement& combo = game->ui_front->ui_element[slot];
  EXPECT_EQ(combo.display_string, "5x COMBO!");
  EXPECT_NEAR(combo.death_timer, 1.5f, 1e-5f);
  // A negative start delays the popup, as the fade has to climb from -0.3 to 0 before anything
  // shows.
  EXPECT_NEAR(combo.alpha, -0.3f, 1e-5f);
  EXPECT_NEAR(combo.rotation, 0.2f, 1e-5f);
  EXPECT_EQ(combo.sort, 7500);

  // A tutorial box on screen blocks the special-block box, and its flag.
  game->CreateTutPopup("X", "Y", "Z", -1);
  game->CreateTutPopup2(TutType::LOCKED);
  // The flag must stay false when the box was held back, or the player would never get this
  // explanation later.
  EXPECT_FALSE(game->tut_shown[0]);
  // No Update follows: a box that has been told to go no longer blocks the next one.
  game->ui_front->DestroyType(UIElementType::TUTORIAL_POPUP);
  game->CreateTutPopup2(TutType::LOCKED);
  EXPECT_TRUE(game->tut_shown[0]);
  EXPECT_EQ(ShownText(*game, UIElementType::TUTORIAL_POPUP), "LOCKED DIDOVI");
  game->tutorial_state = TutorialState::CLEAR2;
  game->CreateTutPopup2(TutType::GRAY);
  EXPECT_FALSE(game->tut_shown[3]) << "nothing while the tutorial runs";
}

TEST_F(CoreTest, ParticleRingOverwritesTheOldest) {
  ParticleManager ring(game.get(), 3);
  for (int i = 0; i < 4; i++)
    ring.Single(i, {float(i), 0}, {0, 1}, 0, 0, 0, 0, {1, 1}, {0, 0}, {1, 0, 0, 1}, 1, 1, 0, 0);
  // The ring has three slots, so particles 0, 1 and 2 fill it and particle 3 wraps round to slot
  // 0. The next write goes to slot 1.
  EXPECT_EQ(ring.particle[0].tex_index, 3);
  EXPECT_EQ(ring.next_particle, 1);
  // Half a second per frame gives round numbers: alpha goes from 1 to 0.5 and then to 0, so after
  // the third update no particle is live.
  QGame::FRAMETIME_ACTUAL = 0.5f;
  ring.UpdateSparkle();
  EXPECT_FLOAT_EQ(ring.particle[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(ring.particle[0].color.a, 0.75f) << "1 - (1 - alpha)^2";
  ring.UpdateSparkle();
  ring.UpdateSparkle();
  EXPECT_EQ(ring.LiveCount(), 0);
}

TEST_F(CoreTest, EffectPoolReusesSlotZeroWhenFull) {
  for (int i = 0; i < 40; i++) game->CreateMSP(MSPType::DELAYED_LOAD, {0, 0}, {}, {}, 10 + i);
  game->CreateMSP(MSPType::BUSTER, {1, 2}, {}, {}, -1);
  // All 40 effects still have frames left, so there is no free slot and slot 0 is overwritten.
  EXPECT_EQ(game->msp[0].type, MSPType::BUSTER);
  // A length of -1 asks for the effect's own default, 30 frames for this type.
  EXPECT_EQ(game->msp[0].frame, 30);
  game->msp[5].frame = 0;
  game->CreateMSP(MSPType::LINE_SPARKLE, {0, 0}, {}, {}, 25);
  EXPECT_EQ(game->msp[5].frame, 25);
  // special keeps the full length, while frame is the part that marks a slot as free at 0.
  EXPECT_EQ(game->msp[5].special, 25);
}

TEST_F(CoreTest, CameraShakeEnvelopesAndLimits) {
  QCamera& cam = *game->camera;
  EXPECT_NEAR(cam.GetCameraShakeStrength(CameraShakeType::STANDARD_DROP, 0.05f), 0.625f, 1e-5f);
  EXPECT_FLOAT_EQ(cam.GetCameraShakeStrength(CameraShakeType::STANDARD_DROP, 0.25f), 0);
  // Long after its end the envelope still gives 0; it neither turns negative nor starts again.
  EXPECT_FLOAT_EQ(cam.GetCameraShakeStrength(CameraShakeType::STANDARD_DROP, 3), 0);
  EXPECT_FLOAT_EQ(cam.GetCameraShakeStrength(CameraShakeType::GRAY_EXPLOSION, 0), 2);
  for (int i = 0; i < 6; i++) cam.PlayShake(CameraShakeType::STANDARD_DROP, 1, true);
  EXPECT_EQ(cam.next_shake, 3) << "three a frame with the limit";
  cam.UpdateCamera();
  for (int i = 0; i < 8; i++) cam.PlayShake(CameraShakeType::GRAY_EXPLOSION, 1);
  // Three shakes are stored and eight more follow without the limit. The ring holds ten, so 11
  // wraps to 1 and slot 0 now has the newest shake.
  EXPECT_EQ(cam.next_shake, 1);
  EXPECT_EQ(cam.shake_type[0], CameraShakeType::GRAY_EXPLOSION) << "the eleventh replaces the oldest";
  // A requested strength of 1 is stored as 0.8.
  EXPECT_FLOAT_EQ(cam.shake_strength[0], 0.8f);
}

TEST_F(CoreTest, CameraStaysStillWithoutShakes) {
  game->camera->CalculateShakes();
  EXPECT_EQ(game->camera->shake, engine::Vec2(0, 0));
}

TEST_F(CoreTest, CooledDownCues) {
  EXPECT_TRUE(game->PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0, 0.1f));
  EXPECT_FALSE(game->PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0, 0.1f));
  // The cool-down runs on audio updates, not on calls to play, so it has to be stepped here.
  for (int i = 0; i < 7; i++) audio->UpdateAudio();  // a little over 0.1 s
  EXPECT_TRUE(game->PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0, 0.1f));
  // The two rowcleared cues still play (one-second clips): 28 sources are left.
  for (int i = 0; i < 28; i++) EXPECT_GE(audio->PlayCue(SoundEffect::warning, 1, -0.2f), 0);
  EXPECT_EQ(audio->PlayCue(SoundEffect::warning, 1, 0), -1) << "all 30 sources busy";
  // Sources 0 and 1 hold the two row cues, so 2 is the first warning. The pitch argument is an
  // offset from 1: 1 - 0.2 = 0.8.
  EXPECT_FLOAT_EQ(audio->a_source[2]->pitch, 0.8f);
  EXPECT_FLOAT_EQ(audio->a_source[2]->volume, 1.0f) << "sound option 4: table volume 1, times 1";
}

TEST(RemoteConfigGetInt, Conversions) {
  Corvix::RemoteConfig::ResetStatics();
  EXPECT_EQ(Corvix::RemoteConfig::GetInt("A", 9), 9) << "no cached copy";
  Corvix::RemoteConfig::SetCachedCopy(std::map<std::string, nlohmann::json>{
      {"f1", 7.5}, {"f2", 6.5}, {"s1", " 12 "}, {"s2", "12.5"}, {"n", nullptr}, {"t", true},
      {"big", 5000000000LL}, {"neg", "-4"}, {"obj", nlohmann::json::object()}});
  struct Case {
    const char* key;
    int want;
  } cases[] = {{"f1", 8}, {"f2", 6}, {"s1", 12}, {"s2", -1}, {"n", 0}, {"t", 1}, {"big", -1}, {"neg", -4},
               {"obj", -1}, {"missing", -1}};
  // The fallback is -1, so -1 in the table means the value was not converted. Halves round to the
  // even number (7.5 to 8, 6.5 to 6), text is trimmed but must be a whole number, null is 0, and
  // 5000000000 does not fit an int.
  for (const Case& c : cases) EXPECT_EQ(Corvix::RemoteConfig::GetInt(c.key, -1), c.want) << c.key;
  // The cached copy is static, so it is dropped again to keep it from reaching other tests.
  Corvix::RemoteConfig::ResetStatics();
}

TEST(AchievementsCount, CompleteOnceKeepCounting) {
  Achievements a;
  EXPECT_FALSE(a.AchieveMax(AchieveType::BIG_COMBO, 7));
  EXPECT_TRUE(a.AchieveMax(AchieveType::BIG_COMBO, 8));
  EXPECT_FALSE(a.AchieveMax(AchieveType::BIG_COMBO, 9));
  // A completed achievement reports true only once, at the goal of 8, but its best value still
  // rises to 9.
  EXPECT_EQ(a.achieve_value[5], 9);
  a.achieve_value[0] = 5000;  // loaded at the goal, flag not set
  // Completion hangs on the flag and not on the value crossing the goal, so a loaded value already
  // at the goal is reported with the next addition.
  EXPECT_TRUE(a.AchieveAddValue(AchieveType::ROWS_DESTROYED, 1));
  EXPECT_EQ(a.GetAchievementCount(), 2);
}

}  // namespace
}  // namespace didovi::test
