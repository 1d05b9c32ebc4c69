// engine_audio_layer.cpp - effect tables, the source pool and cool-downs.
#include "host/engine_audio_layer.h"

#include <algorithm>

#include "core/qgame.h"

namespace didovi {

float EngineAudioLayer::SOUND_VOLUME_MODIFIER = 0.8f;
float EngineAudioLayer::MUSIC_VOLUME_MODIFIER = 0.7f;

namespace {
const char* const kEffectNames[EngineAudioLayer::NUM_EFFECTS] = {
    "none", "additionalbutton", "additionalpopup", "alarm", "blockcollision", "blockcollisionrev",
    "blockmovement", "closepopup", "gameover", "moveblock", "moveblock2", "openhighscores", "opensettings",
    "playbutton", "releaseblock", "rowcleared", "settingstoggle", "warning",
    "_additionalbutton", "_breakerappears", "_breakerblockdestroy", "_closepopup", "_destroymonochromerow",
    "_destroyrow", "_destroythreerows", "_difficultyup", "_gameover", "_goodjob", "_moveblock",
    "_negativeblockappears", "_openhighscores", "_opensettings", "_playbutton", "_releaseblock",
    "_settingstoggle", "_shatterappears", "_shatterblockfulldestroy", "_shatterblocksingledestroy",
    "_startgame", "_touchblock", "_touchlockedblock", "_tripleblockappears", "_warning",
};
int Index(SoundEffect e) {
  const int i = static_cast<int>(e);
  return i >= 0 && i < EngineAudioLayer::NUM_EFFECTS ? i : 0;
}
}  // namespace

EngineAudioLayer::EngineAudioLayer() {
  InitVolumeLevels();
  InitMusicVolume();
}

void EngineAudioLayer::InitVolumeLevels() {
  for (int e = 0; e < NUM_EFFECTS; e++) {
    sound_effect_names[e] = kEffectNames[e];
    sound_effects_volume[e] = 1 * SOUND_VOLUME_MODIFIER;
    sound_effects_pitch_amt[e] = 0;
    sound_effects_cooldown[e] = 0;
  }
}

void EngineAudioLayer::InitMusicVolume() {
  const float base[4] = {0.55f, 0.65f, 0.65f, 0.65f};
  for (int i = 0; i < 4; i++) music_clips_volume[i] = base[i] * MUSIC_VOLUME_MODIFIER;
}

int EngineAudioLayer::PlayCue(SoundEffect effect, float vol, float pitch) {
  const int e = Index(effect);
  return PlaySound(effect, 0, sound_effects_volume[e] * vol * volume_fx, sound_effects_pitch_amt[e] + pitch);
}

int EngineAudioLayer::PlaySound(SoundEffect effect, float pan, float vol, float pitch) {
  if (a_open < 0) FindNextOpenAudioSlot();
  if (a_open < 0) return -1;
  const int used = a_open;
  SourceRecord& s = a_source[used];
  s.playing = true;
  s.effect = Index(effect);
  s.volume = vol;
  s.pitch = 1 + pitch;
  s.pan = pan;
  cues_played += 1;
  FindNextOpenAudioSlot();
  return used;
}

bool EngineAudioLayer::CanPlaySoundWithCooldown(SoundEffect effect, float cooldown) {
  const int e = Index(effect);
  if (sound_effects_cooldown[e] > 0) return false;
  sound_effects_cooldown[e] = cooldown;
  return true;
}

void EngineAudioLayer::FindNextOpenAudioSlot() {
  a_open = -1;
  for (int i = 0; i < MAX_SOURCES; i++)
    if (!a_source[i].playing) {
      a_open = i;
      return;
    }
}

void EngineAudioLayer::UpdateAudio() {
  for (float& c : sound_effects_cooldown)
    if (c > 0) c -= QGame::FRAMETIME_ACTUAL;
  // Without engine sources a cue lasts the frame it was started in.
  for (SourceRecord& s : a_source) s.playing = false;
  FindNextOpenAudioSlot();
}

void EngineAudioLayer::AdjustMusicFilter(float filter) {
  // The music source comes with the engine's audio; until then there is
  // nothing to filter.
  (void)filter;
}

void EngineAudioLayer::ResetStatics() {
  SOUND_VOLUME_MODIFIER = 0.8f;
  MUSIC_VOLUME_MODIFIER = 0.7f;
}

}  // namespace didovi
