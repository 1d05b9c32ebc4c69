// engine_audio_layer.h - sound effects and music through the engine's audio sources.
//
// EngineAudioLayer lives on the scene object "AudioLayer". It keeps:
//   - a table of 43 sound effects (SoundEffect), each loaded from the resource
//     "SoundFX/<lower-case name>", with a volume, a pitch offset and a
//     cool-down in seconds;
//   - a pool of 30 effect sources on the objects ZZ_AUDIO0..ZZ_AUDIO29; the next
//     idle one is found ahead of time (after every play and once a frame), and
//     a cue is dropped (-1) while all 30 play;
//   - one music source with a low-pass filter on the layer's own object; the
//     filter amount follows the controller's target every frame (muffled music
//     at game over: lower cut-off, more resonance, lower pitch).
// A cue whose volume comes out at 0 or below, or whose clip is missing, plays
// nothing and takes no source.
#pragma once
#include <string>

#include "core/game_types.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/types.h"

namespace didovi {

class QGame;



class EngineAudioLayer : public engine::Component {
 public:
  static constexpr int MAX_SOURCES = 30;
  static constexpr int NUM_EFFECTS = static_cast<int>(SoundEffect::num);
  static constexpr int NUM_TRACKS = static_cast<int>(MusicClip::NUM_MUSIC_CLIPS);

  // ---- Effect tables, indexed by SoundEffect ----
  engine::AudioClip* sound_effects[NUM_EFFECTS] = {};
  std::string sound_effect_names[NUM_EFFECTS];
  float sound_effects_volume[NUM_EFFECTS] = {};
  float sound_effects_pitch_amt[NUM_EFFECTS] = {};
  float sound_effects_cooldown[NUM_EFFECTS] = {};  // seconds left; playable at 0 or below

  engine::Vec3 camera_pos{};

  // ---- Effect sources ----
  engine::AudioSource* a_source[MAX_SOURCES] = {};
  engine::SceneObject* a_object[MAX_SOURCES] = {};
  int a_open = -1;  // a source known to be idle, or -1

  static float SOUND_VOLUME_MODIFIER;  // 0.8 until the sound options apply
  static float MUSIC_VOLUME_MODIFIER;  // 0.7 until the sound options apply
  float volume_fx = 1;       // effect mute factor
  bool music_enabled = true;

  QGame* game = nullptr;     // set by the host at start-up
  engine::MixerGroup amg_group{"SFX", 1};
  engine::MixerGroup* amg = &amg_group;  // output of every effect source

  // ---- Music ----
  engine::AudioClip* music_clips[NUM_TRACKS] = {};
  float music_clips_volume[NUM_TRACKS] = {};
  engine::AudioSource* music_source = nullptr;
  engine::LowPassFilter* music_filter = nullptr;
  int current_track = -1;
  float current_filter = 0;
  // Sample rate of the audio output (the device's, read by InitAudio); the
  // filter's cut-off stays below half of it.
  int output_frequency = engine::kVirtualOutputRate;
  int cues_played = 0;  // cues that reached a source since start-up

  // Fills the tables (names, volumes, pitches, cool-downs); clips and
  // sources come with InitAudio.
  EngineAudioLayer();

  static const char* EffectName(SoundEffect effect);

  void InitAudio();
  void InitVolumeLevels();
  void InitMusicVolume();
  int PlayCue(SoundEffect effect, float vol, float pitch);
  int PlayCuePos(SoundEffect effect, engine::Vec2 pos, float vol, float pitch);
  int PlayCuePitchedVolume(SoundEffect effect, float pitch, float volume) { return PlayCue(effect, volume, pitch); }
  bool CanPlaySoundWithCooldown(SoundEffect effect, float cooldown);
  void UpdateAudio();
  void PlayMusic(int track, bool force);
  void PlayCurrentTrack();
  void AdjustMusicVolume(float volume);
  void AdjustMusicFilter(float filter);
  void UpdateCamera(engine::Vec2 v);

  void InitSFX(SoundEffect idx, float vol, float pitch);
  engine::AudioClip* GetClip(SoundEffect idx);
  void StopSound(int idx);
  void KillAllSounds();
  void StopMusic();
  void PauseMusic();
  void UnPauseMusic();
  void InitSoundFX() {}

  // The filter's cut-off for an amount 0..1 (21000 Hz open, 1500 Hz closed),
  // kept below the output's Nyquist frequency.
  static float FilterCutoff(float amount, int output_frequency);
  // Puts the statics back to their start values (tests).
  static void ResetStatics();

 private:
  void InitMusic();
  int PlaySound(int effect, float pan, float vol, float pitch);
  void LoadClips();
  void FindNextOpenAudioSlot();
};

}  // namespace didovi
