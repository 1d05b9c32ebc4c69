// The host's part in keeping progress and in the calls start-up makes: a pause
// at the game-over menu keeps the continue and still never loses the score,
// start-up into the tutorial asks for the push client and records the day of
// play, the screen manager runs its checks, the audio layer filters at the
// device's rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/qgame.h"
#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "host/engine_audio_layer.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "host/push_notifications.h"
#include "host_fixture.h"
#include "support/temp_dir.h"
#include "ui/screen_manager.h"

namespace didovi {
namespace {

class HostProgressTest : public HostEngineTest {
 protected:
  void SetUp() override {
    EngineManager::ResetStatics();
    ScreenManager::ResetStatics();
    HostEngineTest::SetUp();
  }
  void TearDown() override {
    ScreenManager::ResetStatics();
    HostEngineTest::TearDown();
  }
  EngineManager* Build(SceneSettings settings = {}) {
    std::string error;
    EngineManager* host = BuildGameScene(settings, &error);
    EXPECT_NE(host, nullptr) << error;
    return host;
  }
  // A finished game of 321 points sitting at its game-over menu, continue on offer.
  static void AtTheGameOverMenu(QGame& g) {
    g.tutorial_state = TutorialState::CLEARED_3_LINES;
    g.game_state = g.next_game_state = GameState::GS_GAMEPLAY;
    g.gameplay_state = GameplayState::GAMEOVER;
    g.menu_state = 1;
    g.menu_timer = 0;
    g.game_over_timer = 5;
    g.game_over_powerup_used = 0;
    g.game_score = 321;
    g.grid_save_main.is_valid = false;
  }
  // What the next launch finds in the save file.
  static std::unique_ptr<QGame> NextLaunch() { return std::make_unique<QGame>(nullptr, nullptr); }
};

TEST_F(HostProgressTest, APauseAtTheGameOverMenuKeepsTheContinueAndAKillLosesNoScore) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  QGame& g = *host->game;
  AtTheGameOverMenu(g);
  host->OnPauseChange(true);
  host->OnPauseChange(false);
  EXPECT_TRUE(g.ContinueOffered());
  EXPECT_EQ(g.high_scores[0].score, 0);
  // The app is killed while paused: the next launch enters the score once.
  std::unique_ptr<QGame> next = NextLaunch();
  EXPECT_EQ(next->high_scores[0].score, 321);
  EXPECT_EQ(next->high_scores[1].score, 0);
  EXPECT_EQ(next->achievements.achieve_value[static_cast<int>(AchieveType::GAMES_PLAYED)], 1);
  next->SaveToDevice(false);
  EXPECT_EQ(NextLaunch()->high_scores[1].score, 0);
}

TEST_F(HostProgressTest, TheContinueTakenAfterAPauseLeavesNoScoreBehind) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  QGame& g = *host->game;
  AtTheGameOverMenu(g);
  host->OnPauseChange(true);
  host->OnPauseChange(false);
  g.watching_complete = true;  // the continue's video has paid
  g.menu_state = 2;
  RunFrames(1);
  ASSERT_EQ(g.gameplay_state, GameplayState::GAMEOVER_POWERUP_WAIT);
  host->OnPauseChange(true);
  EXPECT_EQ(NextLaunch()->high_scores[0].score, 0);  // the game goes on: nothing to enter
}

TEST_F(HostProgressTest, QuittingAtTheGameOverMenuEntersTheScore) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  QGame& g = *host->game;
  AtTheGameOverMenu(g);
  host->OnQuitting();
  EXPECT_EQ(g.high_scores[0].score, 321);
  std::unique_ptr<QGame> next = NextLaunch();
  EXPECT_EQ(next->high_scores[0].score, 321);
  EXPECT_EQ(next->high_scores[1].score, 0);  // entered once
}

TEST_F(HostProgressTest, StartUpIntoTheTutorialAsksForPushAndRecordsTheDayOfPlay) {
  SceneSettings settings;
  settings.push_initialize_on_start = false;
  EngineManager* host = Build(settings);
  ASSERT_NE(host, nullptr);
  PushNotifications* push = PushNotifications::Instance();
  ASSERT_NE(push, nullptr);
  EXPECT_FALSE(push->pushStarting);
  ASSERT_EQ(host->game->tutorial_state, TutorialState::START);
  RunSeconds(0.5f);
  ASSERT_EQ(host->game->game_state, GameState::GS_GAMEPLAY);
  EXPECT_TRUE(push->pushStarting || push->pushInitialized);
  EXPECT_EQ(host->game->last_played_doy, engine::Time::NowLocal().DayOfYear());
  host->OnPauseChange(true);
  EXPECT_EQ(NextLaunch()->last_played_doy, engine::Time::NowLocal().DayOfYear());
}

TEST_F(HostProgressTest, TheScreenManagerIsPartOfTheSceneAndChecksEveryFewFrames) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  ASSERT_NE(ScreenManager::Instance(), nullptr);
  int changes = 0;
  ScreenManager::ResolutionChanged.Add([&] { ++changes; });
  RunFrames(2);
  changes = 0;
  engine::Screen::Set(960, 540);
  RunSeconds(0.4f);
  EXPECT_EQ(changes, 1);
}

// The headless backend, but its audio device mixes at 16 kHz.
class SlowAudioBackend : public engine::Backend {
 public:
  class Device : public engine::AudioDevice {
   public:
    // The inner backend makes its device when it starts: it is looked up per call.
    explicit Device(engine::Backend& backend) : backend_(backend) {}
    int CreateVoice() override { return inner().CreateVoice(); }
    void DestroyVoice(int v) override { inner().DestroyVoice(v); }
    void Play(int v, const VoiceParams& p, int start) override { inner().Play(v, p, start); }
    void Update(int v, const VoiceParams& p) override { inner().Update(v, p); }
    void Stop(int v) override { inner().Stop(v); }
    bool IsPlaying(int v) const override { return inner().IsPlaying(v); }
    int Position(int v) const override { return inner().Position(v); }
    void SetPosition(int v, int sample) override { inner().SetPosition(v, sample); }
    void FrameUpdate(float dt) override { inner().FrameUpdate(dt); }
    int OutputRate() const override { return 16000; }

   private:
    engine::AudioDevice& inner() const { return backend_.audio(); }
    engine::Backend& backend_;
  };
  const char* name() const override { return "slow-audio"; }
  bool Init(const engine::EngineConfig& c, std::string* e) override { return inner_->Init(c, e); }
  void Shutdown() override { inner_->Shutdown(); }
  void PollEvents(std::vector<engine::AppEvent>& ev) override { inner_->PollEvents(ev); }
  void Render(const engine::Camera* cam, const std::vector<engine::MeshRenderer*>& r) override {
    inner_->Render(cam, r);
  }
  void ServeCaptures() override { inner_->ServeCaptures(); }
  void Present(int fps) override { inner_->Present(fps); }
  bool ReadFrame(std::vector<uint8_t>& rgba, int& w, int& h) override { return inner_->ReadFrame(rgba, w, h); }
  bool ReadTexture(const engine::RenderTexture& t, std::vector<uint8_t>& rgba) override {
    return inner_->ReadTexture(t, rgba);
  }
  void ReleaseTexture(engine::Texture& t) override { inner_->ReleaseTexture(t); }
  engine::AudioDevice& audio() override { return device_; }

 private:
  std::unique_ptr<engine::Backend> inner_ = engine::CreateHeadlessBackend();
  Device device_{*inner_};
};

TEST(HostAudioRate, TheMusicFilterStaysBelowHalfTheDevicesOutputRate) {
  const std::filesystem::path dir = test::MakeTempDir("host-audio-rate");
  ASSERT_FALSE(dir.empty());
  engine::EngineConfig config;
  config.headless = true;
  config.data_dir = dir.string();
  config.width = 540;
  config.height = 960;
#ifdef DIDOVI_RESOURCE_DIR
  config.resource_dir = DIDOVI_RESOURCE_DIR;
#endif
  std::string error;
  ASSERT_TRUE(engine::Engine::Init(config, std::make_unique<SlowAudioBackend>(), &error)) << error;
  EngineManager::ResetStatics();
  EngineManager* host = BuildGameScene({}, &error);
  ASSERT_NE(host, nullptr) << error;
  for (int i = 0; i < 3; ++i) engine::Engine::RunFrame();
  const engine::LowPassFilter* filter = host->audio_layer_script->music_filter;
  ASSERT_NE(filter, nullptr);
  // No game-over muffling: the widest the filter opens, which a 16 kHz output caps.
  EXPECT_LE(filter->cutoffFrequency, 0.49f * 16000);
  EXPECT_GT(filter->cutoffFrequency, 0.45f * 16000);
  engine::Engine::Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace didovi
