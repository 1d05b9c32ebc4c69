/*
 * Mixes any number of mono or multichannel float voices into interleaved stereo. Start points a
 * voice at its samples, and each Render call clears the output, adds every active voice through
 * MixVoice and clamps the sum. A voice keeps its fractional position and filter state between
 * calls, so consecutive blocks join up.
 */
#include "engine/sdl/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

// ---------------------------------------------------------------------------
// Low-pass filter
// ---------------------------------------------------------------------------

void LowPass::Configure(float cutoff_hz, float resonance_q, int sample_rate) {
  // Compares the requested values, not the limited ones; the sample rate takes no part in the
  // test.
  if (cutoff_hz == cutoff && resonance_q == q) return;
  cutoff = cutoff_hz;
  q = resonance_q;
  // At 48000 Hz the cutoff stops at 21600, below half the sample rate.
  const float nyquist_limit = 0.45f * static_cast<float>(sample_rate);
  float f = cutoff_hz;
  if (!(f >= Mixer::kMinCutoff)) f = Mixer::kMinCutoff;  // also catches NaN
  if (f > nyquist_limit) f = nyquist_limit;
  float qq = resonance_q;
  if (!(qq >= 0.1f)) qq = 0.1f;
  const float w0 = 2.0f * 3.14159265358979f * f / static_cast<float>(sample_rate);
  const float cosw = cosf(w0);
  const float alpha = sinf(w0) / (2.0f * qq);
  const float a0 = 1.0f + alpha;
  // Dividing by a0 normalises the filter: b0 + b1 + b2 equals 1 + a1 + a2, the condition for unity
  // gain at 0 Hz.
  b0 = (1.0f - cosw) * 0.5f / a0;
  b1 = (1.0f - cosw) / a0;
  b2 = b0;
  a1 = -2.0f * cosw / a0;
  a2 = (1.0f - alpha) / a0;
}

void LowPass::Reset() {
  z1[0] = z1[1] = 0;
  z2[0] = z2[1] = 0;
}

// ---------------------------------------------------------------------------
// Mixer
// ---------------------------------------------------------------------------

Mixer::Mixer(int sample_rate, int voice_count) : sample_rate_(sample_rate), voices_(voice_count) {}

// Only the pointer is kept, so the samples must outlive playback.
void Mixer::Start(int i, const float* data, int frames, int channels, int rate, int start_frame) {
  MixerVoice& v = voices_[i];
  v.data = data;
  v.frames = frames;
  v.channels = channels;
  v.rate = rate;
  v.position = start_frame > 0 ? start_frame : 0;
  v.active = true;
  v.filter.Reset();
}

void Mixer::Stop(int i) {
  voices_[i].active = false;
  voices_[i].position = 0;
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (MixerVoice& v : voices_)
    if (v.active) MixVoice(v, out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::MixVoice(MixerVoice& v, float* out, int frames) {
  const int n = v.frames;
  if (v.data == nullptr || n <= 0 || v.rate <= 0 || v.channels <= 0) {
    Stop(static_cast<int>(&v - voices_.data()));
    return;
  }
  const float pan = std::clamp(v.pan, -1.0f, 1.0f);
  const float gain = v.gain * v.group_gain;
  // Pan lowers the far side only: 0.5 gives left 0.5 and right 1.
  const float gain_l = gain * (pan > 0 ? 1.0f - pan : 1.0f);
  const float gain_r = gain * (pan < 0 ? 1.0f + pan : 1.0f);
  // A 22050 Hz sound at pitch 1 in a 44100 Hz mix advances 0.5 frames per output frame. Negative
  // pitch counts as 0 and holds the position.
  const double step = std::max(0.0f, v.pitch) * static_cast<double>(v.rate) / sample_rate_;
  const bool stereo = v.channels >= 2;
  const int stride = v.channels;
  if (v.filtered) v.filter.Configure(v.cutoff, v.q, sample_rate_);

  double pos = v.position;
  if (pos >= n) {
    if (!v.loop) {
      Stop(static_cast<int>(&v - voices_.data()));
      return;
    }
    pos = std::fmod(pos, static_cast<double>(n));
  }
  for (int f = 0; f < frames; ++f) {
    const int i = static_cast<int>(pos);
    const float t = static_cast<float>(pos - i);
    int j = i + 1;
    // The last frame blends into the first when looping, otherwise into itself, so nothing past
    // the end is read.
    if (j >= n) j = v.loop ? 0 : i;
    const float* a = v.data + static_cast<size_t>(i) * stride;
    const float* b = v.data + static_cast<size_t>(j) * stride;
    float l = a[0] + (b[0] - a[0]) * t;
    float r = stereo ? a[1] + (b[1] - a[1]) * t : l;
    if (v.filtered) {
      l = v.filter.Process(0, l);
      r = stereo ? v.filter.Process(1, r) : l;
    }
    out[2 * f] += l * gain_l;
    out[2 * f + 1] += r * gain_r;
    pos += step;
    if (pos >= n) {
      if (!v.loop) {
        v.active = false;
        pos = 0;
        break;
      }
      // One step can exceed the whole sound: with 3 frames, 6.5 wraps to 0.5.
      pos = std::fmod(pos, static_cast<double>(n));
    }
  }
  v.position = pos;
  // Keep the decaying filter state out of the slow denormal range.
  for (int c = 0; c < 2; ++c) {
    if (std::fabs(v.filter.z1[c]) < 1e-20f) v.filter.z1[c] = 0;
    if (std::fabs(v.filter.z2[c]) < 1e-20f) v.filter.z2[c] = 0;
  }
}

}  // namespace engine::sdl
