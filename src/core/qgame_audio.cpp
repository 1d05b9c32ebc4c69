// qgame_audio.cpp - the controller's music and interface sounds.
//
// The controller decides which track plays and fades between tracks; the
// audio layer owns sources, clips and volumes. A track change is asked for
// with PlayMusicTrack: the current track fades out at music_fade_speed per
// second and the new one starts at full fade once the fade reaches 0. With
// random tracks on, a gameplay track that has (nearly) ended is followed by
// another gameplay track, never one of the two picked before. ResetSound
// applies the sound and music option levels (0..4, a quarter each) to the
// layer. The cue pairs are the sounds of choosing, going back and toggling.
#include <algorithm>
#include <string>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/random.h"
#include "host/engine_audio_layer.h"

namespace didovi {

// ============================================================================
// Options
// ============================================================================

void QGame::ResetSound() {
  if (audio == nullptr) return;
  audio->volume_fx = option_volume_sfx > 0 ? 1.0f : 0.0f;
  audio->music_enabled = option_volume_music > 0;
  EngineAudioLayer::SOUND_VOLUME_MODIFIER = static_cast<float>(option_volume_sfx) * 0.25f;
  EngineAudioLayer::MUSIC_VOLUME_MODIFIER = static_cast<float>(option_volume_music) * 0.25f;
  audio->InitVolumeLevels();
  audio->InitMusicVolume();
}

// ============================================================================
// Music tracks
// ============================================================================

void QGame::PlayMusicTrack(int track, bool instant) {
  if (instant && (track == music_track_playing || music_fade <= 0)) {
    music_track_playing = track;
    music_track_next = -1;
    music_fade = 1;
    if (audio != nullptr) audio->PlayMusic(track, false);
    return;
  }
  music_track_next = track;
  music_fade_speed = 2;
}

void QGame::PlayGameplayMusicTrack() {
  if (music_track_playing >= 0 && music_track_playing <= 2) PlayMusicTrack(music_track_playing + 1, false);
}

void QGame::MusicFadeOut(float speed) {
  music_track_next = -1;
  music_fade_speed = speed;
}

void QGame::AdjustBGMusic() { PlayMusicTrack(1, false); }

const char* QGame::GetTrackName(int idx) {
  if (idx == 1) return "VANTER";
  if (idx == 2) return "FLUID";
  return "COBALT";
}

void QGame::UpdateMusicTrack(bool force_random) {
  if (audio == nullptr) return;
  const float dt = FRAMETIME_ACTUAL;
  // 1. Fade in the current track, or fade it out and switch.
  if (music_track_next == music_track_playing) {
    music_fade = std::min(1.0f, music_fade + 2 * dt);
    music_volume = std::min(1.0f, music_volume + 2 * dt);
  } else {
    music_fade = std::max(0.0f, music_fade - dt * music_fade_speed);
    if (music_fade * music_volume <= 0 && music_track_next != -1) {
      audio->PlayMusic(music_track_next, false);
      music_fade = 1;
      music_track_playing = music_track_next;
    }
  }

  // 2. Random gameplay tracks once the current one has (nearly) ended.
  if (randomize_tracks && (audio->current_track > 0 || force_random)) {
    const bool at_end = audio->music_source != nullptr && audio->music_source->timeSamples() > last_sample_pos;
    if (at_end || force_random) {
      bool candidate[3] = {true, true, true};
      if (mt_active >= 0 && mt_active < 3) candidate[mt_active] = false;
      if (random_prev_track1 >= 0 && random_prev_track1 < 3) candidate[random_prev_track1] = false;
      if (random_prev_track2 >= 0 && random_prev_track2 < 3) candidate[random_prev_track2] = false;
      random_prev_track2 = random_prev_track1;
      random_prev_track1 = mt_active;
      bool coin = engine::Random::Value() < 0.5f;
      int taken = -1;
      for (int i = 0; i < 3 && taken < 0; ++i) {
        if (!candidate[i]) continue;
        if (coin) {
          coin = false;
          continue;
        }
        taken = i;
      }
      if (taken >= 0) {
        engine::log::Info("Playing new music track: " + std::to_string(taken));
        last_sample_pos = 1999999999;
        mt_active = taken;
        PlayMusicTrack(taken + 1, false);
      }
    }
  }

  // 3. The layer's music volume follows the fade.
  audio->AdjustMusicVolume(music_fade * music_volume);
}

// ============================================================================
// Interface cues
// ============================================================================

void QGame::AudioPlayCycle(bool on) {
  if (audio == nullptr) return;
  audio->PlayCue(SoundEffect::_settingstoggle, 0.6f, on ? 0.1f : -0.1f);
  audio->PlayCue(SoundEffect::playbutton, 0.2f, 0.1f);
}

void QGame::AudioPlaySelect() {
  if (audio == nullptr) return;
  audio->PlayCue(SoundEffect::additionalbutton, 0.4f, 0.1f);
  audio->PlayCue(SoundEffect::opensettings, 0.6f, 0.1f);
}

void QGame::AudioPlayBack() {
  if (audio == nullptr) return;
  audio->PlayCue(SoundEffect::playbutton, 0.3f, -0.2f);
  audio->PlayCue(SoundEffect::closepopup, 0.3f, -0.2f);
}

}  // namespace didovi
