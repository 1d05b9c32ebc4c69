// The audio layer: the pool of 30 sources, cue volumes and pitches,
// cool-downs, the music track switch and the music filter's ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/qgame.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "host/engine_audio_layer.h"
#include "host_fixture.h"
#include "support/core_fixture.h"

namespace didovi {
namespace {

// Drives the audio layer directly, with constant-valued clips instead of game assets, and checks
// the returned source indexes and the fields of the sources. The first fixture builds its own
// layer; the second, at the end, goes through the game controller and its layer. Playback moves on
// with the host's frames, while cool-downs move on with calls to UpdateAudio, so tests advance the
// two separately.
constexpr int MAIN_MENU = 0, GAMEPLAY1 = 1, GAMEPLAY2 = 2, GAMEPLAY3 = 3;
// The layer's effect tables are indexed by plain int, which a scoped enum does not convert to by
// itself.
constexpr int I(SoundEffect e) { return static_cast<int>(e); }

// Holds the clips as members, so they must outlive every source that points at them. The volume
// modifiers and frame times are statics that outlast a test, so SetUp writes them again each time.
// Music clips are assigned before InitAudio and effect clips after it; keep that order when adding
// more.
class AudioLayerTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    EngineAudioLayer::SOUND_VOLUME_MODIFIER = 0.8f;
    EngineAudioLayer::MUSIC_VOLUME_MODIFIER = 0.7f;
    // One UpdateAudio call stands for 1/60 s, which is what the cool-down counts below are worked
    // out from.
    QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
    QGame::FRAMETIME_RATIO = 1;
    clip_.frequency = 44100;
    clip_.data.assign(44100, 0.1f);  // one second
    track_.frequency = 44100;
    // 132300 samples at 44100 Hz make three seconds, long enough that the half-second music test
    // never reaches the loop point.
    track_.data.assign(44100 * 3, 0.1f);
    layer_ = engine::Scene::CreateObject("AudioLayer")->AddComponent<EngineAudioLayer>();
    for (int t = 0; t < EngineAudioLayer::NUM_TRACKS; ++t) layer_->music_clips[t] = &track_;
    layer_->InitAudio();
    // Starts at 1, so slot 0 is not given a clip here.
    for (int e = 1; e < EngineAudioLayer::NUM_EFFECTS; ++e) layer_->sound_effects[e] = &clip_;
  }
  void TearDown() override {
    engine::Scene::Clear();  // the sources point at our clips
    HostEngineTest::TearDown();
  }

  engine::AudioClip clip_, track_;
  EngineAudioLayer* layer_ = nullptr;
};

TEST_F(AudioLayerTest, CreatesThirtySourcesAndLoadsEffectNames) {
  for (int i = 0; i < EngineAudioLayer::MAX_SOURCES; ++i) {
    ASSERT_NE(layer_->a_source[i], nullptr);
    EXPECT_EQ(layer_->a_object[i]->name(), "ZZ_AUDIO" + std::to_string(i));
    EXPECT_EQ(layer_->a_source[i]->outputAudioMixerGroup, layer_->amg);
  }
  EXPECT_EQ(layer_->sound_effect_names[I(SoundEffect::_startgame)], "_startgame");
  EXPECT_EQ(layer_->sound_effect_names[I(SoundEffect::warning)], "warning");
  EXPECT_FLOAT_EQ(layer_->sound_effects_volume[I(SoundEffect::alarm)], 0.8f);
  EXPECT_EQ(layer_->current_track, -1);
  EXPECT_EQ(layer_->music_source->priority, 0);
}

// No frame runs between the cues, so no clip can end and the returned indexes go 0 to 29 in order.
// The 31st finds no source and returns -1 rather than cutting off a playing one. The 1.1 s wait
// then outlasts the one-second clips.
TEST_F(AudioLayerTest, ThirtyOneCuesInOneFramePlayOnThirtySourcesAndDropTheLast) {
  for (int i = 0; i < 30; ++i) EXPECT_EQ(layer_->PlayCue(SoundEffect::rowcleared, 1, 0), i);
  EXPECT_EQ(layer_->PlayCue(SoundEffect::rowcleared, 1, 0), -1);
  // Once the clips have ended the sources are free again.
  RunSeconds(1.1f);
  layer_->UpdateAudio();
  EXPECT_EQ(layer_->PlayCue(SoundEffect::rowcleared, 1, 0), 0);
}

// The pitch argument is an offset from 1, so -0.2 gives 0.8. The volume argument scales the
// effect's table volume: 0.8 x 0.5 = 0.4.
TEST_F(AudioLayerTest, CueVolumeAndPitch) {
  const int s = layer_->PlayCue(SoundEffect::moveblock, 0.5f, -0.2f);
  ASSERT_GE(s, 0);
  EXPECT_FLOAT_EQ(layer_->a_source[s]->pitch, 0.8f);
  EXPECT_FLOAT_EQ(layer_->a_source[s]->volume, 0.8f * 0.5f);
  EXPECT_FALSE(layer_->a_source[s]->loop);
  EXPECT_TRUE(layer_->a_source[s]->isPlaying());
}

TEST_F(AudioLayerTest, SilentOrMissingCuesPlayNothingAndTakeNoSource) {
  EXPECT_EQ(layer_->PlayCue(SoundEffect::alarm, 0, 0), -1);
  EXPECT_EQ(layer_->PlayCue(SoundEffect::alarm, -1, 0), -1);
  layer_->volume_fx = 0;
  EXPECT_EQ(layer_->PlayCue(SoundEffect::alarm, 1, 0), -1);
  // Restored so that the missing clip is the only reason left for the next cue to be refused.
  layer_->volume_fx = 1;
  layer_->sound_effects[I(SoundEffect::alarm)] = nullptr;
  EXPECT_EQ(layer_->PlayCue(SoundEffect::alarm, 1, 0), -1);
  EXPECT_EQ(layer_->PlayCue(SoundEffect::none, 1, 0), -1);
  // 99 lies outside the effect tables, so it has to be turned away before it is used as an index.
  EXPECT_EQ(layer_->PlayCue(static_cast<SoundEffect>(99), 1, 0), -1);
  // Nothing above took a source.
  EXPECT_EQ(layer_->PlayCue(SoundEffect::warning, 1, 0), 0);
}

// At 1/60 s a call, five updates make 0.083 s, still short of 0.1 s, and seven make 0.117 s. The
// test steps over the sixth, where the sum meets 0.1 and float rounding would decide. The refused
// calls must not restart the cool-down, or seven updates would not be enough.
TEST_F(AudioLayerTest, CooldownGatesAnEffectUntilItsTimeHasRunDown) {
  EXPECT_TRUE(layer_->CanPlaySoundWithCooldown(SoundEffect::alarm, 0.1f));
  EXPECT_FALSE(layer_->CanPlaySoundWithCooldown(SoundEffect::alarm, 0.1f));
  EXPECT_TRUE(layer_->CanPlaySoundWithCooldown(SoundEffect::warning, 0.1f));  // each effect has its own
  for (int i = 0; i < 5; ++i) layer_->UpdateAudio();
  EXPECT_FALSE(layer_->CanPlaySoundWithCooldown(SoundEffect::alarm, 0.1f));
  for (int i = 0; i < 2; ++i) layer_->UpdateAudio();
  EXPECT_TRUE(layer_->CanPlaySoundWithCooldown(SoundEffect::alarm, 0.1f));
}

// Each call is one frame's step at a frame ratio of 1. Checking after 9 and 10 calls up, and after
// 19 and 20 down, pins both the rate and the arrival. Cutoff, resonance and music pitch all follow
// current_filter, so the end values are checked together.
TEST_F(AudioLayerTest, FilterRampsUpInTenFramesAndDownInTwenty) {
  layer_->PlayMusic(MAIN_MENU, false);
  for (int i = 0; i < 9; ++i) layer_->AdjustMusicFilter(1);
  EXPECT_LT(layer_->current_filter, 1.0f);
  layer_->AdjustMusicFilter(1);
  EXPECT_FLOAT_EQ(layer_->current_filter, 1.0f);
  EXPECT_NEAR(layer_->music_filter->cutoffFrequency, 1500.0f, 0.01f);
  EXPECT_FLOAT_EQ(layer_->music_filter->lowpassResonanceQ, 1.5f);
  EXPECT_FLOAT_EQ(layer_->music_source->pitch, 0.6f);
  for (int i = 0; i < 19; ++i) layer_->AdjustMusicFilter(0);
  EXPECT_GT(layer_->current_filter, 0.0f);
  layer_->AdjustMusicFilter(0);
  EXPECT_FLOAT_EQ(layer_->current_filter, 0.0f);
  EXPECT_FLOAT_EQ(layer_->music_filter->cutoffFrequency, 21000.0f);
  EXPECT_FLOAT_EQ(layer_->music_source->pitch, 1.0f);
  // A ramp never passes its target.
  layer_->AdjustMusicFilter(0.25f);
  // Steps of a tenth would go 0.1, 0.2, 0.3; the third has to stop at 0.25.
  layer_->AdjustMusicFilter(0.25f);
  layer_->AdjustMusicFilter(0.25f);
  EXPECT_FLOAT_EQ(layer_->current_filter, 0.25f);
}

// Half the output rate is the limit: at 8000 Hz that is 4000, far under the open filter's 21000,
// so the cutoff must come down. At 48000 Hz the limit is 24000 and 21000 stands. Amounts of -1 and
// 2 show that values outside 0 to 1 stay within bounds too.
TEST_F(AudioLayerTest, FilterCutoffStaysBelowTheOutputNyquist) {
  for (int rate : {8000, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    for (float amount : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) {
      const float f = EngineAudioLayer::FilterCutoff(amount, rate);
      EXPECT_LT(f, rate / 2.0f);
      EXPECT_GT(f, 0.0f);
    }
  }
  EXPECT_FLOAT_EQ(EngineAudioLayer::FilterCutoff(0, 48000), 21000.0f);
}

TEST_F(AudioLayerTest, PlayMusicRestartsOnlyWhenForcedOrChanged) {
  layer_->PlayMusic(GAMEPLAY1, false);
  ASSERT_TRUE(layer_->music_source->isPlaying());
  EXPECT_TRUE(layer_->music_source->loop);
  EXPECT_FLOAT_EQ(layer_->music_source->volume, 0.65f * 0.7f);
  RunSeconds(0.5f);
  // The position tells a restart from a continued track: an unforced call for the same track must
  // not move it back, a forced one returns it to 0.
  const int pos = layer_->music_source->timeSamples();
  EXPECT_GT(pos, 0);
  layer_->PlayMusic(GAMEPLAY1, false);
  EXPECT_GE(layer_->music_source->timeSamples(), pos);
  layer_->PlayMusic(GAMEPLAY1, true);
  EXPECT_EQ(layer_->music_source->timeSamples(), 0);
}

// -1 means no track is chosen and is not a valid clip index, so both calls have to return before
// using it.
TEST_F(AudioLayerTest, CurrentTrackWithoutAChosenTrackDoesNothing) {
  layer_->PlayCurrentTrack();
  EXPECT_FALSE(layer_->music_source->isPlaying());
  EXPECT_EQ(layer_->current_track, -1);
  layer_->AdjustMusicVolume(0.5f);  // no track: no change, no crash
}

TEST_F(AudioLayerTest, MusicOffStopsTheTrack) {
  layer_->PlayMusic(MAIN_MENU, false);
  ASSERT_TRUE(layer_->music_source->isPlaying());
  layer_->music_enabled = false;
  // The flag is a plain field; this call is what applies it to the track already playing.
  layer_->PlayCurrentTrack();
  EXPECT_FALSE(layer_->music_source->isPlaying());
}

}  // namespace
}  // namespace didovi

// Cool-downs and the source limit, on the controller's own layer.
namespace didovi::test {
namespace {

class AudioCueTest : public CoreTest {};

// The refused cue takes no source, so the two accepted ones hold 0 and 1 and the first warning cue
// lands on source 2. Its pitch is 1 - 0.2 = 0.8. The seven updates run the cool-down out without
// ending the clips.
TEST_F(AudioCueTest, CooledDownCues) {
  EXPECT_TRUE(game->PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0, 0.1f));
  EXPECT_FALSE(game->PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0, 0.1f));
  for (int i = 0; i < 7; i++) audio->UpdateAudio();  // a little over 0.1 s
  EXPECT_TRUE(game->PlaySoundCooldown(SoundEffect::rowcleared, 0.8f, 0, 0.1f));
  // The two rowcleared cues still play (one-second clips): 28 sources are left.
  for (int i = 0; i < 28; i++) EXPECT_GE(audio->PlayCue(SoundEffect::warning, 1, -0.2f), 0);
  EXPECT_EQ(audio->PlayCue(SoundEffect::warning, 1, 0), -1) << "all 30 sources busy";
  EXPECT_FLOAT_EQ(audio->a_source[2]->pitch, 0.8f);
  EXPECT_FLOAT_EQ(audio->a_source[2]->volume, 1.0f) << "sound option 4: table volume 1, times 1";
}
}  // namespace
}  // namespace didovi::test
