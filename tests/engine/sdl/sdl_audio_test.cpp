// The SDL audio device with the audio thread's block driven by hand:
// requests seen at once on the main thread, then applied by the block.
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {
namespace {

AudioClip ConstantClip(int frames, float level, int rate = 48000) {
  AudioClip c;
  c.frequency = rate;
  c.channels = 1;
  c.data.assign(frames, level);
  return c;
}

// Renders `seconds` of output in 10 ms blocks.
void RenderSeconds(SdlAudioDevice& dev, float seconds) {
  std::vector<float> out(2 * SdlAudioDevice::kBlockFrames);
  for (int n = static_cast<int>(seconds * SdlAudioDevice::kSampleRate); n > 0; n -= SdlAudioDevice::kBlockFrames)
    dev.RenderBlock(out.data(), std::min(n, SdlAudioDevice::kBlockFrames));
}

TEST(SdlAudioDevice, PlayIsSeenAtOnceAndEndsWhenTheClipIsThrough) {
  SdlAudioDevice dev;
  const AudioClip clip = ConstantClip(48000, 0.5f);
  const int v = dev.CreateVoice();
  ASSERT_GE(v, 0);
  AudioDevice::VoiceParams p;
  p.clip = &clip;
  p.pitch = 2;
  dev.Play(v, p, 1000);
  EXPECT_TRUE(dev.IsPlaying(v));
  EXPECT_EQ(dev.Position(v), 1000);
  RenderSeconds(dev, 0.2f);  // 9,600 output frames at pitch 2 = 19,200 clip frames
  EXPECT_TRUE(dev.IsPlaying(v));
  EXPECT_NEAR(dev.Position(v), 20200, 2);
  RenderSeconds(dev, 0.3f);  // past the clip's end at 0.49 s
  EXPECT_FALSE(dev.IsPlaying(v));
  EXPECT_EQ(dev.Position(v), 0);
}

TEST(SdlAudioDevice, StopAndSeekAnswerBeforeTheAudioThreadRuns) {
  SdlAudioDevice dev;
  const AudioClip clip = ConstantClip(48000, 0.5f);
  const int v = dev.CreateVoice();
  AudioDevice::VoiceParams p;
  p.clip = &clip;
  p.loop = true;
  dev.Play(v, p, 0);
  dev.SetPosition(v, 30000);
  EXPECT_EQ(dev.Position(v), 30000);
  EXPECT_TRUE(dev.IsPlaying(v));
  std::vector<float> out(2 * 480);
  dev.RenderBlock(out.data(), 480);
  EXPECT_EQ(dev.Position(v), 30480);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  dev.Stop(v);
  EXPECT_FALSE(dev.IsPlaying(v));
  dev.RenderBlock(out.data(), 480);
  EXPECT_FALSE(dev.IsPlaying(v));
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(SdlAudioDevice, UpdatesChangeGroupVolumeAndPanButKeepClipAndPosition) {
  SdlAudioDevice dev;
  const AudioClip clip = ConstantClip(48000, 0.5f);
  MixerGroup group;
  const int v = dev.CreateVoice();
  AudioDevice::VoiceParams p;
  p.clip = &clip;
  p.volume = 0.5f;
  p.group = &group;
  dev.Play(v, p, 0);
  std::vector<float> out(2 * 16);
  dev.RenderBlock(out.data(), 16);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  group.volume = 0.5f;
  dev.Update(v, p);
  dev.RenderBlock(out.data(), 16);
  EXPECT_FLOAT_EQ(out[0], 0.125f);
  const AudioClip other = ConstantClip(10, 1.0f);
  p.clip = &other;  // an update keeps the clip and its position
  p.pan = 1;
  dev.Update(v, p);
  dev.RenderBlock(out.data(), 16);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.125f);
  EXPECT_EQ(dev.Position(v), 48);
}

TEST(SdlAudioDevice, VoicePoolAndBadIndices) {
  SdlAudioDevice dev;
  std::vector<int> voices;
  for (int i = 0; i < SdlAudioDevice::kVoices; ++i) voices.push_back(dev.CreateVoice());
  EXPECT_EQ(voices.back(), SdlAudioDevice::kVoices - 1);
  EXPECT_EQ(dev.CreateVoice(), -1);
  dev.DestroyVoice(7);
  EXPECT_EQ(dev.CreateVoice(), 7);
  AudioDevice::VoiceParams p;  // no clip: nothing plays
  dev.Play(7, p, 0);
  EXPECT_FALSE(dev.IsPlaying(7));
  dev.Play(-1, p, 0);
  dev.Stop(SdlAudioDevice::kVoices);
  EXPECT_FALSE(dev.IsPlaying(-1));
  EXPECT_EQ(dev.Position(1000), 0);
}

}  // namespace
}  // namespace engine::sdl

namespace engine::sdl {
namespace {

// SDL's dummy driver runs the callback on its own thread without hardware,
// so the hand-over between the threads is exercised for real.
TEST(SdlAudioDevice, ThreadedDeviceEndsAClipInRealTime) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    SdlAudioDevice dev;
    std::string error;
    ASSERT_TRUE(dev.Open(&error)) << error;
    const AudioClip clip = ConstantClip(4800, 0.5f);  // 0.1 s
    const int v = dev.CreateVoice();
    AudioDevice::VoiceParams p;
    p.clip = &clip;
    const Uint64 start = SDL_GetTicks64();
    dev.Play(v, p, 0);
    EXPECT_TRUE(dev.IsPlaying(v));
    while (dev.IsPlaying(v) && SDL_GetTicks64() - start < 5000) {
      dev.Update(v, p);
      SDL_Delay(1);
    }
    const Uint64 took = SDL_GetTicks64() - start;
    EXPECT_FALSE(dev.IsPlaying(v));
    EXPECT_GE(took, 50u);
    EXPECT_LT(took, 2000u);

    // A destroyed voice lets go of its clip at once, so the clip may be freed.
    auto looping = std::make_unique<AudioClip>(ConstantClip(48000, 0.25f));
    p.clip = looping.get();
    p.loop = true;
    dev.Play(v, p, 0);
    SDL_Delay(30);
    EXPECT_TRUE(dev.IsPlaying(v));
    dev.DestroyVoice(v);
    looping.reset();
    SDL_Delay(30);  // the callback keeps running (the sanitizer build would see a stale read)
    dev.Close();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace engine::sdl

namespace engine::sdl {
namespace {

TEST(SdlAudioDevice, LostDeviceIsReplacedOrPlaysOnInVirtualTime) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  SdlAudioDevice dev;
  std::string error;
  ASSERT_TRUE(dev.Open(&error)) << error;
  const AudioClip clip = ConstantClip(48000, 0.5f);  // 1 s
  const int v = dev.CreateVoice();
  AudioDevice::VoiceParams p;
  p.clip = &clip;
  dev.Play(v, p, 0);
  dev.DeviceLost();  // the default device comes back
  EXPECT_TRUE(dev.has_device());
  EXPECT_TRUE(dev.IsPlaying(v));

  SDL_QuitSubSystem(SDL_INIT_AUDIO);  // now there is none at all
  dev.DeviceLost();
  EXPECT_FALSE(dev.has_device());
  EXPECT_TRUE(dev.IsPlaying(v));
  dev.FrameUpdate(0.5f);
  EXPECT_TRUE(dev.IsPlaying(v));
  dev.FrameUpdate(0.6f);
  EXPECT_FALSE(dev.IsPlaying(v));
}

}  // namespace
}  // namespace engine::sdl
