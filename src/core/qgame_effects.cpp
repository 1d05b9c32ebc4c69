// qgame_effects.cpp - the controller's side of the board's effect requests:
// starting multi-stage effects, cooled-down cues, achievements and events.
#include <string>

#include "core/qgame.h"
#include "engine/log.h"
#include "host/engine_audio_layer.h"
#include "services/analytics/analytics.h"

namespace didovi {

// Starts board effects and passes cues, achievements and events on to audio, the log and
// analytics. Effects share the fixed pool msp, where a frame below 1 marks a free slot, so a
// request claims a slot by giving it a frame count. Both cue methods accept a null audio and
// report it as false or -1.
void QGame::CreateMSP(MSPType type, engine::Vec2 pos, engine::Color clr1, engine::Color clr2, int frames) {
  // Slot 0 is also the fallback: when no slot is free, the effect there is overwritten.
  int slot = 0;
  for (int i = 0; i < MAX_MSP; i++)
    if (msp[i].frame < 1) {
      slot = i;
      break;
    }
  MSParticle& m = msp[slot];
  m.type = type;
  m.pos = pos;
  m.c1 = clr1;
  m.c2 = clr2;
  switch (type) {
    case MSPType::COLOR_LINE: m.frame = 20; break;
    case MSPType::BREAKER: m.frame = 16; break;
    case MSPType::GRAY: m.frame = 15; break;
    case MSPType::BUSTER: m.frame = 30; break;
    case MSPType::LOCKED_CREATE: m.frame = 15; break;
    // The caller sets the length; a value below 1 leaves the slot free for the next request.
    case MSPType::DELAYED_LOAD: m.frame = frames; break;
    // The length is fixed and frames only travels in special: 7 gives frame 15, special 7.
    case MSPType::DROP_OUTLINE: m.frame = 15; m.special = frames; break;
    case MSPType::LOCK_OUTLINE: m.frame = 12; m.special = frames; break;
    case MSPType::BLOCK_CREATE: m.frame = 10; break;
    case MSPType::BREAKER_CREATE: m.frame = 12; break;
    case MSPType::LINE_SPARKLE: m.frame = frames; m.special = frames; break;
    default: break;
  }
}

bool QGame::PlaySoundCooldown(SoundEffect se, float vol, float pitch, float cooldown) {
  // False covers both a null audio and a cue still cooling down.
  if (!audio || !audio->CanPlaySoundWithCooldown(se, cooldown)) return false;
  audio->PlayCue(se, vol, pitch);
  return true;
}

int QGame::PlayCue(SoundEffect se, float vol, float pitch) { return audio ? audio->PlayCue(se, vol, pitch) : -1; }

void QGame::NewAchievement(AchieveType id) {
  engine::log::Info(std::string("Achievement completed: ") + AchieveTypeName(id));
}

void QGame::AnalyticsEvent0(const std::string& name) {
  Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(
      name, Corvix::Analytics::EventParams{{"Sessions", std::to_string(game_sessions)}});
}

}  // namespace didovi
