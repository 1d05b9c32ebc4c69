// sdl_audio.h - the audio device of the SDL backend.
//
// The engine's audio sources talk to this device on the main thread; the
// mixer (mixer.h) runs in SDL's audio callback on the audio thread, 48 kHz
// stereo float. The two sides meet in three places:
//
//   pending blocks   one per voice: the parameters and the transport (play,
//                    stop, seek) the main thread wants. The main thread writes
//                    a block under a short mutex; the callback only try-locks
//                    it to copy the changed blocks, so it never waits.
//   published state  one atomic word per voice, written by the callback after
//                    every block: the transport sequence it has applied, the
//                    playing flag and the sample position.
//   main-side voice  what the main thread last asked for. Until the callback
//                    has applied the latest request, IsPlaying and Position
//                    answer from here, so a source that was just started
//                    reports playing at once and a seek reports its target.
//
// Group volume and filter settings are copied from the parameters of every
// Play and Update (the engine updates each playing source once per frame).
// Without a device at start-up the backend uses the engine's virtual-time
// device instead and nothing here runs; tests drive RenderBlock by hand. A
// device that goes away while playing (unplugged) is replaced by the default
// one; when there is none, FrameUpdate mixes in virtual time, silently, so
// sources still end and free up.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/audio.h"
#include "engine/sdl/mixer.h"

namespace engine::sdl {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int kVoices = 128;
  static constexpr int kSampleRate = 48000;
  static constexpr int kBlockFrames = 480;  // 10 ms

  SdlAudioDevice();
  ~SdlAudioDevice() override;

  // Opens the default SDL output device (the audio subsystem must be up).
  // False with a reason when there is none.
  bool Open(std::string* error);
  void Close();
  bool has_device() const { return device_ != 0; }
  uint32_t device_id() const { return device_; }
  // The open device was removed: open the default one, or go virtual.
  void DeviceLost();
  // Pauses the output while the app is in the background.
  void SetPaused(bool paused);

  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Play(int voice, const VoiceParams& p, int start_sample) override;
  void Update(int voice, const VoiceParams& p) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  int Position(int voice) const override;
  void SetPosition(int voice, int sample) override;
  void FrameUpdate(float dt) override;
  // The mixer's rate (SDL converts it to the hardware's).
  int OutputRate() const override { return kSampleRate; }

  // The audio thread's step: take the pending
  // changes, mix `frames` stereo frames into `out`, publish the voices' state.
  void RenderBlock(float* out, int frames);

 private:
  // What the mixer needs of a voice's parameters, copied by value.
  struct Params {
    const float* data = nullptr;
    int frames = 0, channels = 1, rate = kSampleRate;
    float gain = 1, group_gain = 1, pitch = 1, pan = 0;
    bool loop = false;
    bool filtered = false;
    float cutoff = 5000, q = 1;
  };
  struct Pending {
    bool dirty = false;
    Params params;
    uint32_t seq = 0;       // transport requests so far
    bool playing = false;
    bool restart = false;   // a Play since the callback last looked
    bool seek = false;      // a SetPosition since then
    int position = 0;
  };
  struct MainVoice {
    bool allocated = false;
    bool playing = false;   // as last requested (or seen ending)
    uint32_t seq = 0;
    int position = 0;       // as last requested
    Params sent;            // what the pending block last got
  };

  static Params MakeParams(const VoiceParams& p);
  bool Valid(int voice) const { return voice >= 0 && voice < kVoices && main_[voice].allocated; }
  void Send(int voice);  // main_[voice].sent -> pending block (caller holds the lock)
  void Transport(int voice, bool playing, bool restart, bool seek, int position);
  static void Callback(void* self, uint8_t* stream, int len);

  // Published word: bits 63..33 sequence, bit 32 playing, bits 31..0 position.
  static uint64_t Pack(uint32_t seq, bool playing, int position);

  std::array<MainVoice, kVoices> main_{};

  std::mutex pending_mutex_;
  std::array<Pending, kVoices> pending_{};
  std::array<std::atomic<uint64_t>, kVoices> published_{};

  // Audio-thread side (or the main thread in virtual time).
  Mixer mixer_;
  std::array<uint32_t, kVoices> applied_seq_{};
  std::array<Pending, kVoices> taken_{};

  uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool lost_ = false;    // mixing in virtual time since the device went away
  double virtual_frames_ = 0;
  std::array<float, 2 * kBlockFrames> scratch_{};
};

}  // namespace engine::sdl
