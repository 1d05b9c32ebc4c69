/*
 * Carries voice requests from the main thread to the mixer and the mixer's state back. Play, Stop
 * and SetPosition give the voice a new sequence number and leave a block under pending_mutex_;
 * Update leaves parameters without a new number. RenderBlock copies the blocks, applies them,
 * renders, and publishes one word per voice, whose number tells the main thread whether its last
 * request is in yet. It runs from SDL's callback, or from FrameUpdate once a lost device could not
 * be replaced. DestroyVoice also touches the mixer from the main thread, and holds the device lock
 * for it.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine::sdl {

namespace {
constexpr uint32_t kSeqMask = 0x7fffffffu;
uint32_t SeqOf(uint64_t w) { return static_cast<uint32_t>(w >> 33); }
bool PlayingOf(uint64_t w) { return ((w >> 32) & 1u) != 0; }
int PositionOf(uint64_t w) { return static_cast<int>(static_cast<uint32_t>(w & 0xffffffffu)); }
}  // namespace

// Sequence 1, playing, position 10 gives 0x30000000A. The mask keeps the number inside its 31
// bits, and a negative position becomes 0.
uint64_t SdlAudioDevice::Pack(uint32_t seq, bool playing, int position) {
  return (static_cast<uint64_t>(seq & kSeqMask) << 33) | (static_cast<uint64_t>(playing ? 1 : 0) << 32) |
         static_cast<uint32_t>(std::max(position, 0));
}

SdlAudioDevice::SdlAudioDevice() : mixer_(kSampleRate, kVoices) {
  for (auto& w : published_) w.store(0, std::memory_order_relaxed);
}

SdlAudioDevice::~SdlAudioDevice() { Close(); }

// ---------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------

bool SdlAudioDevice::Open(std::string* error) {
  if (device_ != 0) return true;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  device_ = id;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  device_ = 0;
}

// The mixer and the pending blocks outlive the device, so playing voices carry on from where they
// were, on the new device or through FrameUpdate. Close has ended the callback before FrameUpdate
// may mix.
void SdlAudioDevice::DeviceLost() {
  Close();
  std::string why;
  lost_ = !Open(&why);
  if (lost_) log::Warning("the audio device went away (" + why + "); playing silently");
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int len) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  dev->RenderBlock(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// ---------------------------------------------------------------------------
// Main thread: voices and requests
// ---------------------------------------------------------------------------

SdlAudioDevice::Params SdlAudioDevice::MakeParams(const VoiceParams& p) {
  Params out;
  // With no clip or an empty one, data stays null, which Play takes as nothing to play. The
  // samples are borrowed, not copied, so the clip must outlive its use by the voice.
  if (p.clip != nullptr && p.clip->channels > 0 && p.clip->samples() > 0) {
    out.data = p.clip->data.data();
    out.frames = p.clip->samples();
    out.channels = p.clip->channels;
    out.rate = p.clip->frequency;
  }
  out.gain = p.volume;
  out.group_gain = p.group ? p.group->volume : 1.0f;
  out.pitch = p.pitch;
  out.pan = p.pan;
  out.loop = p.loop;
  out.filtered = p.filter != nullptr;
  if (p.filter) {
    out.cutoff = p.filter->cutoffFrequency;
    out.q = p.filter->lowpassResonanceQ;
  }
  return out;
}

int SdlAudioDevice::CreateVoice() {
  for (int v = 0; v < kVoices; ++v) {
    MainVoice& m = main_[v];
    if (m.allocated) continue;
    const uint32_t seq = m.seq;  // keeps counting, so old published words never match
    m = MainVoice{};
    m.seq = seq;
    m.allocated = true;
    return v;
  }
  return -1;
}

void SdlAudioDevice::DestroyVoice(int voice) {
  if (!Valid(voice)) return;
  Stop(voice);
  // The voice's clip may be freed right after this (the resource cache is
  // cleared at shutdown): let the audio thread finish its block and stop the
  // voice here, so it never reads the clip again.
  if (device_ != 0) SDL_LockAudioDevice(device_);
  {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    Pending& p = pending_[voice];
    p.dirty = false;
    p.restart = false;
    p.seek = false;
    // Counts the Stop above as applied, so the word published below matches main_'s number and the
    // callback does not handle it again.
    applied_seq_[voice] = p.seq;
  }
  mixer_.Stop(voice);
  mixer_.voice(voice).data = nullptr;
  published_[voice].store(Pack(applied_seq_[voice], false, 0), std::memory_order_release);
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
  main_[voice].allocated = false;
}

void SdlAudioDevice::Send(int voice) {
  pending_[voice].params = main_[voice].sent;
  pending_[voice].dirty = true;
}

void SdlAudioDevice::Transport(int voice, bool playing, bool restart, bool seek, int position) {
  MainVoice& m = main_[voice];
  // Wraps at 31 bits like the published field, or the two numbers would stop matching.
  m.seq = (m.seq + 1) & kSeqMask;
  m.playing = playing;
  m.position = position;
  Pending& p = pending_[voice];
  p.seq = m.seq;
  p.playing = playing;
  // Flags add up until the callback takes them: Play and then SetPosition to 500 before the next
  // block leaves restart set with position 500, so the clip starts there.
  p.restart = p.restart || restart;
  p.seek = p.seek || seek;
  p.position = position;
  p.dirty = true;
}

void SdlAudioDevice::Play(int voice, const VoiceParams& p, int start_sample) {
  if (!Valid(voice)) return;
  MainVoice& m = main_[voice];
  m.sent = MakeParams(p);
  if (m.sent.data == nullptr) {  // nothing to play
    // Stop locks the mutex itself, and one thread must not lock a std::mutex twice, so this branch
    // comes before the lock.
    Stop(voice);
    return;
  }
  std::lock_guard<std::mutex> lock(pending_mutex_);
  Send(voice);
  Transport(voice, true, true, false, std::max(start_sample, 0));
}

void SdlAudioDevice::Update(int voice, const VoiceParams& p) {
  if (!Valid(voice)) return;
  MainVoice& m = main_[voice];
  const float* data = m.sent.data;  // the clip changes only with Play
  const int frames = m.sent.frames, channels = m.sent.channels, rate = m.sent.rate;
  m.sent = MakeParams(p);
  m.sent.data = data;
  m.sent.frames = frames;
  m.sent.channels = channels;
  m.sent.rate = rate;
  std::lock_guard<std::mutex> lock(pending_mutex_);
  Send(voice);
}

void SdlAudioDevice::Stop(int voice) {
  if (!Valid(voice)) return;
  std::lock_guard<std::mutex> lock(pending_mutex_);
  Transport(voice, false, false, false, 0);
}

void SdlAudioDevice::SetPosition(int voice, int sample) {
  if (!Valid(voice)) return;
  // Asks for the present state, so a seek on a voice that has run out does not mark it as playing
  // again.
  const bool playing = IsPlaying(voice);
  std::lock_guard<std::mutex> lock(pending_mutex_);
  Transport(voice, playing, false, true, std::max(sample, 0));
}

bool SdlAudioDevice::IsPlaying(int voice) const {
  if (!Valid(voice) || !main_[voice].playing) return false;
  const uint64_t w = published_[voice].load(std::memory_order_acquire);
  if (SeqOf(w) != main_[voice].seq) return true;  // not applied yet: as requested
  return PlayingOf(w);
}

int SdlAudioDevice::Position(int voice) const {
  if (!Valid(voice)) return 0;
  const uint64_t w = published_[voice].load(std::memory_order_acquire);
  if (SeqOf(w) != main_[voice].seq) return main_[voice].position;
  return PositionOf(w);
}

// The engine pushes every playing source's parameters each frame (Update),
// so only a lost device needs anything here: the virtual clock.
void SdlAudioDevice::FrameUpdate(float dt) {
  if (!lost_ || !(dt > 0)) return;
  // A dt of 0.015625 adds 750 frames, mixed as blocks of 480 and 270 because scratch_ holds one
  // block; a leftover fraction waits for the next call.
  virtual_frames_ += static_cast<double>(dt) * kSampleRate;
  while (virtual_frames_ >= 1.0) {
    const int n = static_cast<int>(std::min<double>(kBlockFrames, std::floor(virtual_frames_)));
    RenderBlock(scratch_.data(), n);
    virtual_frames_ -= n;
  }
}

// ---------------------------------------------------------------------------
// Audio thread: take, mix, publish
// ---------------------------------------------------------------------------

void SdlAudioDevice::RenderBlock(float* out, int frames) {
  bool took = false;
  if (pending_mutex_.try_lock()) {  // never wait: on contention the old settings play one more block
    for (int v = 0; v < kVoices; ++v) {
      Pending& p = pending_[v];
      if (!p.dirty) continue;
      // Copied out so that the mutex is free again before any mixing. The copy's own dirty flag
      // marks it for the pass below.
      taken_[v] = p;
      p.dirty = false;
      p.restart = false;
      p.seek = false;
      took = true;
    }
    pending_mutex_.unlock();
  }
  if (took) {
    for (int v = 0; v < kVoices; ++v) {
      Pending& t = taken_[v];
      if (!t.dirty) continue;
      t.dirty = false;
      MixerVoice& mv = mixer_.voice(v);
      const Params& p = t.params;
      mv.gain = p.gain;
      mv.group_gain = p.group_gain;
      mv.pitch = p.pitch;
      mv.pan = p.pan;
      mv.loop = p.loop;
      mv.filtered = p.filtered;
      mv.cutoff = p.cutoff;
      mv.q = p.q;
      // Same number: only parameters changed, and the voice plays on without a restart.
      if (t.seq == applied_seq_[v]) continue;
      applied_seq_[v] = t.seq;
      // Tested first, so it wins over a restart flag left by an earlier Play: Play and then Stop
      // before one block stays silent.
      if (!t.playing) {
        mixer_.Stop(v);
        // Mixer::Stop rewinds to 0, so the target of a seek on a stopped voice is put back after
        // it.
        mv.position = t.position;
      } else if (t.restart) {
        mixer_.Start(v, p.data, p.frames, p.channels, p.rate, t.position);
      } else if (t.seek) {
        mv.position = t.position;
      }
    }
  }
  mixer_.Render(out, frames);
  for (int v = 0; v < kVoices; ++v) {
    const MixerVoice& mv = mixer_.voice(v);
    // Stored for every voice after each block, so a clip that ended in Render shows as stopped
    // without any request. The release pairs with the acquire loads in IsPlaying and Position.
    published_[v].store(Pack(applied_seq_[v], mv.active, static_cast<int>(mv.position)), std::memory_order_release);
  }
}

}  // namespace engine::sdl
