// The mixer rendered offline: pitch, gain and pan, the low-pass filter and
// the end of a voice.
#include "engine/sdl/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine::sdl {
namespace {

// Renders short clips through a Mixer with no audio device and checks the samples or the voice
// state that come out. Each test builds a clip in memory, sets the voice's fields, calls Start and
// then pulls interleaved stereo frames through Render. Tone tests measure the result with
// ToneAmplitude, while level tests use constant clips, so a sample can be compared directly with
// the expected gain. The mixer is handed a bare pointer to the clip, so each clip is declared
// before the mixer and outlives it.
constexpr int kRate = 48000;
constexpr float kPi = 3.14159265358979f;

std::vector<float> Sine(float hz, int frames, int rate = kRate) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i) s[i] = sinf(2 * kPi * hz * i / rate);
  return s;
}

// Amplitude of the `hz` component of one channel of a stereo buffer (Goertzel).
float ToneAmplitude(const std::vector<float>& stereo, int channel, float hz, int first, int count) {
  // Phase step in radians per output frame. The tones and counts used here span whole cycles (2000
  // Hz over 4800 frames is 200), so other whole-cycle tones, such as 1000 Hz, contribute almost
  // nothing.
  const float w = 2 * kPi * hz / kRate;
  const float coeff = 2 * cosf(w);
  float s1 = 0, s2 = 0;
  for (int i = 0; i < count; ++i) {
    const float s = stereo[2 * (first + i) + channel] + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const float power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // A sine of amplitude A gives a magnitude of A * count / 2, hence the factor 2 / count. Rounding
  // can push a near-zero power below zero, which would make the root NaN.
  return 2 * sqrtf(std::max(power, 0.0f)) / count;
}

std::vector<float> Render(Mixer& m, int frames) {
  std::vector<float> out(2 * frames);
  m.Render(out.data(), frames);
  return out;
}

TEST(Mixer, PitchTwoDoublesTheFrequencyAndHalvesTheLength) {
  const std::vector<float> clip = Sine(1000, kRate);
  Mixer m(kRate, 4);
  // Voice settings go in before Start, so this also relies on Start leaving them alone.
  m.voice(0).pitch = 2;
  m.Start(0, clip.data(), kRate, 1, kRate, 0);
  const std::vector<float> out = Render(m, 4800);
  EXPECT_NEAR(ToneAmplitude(out, 0, 2000, 0, 4800), 1.0f, 0.02f);
  EXPECT_LT(ToneAmplitude(out, 0, 1000, 0, 4800), 0.02f);
  // 4800 output frames at pitch 2 consume 9600 clip frames.
  EXPECT_NEAR(m.voice(0).position, 9600, 1e-6);
}

TEST(Mixer, ResamplesAClipOfAnotherRate) {
  // A 1 kHz tone recorded at 24 kHz plays at 1 kHz on the 48 kHz output.
  const std::vector<float> clip = Sine(1000, 24000, 24000);
  Mixer m(kRate, 1);
  // The clip advances half a frame per output frame. Played without resampling, the tone would
  // come out at 2 kHz.
  m.Start(0, clip.data(), 24000, 1, 24000, 0);
  const std::vector<float> out = Render(m, 4800);
  EXPECT_NEAR(ToneAmplitude(out, 0, 1000, 0, 4800), 1.0f, 0.02f);
}

TEST(Mixer, GainGroupAndPan) {
  struct Case {
    float gain, group, pan, left, right;
  } cases[] = {
      {1.0f, 1.0f, 0.0f, 0.5f, 0.5f},     // centre keeps both channels whole
      {0.5f, 1.0f, 0.0f, 0.25f, 0.25f},
      {1.0f, 0.5f, 0.0f, 0.25f, 0.25f},   // the mixer group scales as well
      {1.0f, 1.0f, -1.0f, 0.5f, 0.0f},
      {1.0f, 1.0f, 1.0f, 0.0f, 0.5f},
      {1.0f, 1.0f, 0.5f, 0.25f, 0.5f},
      {0.5f, 0.5f, -0.5f, 0.125f, 0.0625f},
  };
  const std::vector<float> clip(1000, 0.5f);  // constant level
  for (const Case& c : cases) {
    Mixer m(kRate, 1);
    MixerVoice& v = m.voice(0);
    v.gain = c.gain;
    v.group_gain = c.group;
    v.pan = c.pan;
    m.Start(0, clip.data(), 1000, 1, kRate, 0);
    const std::vector<float> out = Render(m, 100);
    // Samples 100 and 101 are the left and right of frame 50. Pan only lowers the opposite side:
    // in the last case left is 0.5 * 0.5 * 0.5 = 0.125, and pan -0.5 halves the right to 0.0625.
    EXPECT_FLOAT_EQ(out[100], c.left) << "gain " << c.gain << " group " << c.group << " pan " << c.pan;
    EXPECT_FLOAT_EQ(out[101], c.right) << "gain " << c.gain << " group " << c.group << " pan " << c.pan;
  }
}

TEST(Mixer, StereoClipKeepsItsChannels) {
  std::vector<float> clip(2 * 100);
  for (int i = 0; i < 100; ++i) {
    clip[2 * i] = 0.25f;
    clip[2 * i + 1] = -0.5f;
  }
  Mixer m(kRate, 1);
  m.Start(0, clip.data(), 100, 2, kRate, 0);
  const std::vector<float> out = Render(m, 10);
  EXPECT_FLOAT_EQ(out[4], 0.25f);
  EXPECT_FLOAT_EQ(out[5], -0.5f);
}

TEST(Mixer, LowPassCutsAToneAboveTheCutoffAndPassesOneBelow) {
  struct Case {
    float tone, cutoff;
    bool passes;
  } cases[] = {
      {8000, 1000, false},
      {10000, 1500, false},  // the game's most muffled music setting
      {200, 5000, true},
      {1000, 21000, true},   // above 0.45 x rate: clamped, still passes
  };
  for (const Case& c : cases) {
    const std::vector<float> clip = Sine(c.tone, kRate);
    Mixer m(kRate, 1);
    MixerVoice& v = m.voice(0);
    v.filtered = true;
    v.cutoff = c.cutoff;
    v.q = 1.5f;
    m.Start(0, clip.data(), kRate, 1, kRate, 0);
    const std::vector<float> out = Render(m, 9600);
    const float amp = ToneAmplitude(out, 0, c.tone, 4800, 4800);  // after the filter settled
    if (c.passes)
      EXPECT_NEAR(amp, 1.0f, 0.05f) << c.tone << " Hz through " << c.cutoff << " Hz";
    else
      EXPECT_LT(amp, 0.05f) << c.tone << " Hz through " << c.cutoff << " Hz";
  }
}

TEST(Mixer, FinishedVoiceStopsAndLoopingVoiceWraps) {
  const std::vector<float> clip(100, 0.5f);
  Mixer m(kRate, 2);
  m.Start(0, clip.data(), 100, 1, kRate, 0);
  m.voice(1).loop = true;
  m.voice(1).pan = 1;  // the looping voice only on the right
  m.voice(0).pan = -1;
  m.Start(1, clip.data(), 100, 1, kRate, 40);
  // Longer than the clip, so voice 0 runs out after 100 frames, while voice 1 goes from 40 to 290
  // and wraps twice, ending at 90.
  const std::vector<float> out = Render(m, 250);
  EXPECT_FALSE(m.voice(0).active);
  EXPECT_EQ(m.voice(0).position, 0);
  // Voice 1 is panned hard right, so the left channel carries voice 0 alone; this is its last clip
  // frame.
  EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);  // silent once the clip has ended
  EXPECT_FLOAT_EQ(out[2 * 249], 0.0f);
  EXPECT_TRUE(m.voice(1).active);
  EXPECT_NEAR(m.voice(1).position, (40 + 250) % 100, 1e-9);
  EXPECT_FLOAT_EQ(out[2 * 249 + 1], 0.5f);
}

TEST(Mixer, StartPastTheEndStopsAtOnceAndEmptyClipsAreSafe) {
  const std::vector<float> clip(10, 1.0f);
  Mixer m(kRate, 2);
  m.Start(0, clip.data(), 10, 1, kRate, 50);
  m.Start(1, nullptr, 0, 1, kRate, 0);
  const std::vector<float> out = Render(m, 8);
  EXPECT_FALSE(m.voice(0).active);
  EXPECT_FALSE(m.voice(1).active);
  for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(Mixer, OutputIsClampedToFullScale) {
  const std::vector<float> clip(100, 0.8f);
  Mixer m(kRate, 3);
  for (int i = 0; i < 3; ++i) m.Start(i, clip.data(), 100, 1, kRate, 0);
  const std::vector<float> out = Render(m, 4);
  // The three voices sum to 2.4 before the limit.
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

}  // namespace
}  // namespace engine::sdl
