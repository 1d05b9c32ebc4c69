// The SDL audio callback's work for one 10 ms block with 31 voices playing:
// 30 effects at assorted pitches and pans and the filtered stereo music.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio.h"
#include "engine/sdl/sdl_audio.h"

namespace {

// Synthesises sine clips, starts 30 looping mono effects and one looping filtered stereo clip on a
// device, then times the rendering of one block again and again. The voices are given pointers to
// the clips, the group and the filter, so those stay in scope for the whole timed loop. Setup is
// done before the loop and is not measured.
engine::AudioClip Tone(float hz, int rate, int channels, float seconds) {
  engine::AudioClip c;
  c.frequency = rate;
  c.channels = channels;
  const int frames = static_cast<int>(rate * seconds);
  c.data.resize(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch) c.data[static_cast<size_t>(i) * channels + ch] = 0.1f * sinf(6.2831853f * hz * i / rate);
  return c;
}

void BM_MixerBlock31Voices(benchmark::State& state) {
  engine::sdl::SdlAudioDevice dev;
  const engine::AudioClip effect = Tone(660, 44100, 1, 4);
  const engine::AudioClip music = Tone(110, 44100, 2, 10);
  engine::MixerGroup group;
  group.volume = 0.8f;
  for (int i = 0; i < 30; ++i) {
    engine::AudioDevice::VoiceParams p;
    p.clip = &effect;
    p.pitch = 0.8f + 0.02f * i;
    // Cycles through -0.5, 0 and 0.5: i = 0 gives (0 - 1) * 0.5 = -0.5 and i = 2 gives 0.5.
    p.pan = (i % 3 - 1) * 0.5f;
    p.loop = true;
    p.group = &group;
    dev.Play(dev.CreateVoice(), p, i * 100);
  }
  engine::LowPassFilter filter;  // the game's most muffled music
  filter.cutoffFrequency = 1500;
  filter.lowpassResonanceQ = 1.5f;
  engine::AudioDevice::VoiceParams m;
  m.filter = &filter;
  m.clip = &music;
  m.loop = true;
  m.pitch = 0.6f;
  dev.Play(dev.CreateVoice(), m, 0);
  // Two floats per frame for stereo, so 960 for a block of 480 frames.
  std::vector<float> out(2 * engine::sdl::SdlAudioDevice::kBlockFrames);
  for (auto _ : state) {
    dev.RenderBlock(out.data(), engine::sdl::SdlAudioDevice::kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("480 frames = 10 ms of output");
}
BENCHMARK(BM_MixerBlock31Voices);

}  // namespace
