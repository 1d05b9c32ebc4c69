// audio.cpp - WAV reading and the audio source component.
//
// A source makes its voice on the device the first time it plays and keeps
// it until it goes away. Parameter changes (volume, pitch, pan, loop, the
// object's low-pass filter) are pushed to the device every frame by
// AudioSource::PushAll, which the engine calls before the device's frame update.
#include "engine/audio.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace engine {

// ============================================================================
// WAV files
// ============================================================================
namespace {
// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// pointer's alignment matters: 44 AC 00 00 (hex) gives 44100. The top byte is widened to unsigned
// first, as a byte of 0x80 or more would otherwise be shifted into an int's sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::string bytes;
  if (!Files::ReadAll(path, bytes)) {
    log::Error("audio: cannot read " + path);
    return nullptr;
  }
  auto fail = [&](const char* why) -> std::unique_ptr<AudioClip> {
    log::Error("audio: " + path + " is not a usable WAV file: " + why);
    return nullptr;
  };
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return fail("no RIFF/WAVE header");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t data_size = 0;
  // Walks the chunks, each an 8-byte header (tag, size) and a body. Unknown chunks are skipped,
  // and the format is checked only after the walk, so the order of "fmt " and "data" does not
  // matter.
  for (size_t pos = 12; pos + 8 <= n;) {
    const uint32_t size = U32(b + pos + 4);
    const size_t body = pos + 8;
    // A chunk that claims more bytes than the file holds is cut to what is there, so a truncated
    // file still yields its remaining samples.
    const size_t avail = std::min<size_t>(size, n - body);
    if (std::memcmp(b + pos, "fmt ", 4) == 0) {
      if (avail < 16) return fail("short fmt chunk");
      format = U16(b + body);
      channels = U16(b + body + 2);
      rate = static_cast<int>(U32(b + body + 4));
      bits = U16(b + body + 14);
      if (format == 0xFFFE && avail >= 26) format = U16(b + body + 24);  // extensible: sub-format
    } else if (std::memcmp(b + pos, "data", 4) == 0) {
      data = b + body;
      data_size = avail;
    }
    // Chunk bodies are padded to an even length: a size of 5 moves on by 6.
    pos = body + size + (size & 1);
    if (pos < body) break;  // overflow
  }
  if (!format) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");
  if (channels < 1 || channels > 8) return fail("bad channel count");
  if (rate <= 0 || rate > 384000) return fail("bad sample rate");
  const bool is_float = format == 3 && bits == 32;
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !is_float)
    return fail("unsupported sample format");
  const size_t bytes_per = static_cast<size_t>(bits / 8);
  // Whole frames only: 10 data bytes of 16-bit stereo make 2 frames, and the last 2 bytes are
  // dropped.
  const size_t frames = data_size / (bytes_per * static_cast<size_t>(channels));
  auto clip = std::make_unique<AudioClip>();
  clip->frequency = rate;
  clip->channels = channels;
  clip->data.resize(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < clip->data.size(); ++i) {
    const uint8_t* p = data + i * bytes_per;
    float v = 0;
    if (is_float) {
      std::memcpy(&v, p, 4);
      // Only NaN differs from itself; it becomes silence here.
      if (!(v == v)) v = 0;
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with 128 as the middle: 0 gives -1 and 255 gives about
      // 0.992.
      v = (static_cast<int>(p[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<int16_t>(U16(p)) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes go into the top of the word, and the shift back down copies the sign: FF
      // FF FF becomes -1, not 16777215.
      int32_t s = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t{p[2]} << 24)) >> 8;
      v = static_cast<float>(s) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
    clip->data[i] = v;
  }
  // The clip's name is the file name without folder and last extension: "sfx/hit.wav" gives "hit".
  const size_t slash = path.find_last_of('/');
  clip->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = clip->name.rfind('.');
  if (dot != std::string::npos) clip->name.resize(dot);
  return clip;
}

// ============================================================================
// Audio sources
// ============================================================================
namespace {
// A function-local static exists from its first use, so a source constructed during static
// initialization can already register.
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> v;
  return v;
}
}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }

// Leaving the list keeps PushAll from reaching a destroyed source.
AudioSource::~AudioSource() {
  auto& s = Sources();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  if (voice >= 0) Engine::audio().DestroyVoice(voice);
}

// The filter is looked up on each call, so one added or removed during play takes effect at the
// next push.
AudioDevice::VoiceParams AudioSource::Params() const {
  AudioDevice::VoiceParams p;
  p.clip = clip;
  p.volume = volume;
  p.pitch = pitch;
  p.pan = panStereo;
  p.loop = loop;
  p.group = outputAudioMixerGroup;
  p.filter = object() ? object()->GetComponent<LowPassFilter>() : nullptr;
  return p;
}

// If no voice can be made, the stored start position stays for a later attempt; otherwise it is
// used once, and the Play after that begins at 0.
void AudioSource::Play() {
  AudioDevice& dev = Engine::audio();
  if (voice < 0) voice = dev.CreateVoice();
  if (voice < 0) return;
  dev.Play(voice, Params(), start_sample_);
  start_sample_ = 0;
}

void AudioSource::Stop() {
  start_sample_ = 0;
  if (voice >= 0) Engine::audio().Stop(voice);
}

// The position is read before the voice is stopped, and the next Play resumes from it. Pausing a
// source that is not playing leaves the stored position alone.
void AudioSource::Pause() {
  if (voice < 0) return;
  AudioDevice& dev = Engine::audio();
  if (!dev.IsPlaying(voice)) return;
  start_sample_ = dev.Position(voice);
  dev.Stop(voice);
}

bool AudioSource::isPlaying() const { return voice >= 0 && Engine::audio().IsPlaying(voice); }

int AudioSource::timeSamples() const {
  if (voice >= 0 && Engine::audio().IsPlaying(voice)) return Engine::audio().Position(voice);
  return start_sample_;
}

// Negative positions become 0; there is no upper clamp to the clip's length here.
void AudioSource::SetTimeSamples(int pos) {
  pos = std::max(pos, 0);
  if (voice >= 0 && Engine::audio().IsPlaying(voice)) {
    Engine::audio().SetPosition(voice, pos);
  } else {
    start_sample_ = pos;
  }
}

void AudioSource::PushAll() {
  AudioDevice& dev = Engine::audio();
  for (AudioSource* s : Sources()) {
    // Changes made while a source is silent are not lost: Play hands over a fresh set of
    // parameters.
    if (s->voice < 0 || !dev.IsPlaying(s->voice)) continue;
    dev.Update(s->voice, s->Params());
  }
}

}  // namespace engine
