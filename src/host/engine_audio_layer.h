// engine_audio_layer.h - the game's sound effects.
//
// Per-effect tables (volume, pitch offset, cool-down) indexed by SoundEffect,
// and a pool of 30 effect sources: a cue takes the idle source found ahead of
// time and is dropped (-1) when all 30 play. Cool-downs fall by the frame time
// in UpdateAudio; CanPlaySoundWithCooldown lets an effect through only when its
// cool-down has run out and then restarts it.
//
// The engine's audio sources are attached by the host; until then every
// source keeps a record of its last cue and counts as playing for the frame
// in which it was started.
#pragma once
#include <string>
#include "core/game_types.h"
#include "engine/types.h"

namespace didovi {

class QGame;

class EngineAudioLayer {
 public:
  static constexpr int NUM_EFFECTS = 43;
  static constexpr int MAX_SOURCES = 30;
  static float SOUND_VOLUME_MODIFIER;
  static float MUSIC_VOLUME_MODIFIER;

  struct SourceRecord {
    bool playing = false;
    int effect = 0;
    float volume = 0, pitch = 1, pan = 0;
  };

  std::string sound_effect_names[NUM_EFFECTS];
  float sound_effects_volume[NUM_EFFECTS] = {};
  float sound_effects_pitch_amt[NUM_EFFECTS] = {};
  float sound_effects_cooldown[NUM_EFFECTS] = {};
  engine::Vec3 camera_pos;
  SourceRecord a_source[MAX_SOURCES];
  int a_open = 0;
  float volume_fx = 1;
  bool music_enabled = true;
  QGame* game = nullptr;
  float music_clips_volume[4] = {};
  int current_track = -1;
  float current_filter = 0;
  int cues_played = 0;  // cues that reached a source since start-up

  EngineAudioLayer();

  void InitVolumeLevels();
  void InitMusicVolume();
  int PlayCue(SoundEffect effect, float vol, float pitch);
  int PlaySound(SoundEffect effect, float pan, float vol, float pitch);
  bool CanPlaySoundWithCooldown(SoundEffect effect, float cooldown);
  void FindNextOpenAudioSlot();
  void UpdateAudio();
  void AdjustMusicFilter(float filter);
  void UpdateCamera(engine::Vec2 v) { camera_pos = {v.x, -v.y, camera_pos.z}; }
  static void ResetStatics();
};

}  // namespace didovi
