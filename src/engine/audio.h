// audio.h - clips, sources, mixer groups and the low-pass filter.
//
// AudioClip holds float samples (interleaved when stereo). An AudioSource
// component plays one clip at a time with volume, pitch, stereo pan and loop,
// into an optional MixerGroup; a LowPassFilter component on the same object
// filters that object's sources. The sources hand their state to the
// backend's AudioDevice (SDL mixer, or the headless one that plays in virtual
// time: a clip is busy for length / (frequency * pitch) seconds).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {

class AudioClip {
 public:
  std::string name;
  int frequency = 44100;
  int channels = 1;
  std::vector<float> data;  // interleaved
  int samples() const { return channels > 0 ? static_cast<int>(data.size()) / channels : 0; }
  float length() const { return frequency > 0 ? static_cast<float>(samples()) / frequency : 0; }

  // Reads a PCM WAV file (8/16/24/32-bit integer or 32-bit float); nullptr and a log line otherwise.
  static std::unique_ptr<AudioClip> LoadWav(const std::string& path);
};

struct MixerGroup {
  std::string name;
  float volume = 1;
};

class LowPassFilter : public Component {
 public:
  float cutoffFrequency = 5000;  // Hz
  float lowpassResonanceQ = 1;
};

// The backend's side of audio. One voice per AudioSource.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  struct VoiceParams {
    const AudioClip* clip = nullptr;
    float volume = 1, pitch = 1, pan = 0;
    bool loop = false;
    const MixerGroup* group = nullptr;
    const LowPassFilter* filter = nullptr;  // nullptr: unfiltered
  };
  virtual void Play(int voice, const VoiceParams& p, int start_sample) = 0;
  virtual void Update(int voice, const VoiceParams& p) = 0;  // volume, pitch, pan, loop, filter changes
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual int Position(int voice) const = 0;
  virtual void SetPosition(int voice, int sample) = 0;
  // Called once per frame by the engine (push parameter changes, advance virtual time).
  virtual void FrameUpdate(float dt) = 0;
  // Samples per second of the output the voices are mixed (and filtered) at.
  virtual int OutputRate() const = 0;
};

// The output rate of the headless device.
constexpr int kVirtualOutputRate = 48000;

// The headless device: no sound, plays in virtual time. A voice is busy for
// the clip's samples / (frequency * pitch) seconds of FrameUpdate time; a
// looping voice stays busy. Also the device used before the engine starts.
std::unique_ptr<AudioDevice> CreateVirtualAudioDevice();

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;
  float panStereo = 0;  // -1 left .. 1 right
  bool loop = false;
  int priority = 128;   // 0 highest
  MixerGroup* outputAudioMixerGroup = nullptr;

  void Play();
  void Stop();
  void Pause();
  bool isPlaying() const;
  int timeSamples() const;      // play position in samples of the clip
  void SetTimeSamples(int pos);

  int voice = -1;  // backend voice index

  // Engine side: the parameters handed to the device; PushAll sends the
  // current ones of every playing source (once per frame).
  AudioDevice::VoiceParams Params() const;
  static void PushAll();

 private:
  int start_sample_ = 0;  // where the next Play starts (SetTimeSamples while stopped, Pause)
};

}  // namespace engine
