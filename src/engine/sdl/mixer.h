// mixer.h - the software mixer behind the SDL audio device.
//
// A fixed pool of voices is mixed into an interleaved stereo float buffer at
// the mixer's sample rate. Each voice plays one clip (mono or interleaved
// stereo float samples at the clip's own rate):
//
//   pitch      playback speed; the clip is resampled by linear interpolation,
//              so pitch 2 plays a 1 kHz tone at 2 kHz and ends twice as soon
//   gain       the voice's volume times its mixer group's volume
//   pan        -1 left .. 1 right as a balance: the centre leaves both
//              channels at full level, a side turns the other one down
//   loop       wraps at the clip's end; otherwise the voice stops there and
//              its position returns to 0
//   low-pass   optional RBJ biquad per voice, cut-off in Hz (clamped to
//              10 .. 0.45 x the sample rate) and resonance Q
//
// The mixer is plain code without threads or devices: the SDL audio callback
// renders it block by block, tests render it offline into a buffer.
#pragma once
#include <vector>

namespace engine::sdl {

// RBJ cookbook low-pass, transposed direct form II, one state per channel.
struct LowPass {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1[2] = {0, 0}, z2[2] = {0, 0};
  float cutoff = -1, q = -1;  // what the coefficients were made for

  void Configure(float cutoff_hz, float resonance_q, int sample_rate);
  void Reset();
  float Process(int channel, float x) {
    const float y = b0 * x + z1[channel];
    z1[channel] = b1 * x - a1 * y + z2[channel];
    z2[channel] = b2 * x - a2 * y;
    return y;
  }
};

struct MixerVoice {
  // The clip: `frames` frames of `channels` (1 or 2) interleaved samples at `rate` Hz.
  const float* data = nullptr;
  int frames = 0;
  int channels = 1;
  int rate = 48000;

  bool active = false;   // playing
  double position = 0;   // in clip frames; double so long tracks keep sub-sample steps

  float gain = 1;        // the voice's own volume
  float group_gain = 1;  // its mixer group's volume
  float pitch = 1;
  float pan = 0;
  bool loop = false;

  bool filtered = false;
  float cutoff = 5000;   // Hz
  float q = 1;
  LowPass filter;
};

class Mixer {
 public:
  static constexpr float kMinCutoff = 10.0f;

  Mixer(int sample_rate, int voice_count);

  int sample_rate() const { return sample_rate_; }
  int voice_count() const { return static_cast<int>(voices_.size()); }
  MixerVoice& voice(int i) { return voices_[i]; }
  const MixerVoice& voice(int i) const { return voices_[i]; }

  // Starts voice i on a clip at `start_frame` with a fresh filter state; the
  // gain, pitch, pan, loop and filter fields keep what the caller set.
  void Start(int i, const float* data, int frames, int channels, int rate, int start_frame);
  // Stops voice i and rewinds it.
  void Stop(int i);

  // Mixes every active voice into `out` (frames x 2 floats, overwritten).
  void Render(float* out, int frames);

 private:
  void MixVoice(MixerVoice& v, float* out, int frames);
  int sample_rate_;
  std::vector<MixerVoice> voices_;
};

}  // namespace engine::sdl
