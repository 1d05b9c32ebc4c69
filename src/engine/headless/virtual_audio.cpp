// virtual_audio.cpp - the audio device that plays in virtual time.
//
// Each voice keeps a play position in samples (a double, so slow pitches
// still advance) that FrameUpdate moves by dt * frequency * pitch. A voice
// that reaches the clip's end stops, unless it loops. Voices are reused
// through a free list; bad voice numbers are ignored.
#include <cmath>
#include <vector>

#include "engine/audio.h"

namespace engine {

namespace {
class VirtualAudioDevice : public AudioDevice {
 public:
  VirtualAudioDevice() { voices_.reserve(64); }

  int CreateVoice() override {
    for (size_t i = 0; i < voices_.size(); ++i) {
      if (!voices_[i].used) {
        voices_[i] = Voice{};
        voices_[i].used = true;
        return static_cast<int>(i);
      }
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<int>(voices_.size() - 1);
  }
  void DestroyVoice(int v) override {
    if (Voice* x = Get(v)) *x = Voice{};
  }
  void Play(int v, const VoiceParams& p, int start_sample) override {
    Voice* x = Get(v);
    if (!x) return;
    x->params = p;
    x->pos = start_sample > 0 ? start_sample : 0;
    x->playing = p.clip && p.clip->samples() > 0 && x->pos < p.clip->samples();
  }
  void Update(int v, const VoiceParams& p) override {
    Voice* x = Get(v);
    if (!x) return;
    const AudioClip* clip = x->params.clip;
    x->params = p;
    x->params.clip = clip;  // the clip changes only with Play
  }
  void Stop(int v) override {
    if (Voice* x = Get(v)) x->playing = false;
  }
  bool IsPlaying(int v) const override {
    const Voice* x = Get(v);
    return x && x->playing;
  }
  int Position(int v) const override {
    const Voice* x = Get(v);
    return x ? static_cast<int>(x->pos) : 0;
  }
  void SetPosition(int v, int sample) override {
    Voice* x = Get(v);
    if (!x || !x->params.clip) return;
    const int n = x->params.clip->samples();
    x->pos = sample < 0 ? 0 : (sample >= n ? (n > 0 ? n - 1 : 0) : sample);
  }
  int OutputRate() const override { return kVirtualOutputRate; }

  void FrameUpdate(float dt) override {
    for (Voice& x : voices_) {
      if (!x.used || !x.playing) continue;
      const AudioClip* c = x.params.clip;
      const double n = c ? c->samples() : 0;
      if (n <= 0) {
        x.playing = false;
        continue;
      }
      const double pitch = x.params.pitch > 0 ? x.params.pitch : 0;
      x.pos += static_cast<double>(dt) * c->frequency * pitch;
      if (x.pos >= n) {
        if (x.params.loop) {
          x.pos = std::fmod(x.pos, n);
        } else {
          x.pos = n;
          x.playing = false;
        }
      }
    }
  }

 private:
  struct Voice {
    bool used = false, playing = false;
    double pos = 0;
    VoiceParams params{};
  };
  Voice* Get(int v) { return v >= 0 && v < static_cast<int>(voices_.size()) && voices_[v].used ? &voices_[v] : nullptr; }
  const Voice* Get(int v) const {
    return v >= 0 && v < static_cast<int>(voices_.size()) && voices_[v].used ? &voices_[v] : nullptr;
  }
  std::vector<Voice> voices_;
};
}  // namespace

std::unique_ptr<AudioDevice> CreateVirtualAudioDevice() { return std::make_unique<VirtualAudioDevice>(); }

}  // namespace engine
