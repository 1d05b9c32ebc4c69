// engine_audio_layer.cpp - effects pool, cool-downs and music (see engine_audio_layer.h).
#include "host/engine_audio_layer.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace didovi {

namespace {
// Plays effects through a fixed pool of sources, and music through a separate source with a
// low-pass filter. InitAudio creates the sources and loads the clips, so it comes before the first
// cue. A cue multiplies its volumes, takes the idle source that a_open names and then searches for
// the next one; UpdateAudio repeats that search and counts the cool-downs down. Music keeps its
// track and filter amount in the layer, so playback can be set up again from them. The names below
// are indexed by the SoundEffect value and also form the resource paths, so their order and
// spelling matter.
const char* const kEffectNames[EngineAudioLayer::NUM_EFFECTS] = {
    "none", "additionalbutton", "additionalpopup", "alarm", "blockcollision", "blockcollisionrev",
    "blockmovement", "closepopup", "gameover", "moveblock", "moveblock2", "openhighscores", "opensettings",
    "playbutton", "releaseblock", "rowcleared", "settingstoggle", "warning", "_additionalbutton",
    "_breakerappears", "_breakerblockdestroy", "_closepopup", "_destroymonochromerow", "_destroyrow",
    "_destroythreerows", "_difficultyup", "_gameover", "_goodjob", "_moveblock", "_negativeblockappears",
    "_openhighscores", "_opensettings", "_playbutton", "_releaseblock", "_settingstoggle", "_shatterappears",
    "_shatterblockfulldestroy", "_shatterblocksingledestroy", "_startgame", "_touchblock", "_touchlockedblock",
    "_tripleblockappears", "_warning"};

constexpr float kTrackVolume[EngineAudioLayer::NUM_TRACKS] = {0.55f, 0.65f, 0.65f, 0.65f};
constexpr float kPi = 3.14159265f;
// A source never plays slower than this, so a large negative pitch offset
// cannot hold a source forever.
constexpr float kMinPitch = 0.05f;

bool ValidEffect(int effect) { return effect >= 0 && effect < EngineAudioLayer::NUM_EFFECTS; }
int Index(SoundEffect e) { return static_cast<int>(e); }
}  // namespace

float EngineAudioLayer::SOUND_VOLUME_MODIFIER = 0.8f;
float EngineAudioLayer::MUSIC_VOLUME_MODIFIER = 0.7f;

// Volumes already worked out in a layer keep the old modifiers until InitVolumeLevels or
// InitMusicVolume runs again.
void EngineAudioLayer::ResetStatics() {
  SOUND_VOLUME_MODIFIER = 0.8f;
  MUSIC_VOLUME_MODIFIER = 0.7f;
}

EngineAudioLayer::EngineAudioLayer() {
  for (int e = 0; e < NUM_EFFECTS; ++e) {
    sound_effect_names[e] = kEffectNames[e];
    sound_effects_volume[e] = SOUND_VOLUME_MODIFIER;
  }
  InitMusicVolume();
}

const char* EngineAudioLayer::EffectName(SoundEffect effect) {
  return ValidEffect(Index(effect)) ? kEffectNames[Index(effect)] : "";
}

// ============================================================================
// Set-up
// ============================================================================

void EngineAudioLayer::InitAudio() {
  output_frequency = engine::Engine::audio().OutputRate();
  // The names must be filled in before LoadClips builds its paths from them. While a_source[0] is
  // null this call loads no clips itself, so the next line does.
  InitVolumeLevels();
  LoadClips();
  for (int i = 0; i < MAX_SOURCES; ++i) {
    a_object[i] = engine::Scene::CreateObject("ZZ_AUDIO" + std::to_string(i));
    a_source[i] = a_object[i]->AddComponent<engine::AudioSource>();
    a_source[i]->outputAudioMixerGroup = amg;
  }
  InitMusic();
  UpdateCamera(engine::Vec2(0, 0));
}

// Puts every effect back to its defaults, so values given through InitSFX are lost and have to be
// set again afterwards. With a modifier of 0.8 each volume ends as 1 * 0.8 = 0.8.
void EngineAudioLayer::InitVolumeLevels() {
  for (int e = 0; e < NUM_EFFECTS; ++e) {
    sound_effect_names[e] = kEffectNames[e];
    sound_effects_volume[e] = 1;
    sound_effects_pitch_amt[e] = 0;
    sound_effects_cooldown[e] = 0;
  }
  for (int e = 0; e < NUM_EFFECTS; ++e) sound_effects_volume[e] *= SOUND_VOLUME_MODIFIER;
  if (a_source[0] != nullptr) LoadClips();  // clips belong to a layer that has its sources
}

void EngineAudioLayer::LoadClips() {
  // Effect 0 ("none") has no clip; a missing resource leaves its entry empty.
  sound_effects[0] = nullptr;
  for (int e = 1; e < NUM_EFFECTS; ++e)
    sound_effects[e] = engine::Resources::LoadAudioClip("SoundFX/" + sound_effect_names[e]);
}

void EngineAudioLayer::InitMusic() {
  // A layer that is not on a scene object (tests) gets one for its music.
  engine::SceneObject* self = object() != nullptr ? object() : engine::Scene::CreateObject("AudioLayer");
  music_source = self->AddComponent<engine::AudioSource>();
  music_filter = self->AddComponent<engine::LowPassFilter>();
  music_source->priority = 0;
  InitMusicVolume();
  // No valid track equals -1, so the first PlayMusic call for one starts it without force.
  current_track = -1;
}

void EngineAudioLayer::InitMusicVolume() {
  // With a modifier of 0.7, track 0 gets 0.55 * 0.7 = 0.385. A source that is playing keeps its
  // volume until it is next set.
  for (int t = 0; t < NUM_TRACKS; ++t) music_clips_volume[t] = kTrackVolume[t] * MUSIC_VOLUME_MODIFIER;
}

void EngineAudioLayer::UpdateCamera(engine::Vec2 v) {
  camera_pos.x = v.x;
  // The y axis is flipped for the position handed to the sources; the pan in PlayCuePos uses x
  // alone.
  camera_pos.y = -v.y;
}

void EngineAudioLayer::InitSFX(SoundEffect effect, float vol, float pitch) {
  const int idx = Index(effect);
  if (!ValidEffect(idx)) return;
  sound_effects_volume[idx] = vol;
  sound_effects_pitch_amt[idx] = pitch;
}

engine::AudioClip* EngineAudioLayer::GetClip(SoundEffect effect) {
  return ValidEffect(Index(effect)) ? sound_effects[Index(effect)] : nullptr;
}

// ============================================================================
// Effects
// ============================================================================

int EngineAudioLayer::PlayCue(SoundEffect se, float vol, float pitch) {
  const int effect = Index(se);
  if (!ValidEffect(effect)) return -1;
  const float volume = sound_effects_volume[effect] * vol * volume_fx;
  // Pitch is an offset from normal speed: PlaySound adds 1, so a sum of 0 leaves the clip
  // unchanged.
  return PlaySound(effect, 0, volume, sound_effects_pitch_amt[effect] + pitch);
}

int EngineAudioLayer::PlayCuePos(SoundEffect se, engine::Vec2 pos, float vol, float pitch) {
  const int effect = Index(se);
  if (!ValidEffect(effect)) return -1;
  const float volume = sound_effects_volume[effect] * vol * volume_fx;
  // Only the horizontal distance counts: 100 units to the right of the camera give 0.4, 100 to the
  // left give -0.4.
  const float pan = (pos.x - camera_pos.x) * 0.004f;
  return PlaySound(effect, pan, volume, sound_effects_pitch_amt[effect] + pitch);
}

// The effect index is not checked here, so callers must do it first, as PlayCue and PlayCuePos do.
// The result is the pool index that StopSound takes, or -1 when nothing was started.
int EngineAudioLayer::PlaySound(int effect, float pan, float vol, float pitch) {
  // Silent or missing cues take no source.
  if (vol <= 0 || sound_effects[effect] == nullptr) return -1;
  // The pool may have been full at the last search while a source has ended since, so it is
  // searched once more. If all are still busy the new cue is dropped and none is cut off.
  if (a_open < 0) FindNextOpenAudioSlot();
  if (a_open < 0) return -1;
  // Kept aside because the search at the end changes a_open.
  const int used = a_open;
  engine::AudioSource* src = a_source[used];
  a_object[used]->position = camera_pos;
  src->clip = sound_effects[effect];
  src->volume = vol;
  src->loop = false;
  // An offset of -1.5 would give -0.5 and is raised to 0.05.
  src->pitch = std::max(kMinPitch, 1 + pitch);
  src->panStereo = pan;
  src->Play();
  cues_played += 1;
  // This search has to follow Play, so that the source just started counts as busy.
  FindNextOpenAudioSlot();
  return used;
}

void EngineAudioLayer::FindNextOpenAudioSlot() {
  a_open = -1;
  for (int i = 0; i < MAX_SOURCES; ++i) {
    if (a_source[i] != nullptr && !a_source[i]->isPlaying()) {
      a_open = i;
      return;
    }
  }
}

// Asking also starts the cool-down: a true result has already stored it, so ask only when the
// sound will really be played. A cool-down of 0 or less never blocks the next call.
bool EngineAudioLayer::CanPlaySoundWithCooldown(SoundEffect se, float cooldown) {
  const int effect = Index(se);
  if (!ValidEffect(effect)) return false;
  if (sound_effects_cooldown[effect] > 0) return false;
  sound_effects_cooldown[effect] = cooldown;
  return true;
}

void EngineAudioLayer::UpdateAudio() {
  const float dt = QGame::FRAMETIME_ACTUAL;
  // A value may end just below 0, which counts as expired; it is then left alone.
  for (int e = 0; e < NUM_EFFECTS; ++e)
    if (sound_effects_cooldown[e] > 0) sound_effects_cooldown[e] -= dt;
  FindNextOpenAudioSlot();
}

void EngineAudioLayer::StopSound(int idx) {
  // The range test lets a caller pass on the -1 of a cue that did not play.
  if (idx >= 0 && idx < MAX_SOURCES && a_source[idx] != nullptr && a_source[idx]->isPlaying()) a_source[idx]->Stop();
}

void EngineAudioLayer::KillAllSounds() {
  for (int i = 0; i < MAX_SOURCES; ++i) StopSound(i);
}

// ============================================================================
// Music
// ============================================================================

void EngineAudioLayer::PlayMusic(int track, bool force) {
  // The same track without force plays on undisturbed. The choice is stored even while music is
  // disabled, so a later PlayCurrentTrack can start it.
  if (track != current_track || force) {
    current_track = track;
    PlayCurrentTrack();
  }
}

void EngineAudioLayer::PlayCurrentTrack() {
  if (music_source == nullptr) return;
  if (!music_enabled) {
    if (music_source->isPlaying()) music_source->Stop();
    return;
  }
  // No track chosen yet (or out of range): nothing to play.
  if (current_track < 0 || current_track >= NUM_TRACKS) return;
  if (music_source->isPlaying()) music_source->Stop();
  engine::AudioClip* clip = music_clips[current_track];
  music_source->clip = clip;
  // A clip of 100000 samples gives 77950; a missing clip gives -22050.
  if (game != nullptr) game->last_sample_pos = (clip != nullptr ? clip->samples() : 0) - 22050;
  music_source->volume = music_clips_volume[current_track];
  music_source->SetTimeSamples(0);
  music_source->loop = true;
  music_source->priority = 0;
  if (clip != nullptr) music_source->Play();
  // With the current amount as its own target the filter does not move, but cutoff, resonance and
  // pitch are written to match it.
  AdjustMusicFilter(current_filter);
}

// The factor applies to the track's base volume and not to the last result, so repeated calls do
// not add up and 1 restores the base.
void EngineAudioLayer::AdjustMusicVolume(float volume) {
  if (current_track >= 0 && current_track < NUM_TRACKS && music_source != nullptr)
    music_source->volume = music_clips_volume[current_track] * volume;
}

float EngineAudioLayer::FilterCutoff(float amount, int output_frequency) {
  const float a = std::clamp(amount, 0.0f, 1.0f);
  // The amount follows a quarter sine: 0 gives 21000, 0.5 about 7211 and 1 gives 1500, so most of
  // the fall comes early.
  const float cutoff = 21000.0f - 19500.0f * sinf(a * kPi / 2.0f);
  // The cutoff must stay below half the output rate: at 24000 the limit is 11760, which holds back
  // an amount of 0.
  const float nyquist_margin = 0.49f * static_cast<float>(output_frequency > 0 ? output_frequency : engine::kVirtualOutputRate);
  return std::min(cutoff, nyquist_margin);
}

void EngineAudioLayer::AdjustMusicFilter(float filter) {
  if (music_source == nullptr) return;
  const float ratio = QGame::FRAMETIME_RATIO;
  float f = current_filter;
  // Each call moves one step towards the target and stops there, so a full change takes repeated
  // calls. At a ratio of 1, going from 0.5 to 0 first gives 0.45, going to 1 first gives 0.6.
  if (filter < f) {
    f = std::max(f - 0.05f * ratio, filter);
    f = std::max(0.0f, f);
  } else {
    f = std::min(f + 0.1f * ratio, filter);
  }
  current_filter = f;
  if (music_filter != nullptr) {
    music_filter->cutoffFrequency = FilterCutoff(f, output_frequency);
    music_filter->lowpassResonanceQ = 1 + 0.5f * f;
  }
  // The music also slows down with the filter: an amount of 1 gives a pitch of 0.6.
  music_source->pitch = 1 - 0.4f * f;
}

void EngineAudioLayer::StopMusic() {
  if (music_source != nullptr && music_source->isPlaying()) music_source->Stop();
}

void EngineAudioLayer::PauseMusic() {
  if (music_source != nullptr) music_source->Pause();
}

void EngineAudioLayer::UnPauseMusic() {
  // Play is called on any source that is not playing, after StopMusic as well as after PauseMusic.
  if (music_source != nullptr && !music_source->isPlaying()) music_source->Play();
}

}  // namespace didovi
