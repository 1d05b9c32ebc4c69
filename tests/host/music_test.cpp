// The controller's music: option levels, track switches with their fade, and
// the random pick of the next gameplay track.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/qgame.h"
#include "engine/random.h"
#include "host/engine_audio_layer.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "host_fixture.h"

namespace didovi {
namespace {

// Drives the controller's music code step by step against a real audio layer and checks volumes,
// fades and track choice. The fixture puts the layer into the scene, gives its tracks a shared
// clip and builds a game on top of it with a fixed frame time. A test requests a track on the game
// and then steps UpdateMusicTrack, because a switch completes only as the fade runs; results are
// read from the game's fields and from the layer. Track 0 is the menu's, and gameplay tracks 1 to
// 3 match indices 0 to 2 of the random pick.
constexpr int MAIN_MENU = 0, GAMEPLAY1 = 1, GAMEPLAY2 = 2, GAMEPLAY3 = 3;
constexpr int I(SoundEffect e) { return static_cast<int>(e); }

// Draws a fixed value for every float and integer.
class FixedRandom : public engine::RandomSource {
 public:
  // At 0.9, a float draw from 0 to 1 gives 0 + (1 - 0) * 0.9 = 0.9; the integer draw ignores this
  // value and returns its low bound.
  float value = 0.9f;
  float Range(float lo, float hi) override { return lo + (hi - lo) * value; }
  int Range(int lo, int hi) override { return lo; }
  float Value() override { return value; }
};

class MusicTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    QGame::ResetStatics();
    EngineAudioLayer::ResetStatics();
    audio_ = engine::Scene::CreateObject("AudioLayer")->AddComponent<EngineAudioLayer>();
    // One clip is enough, since the tests tell tracks apart by index and not by sound.
    for (int t = 0; t < EngineAudioLayer::NUM_TRACKS; ++t) audio_->music_clips[t] = &track_;
    audio_->InitAudio();
    game_owned_ = std::make_unique<QGame>(nullptr, audio_);
    game_ = game_owned_.get();
    // Fixed so that step counts are exact times: 30 steps are half a second.
    QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
    QGame::FRAMETIME_RATIO = 1;
  }
  void TearDown() override {
    // The tests install a FixedRandom local to their own body, which is gone by now, so the
    // pointer is dropped before anything else can draw from it.
    engine::Random::SetSource(nullptr);
    // The game was given a pointer to the layer, which lives in the scene, so the game goes first.
    game_owned_.reset();
    engine::Scene::Clear();
    HostEngineTest::TearDown();
  }
  void Step(int frames, bool force_random = false) {
    for (int i = 0; i < frames; ++i) game_->UpdateMusicTrack(force_random);
  }
  // Asks for a track and lets the fade run until it plays.
  void StartTrack(int track) {
    game_->PlayMusicTrack(track, false);
    // A full fade takes 30 steps at this frame time, so 31 leave one to spare.
    Step(31);
    ASSERT_EQ(game_->music_track_playing, track);
  }

  engine::AudioClip track_{"track", 44100, 1, std::vector<float>(44100 * 3, 0.1f)};
  std::unique_ptr<QGame> game_owned_;
  QGame* game_ = nullptr;
  EngineAudioLayer* audio_ = nullptr;
};

TEST_F(MusicTest, OptionLevelsSetEffectVolumeMuteAndMusic) {
  // Levels count in quarters: effects at 2 give 2 * 0.25 = 0.5, and music at 3 gives the second
  // gameplay track 0.65 * 3 * 0.25 = 0.4875. The last row mutes the effects with music on, so one
  // option must not switch off the other.
  const struct {
    int sfx, music;
    float volume, volume_fx;
    bool music_enabled;
  } rows[] = {{4, 0, 1.0f, 1, false}, {2, 3, 0.5f, 1, true}, {0, 1, 0.0f, 0, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.sfx);
    game_->option_volume_sfx = r.sfx;
    game_->option_volume_music = r.music;
    game_->ResetSound();
    EXPECT_FLOAT_EQ(audio_->sound_effects_volume[I(SoundEffect::alarm)], r.volume);
    EXPECT_FLOAT_EQ(audio_->volume_fx, r.volume_fx);
    EXPECT_EQ(audio_->music_enabled, r.music_enabled);
    EXPECT_FLOAT_EQ(audio_->music_clips_volume[GAMEPLAY2], 0.65f * r.music * 0.25f);
  }
}

TEST_F(MusicTest, AnotherTrackFadesOutInHalfASecondAndStartsAtFullFade) {
  game_->option_volume_music = 4;
  game_->ResetSound();
  StartTrack(MAIN_MENU);
  EXPECT_EQ(audio_->current_track, MAIN_MENU);
  EXPECT_TRUE(audio_->music_source->isPlaying());

  game_->PlayMusicTrack(MAIN_MENU, false);  // the current one: nothing changes
  Step(5);
  EXPECT_FLOAT_EQ(game_->music_fade, 1.0f);
  EXPECT_EQ(audio_->current_track, MAIN_MENU);

  game_->PlayMusicTrack(GAMEPLAY2, false);
  Step(15);
  // Speed 2 takes 2 / 60 off the fade per step, so 15 steps leave 1 - 15 / 30 = 0.5 and the old
  // track is still current.
  EXPECT_NEAR(game_->music_fade, 0.5f, 1e-4f);
  EXPECT_EQ(audio_->current_track, MAIN_MENU);
  Step(15);  // 0.5 s at speed 2
  EXPECT_EQ(audio_->current_track, GAMEPLAY2);
  EXPECT_EQ(game_->music_track_playing, GAMEPLAY2);
  // The new track does not fade in: the fade jumps back to 1, so the source plays at the clip's
  // own volume.
  EXPECT_FLOAT_EQ(game_->music_fade, 1.0f);
  EXPECT_FLOAT_EQ(audio_->music_source->volume, audio_->music_clips_volume[GAMEPLAY2]);
}

// Level 0 keeps the source silent, yet the switch still runs, so the game and the layer both
// arrive at the requested track.
TEST_F(MusicTest, MusicOffStillKeepsTheTrackBookkeeping) {
  game_->option_volume_music = 0;
  game_->ResetSound();
  StartTrack(GAMEPLAY1);
  EXPECT_EQ(game_->music_track_playing, GAMEPLAY1);
  EXPECT_EQ(audio_->current_track, GAMEPLAY1);
  EXPECT_FALSE(audio_->music_source->isPlaying());
}

TEST_F(MusicTest, RandomPickSkipsTheActiveAndTheTwoPreviousTracks) {
  FixedRandom coin;
  engine::Random::SetSource(&coin);
  // Active 0 with previous 1 and 2 rules out all three indices, so the first step can only shift
  // the memory: 1 becomes the older entry and 0 the newer. The second step then excludes just 0
  // and 1, which frees index 2, played as track 2 + 1 = 3.
  game_->mt_active = 0;
  game_->random_prev_track1 = 1;
  game_->random_prev_track2 = 2;
  StartTrack(GAMEPLAY1);
  game_->randomize_tracks = true;
  game_->last_sample_pos = -1;  // the track counts as ended
  Step(1);
  // No candidate: only the remembered tracks move on.
  EXPECT_EQ(game_->random_prev_track1, 0);
  EXPECT_EQ(game_->random_prev_track2, 1);
  EXPECT_EQ(game_->mt_active, 0);
  EXPECT_EQ(game_->music_track_next, GAMEPLAY1);
  // Next frame: index 2 is the one candidate, taken with the coin unset.
  Step(1);
  EXPECT_EQ(game_->mt_active, 2);
  EXPECT_EQ(game_->music_track_next, GAMEPLAY3);
  EXPECT_EQ(game_->last_sample_pos, 1999999999);
  EXPECT_EQ(CountLines(engine::log::Level::Info, "Playing new music track: 2"), 1);
}

TEST_F(MusicTest, ForcedPickWorksUnderTheMenuMusic) {
  FixedRandom coin;
  coin.value = 0.9f;  // coin unset: the first candidate
  engine::Random::SetSource(&coin);
  StartTrack(MAIN_MENU);
  game_->randomize_tracks = true;
  game_->mt_active = 1;
  // No index equals -1, so only the active 1 is ruled out; of the remaining 0 and 2 the first is
  // taken, which is track 1.
  game_->random_prev_track1 = -1;
  game_->random_prev_track2 = -1;
  Step(1, /*force_random=*/true);
  EXPECT_EQ(game_->mt_active, 0);
  EXPECT_EQ(game_->music_track_next, GAMEPLAY1);
}

TEST_F(MusicTest, CuePairsPlayTwoCues) {
  game_->option_volume_sfx = 4;
  game_->ResetSound();
  // Sounds still running are stopped first, so the count below covers this call's cues alone.
  audio_->KillAllSounds();
  audio_->UpdateAudio();
  game_->AudioPlaySelect();
  int playing = 0;
  for (engine::AudioSource* s : audio_->a_source) playing += s->isPlaying() ? 1 : 0;
  EXPECT_EQ(playing, 2);
  EXPECT_FLOAT_EQ(audio_->a_source[0]->pitch, 1.1f);
}

}  // namespace
}  // namespace didovi
