// game_types.h - the controller's small enumerations, shared by the board,
// the effects and the interface.
#pragma once

namespace didovi {

enum class GameState : int {
  GS_INIT = 0, GS_MAIN_MENU = 1, GS_SCORE_ADVANCE = 2, GS_OPTIONS = 3, GS_SHARE = 4,
  GS_SHARE2 = 5, GS_MORE_INFO = 6, GS_CUSTOM = 7, GS_LEADERBOARD = 8, GS_LEADERBOARD2 = 9,
  GS_NOTIFY = 10, GS_ENJOY = 11, GS_LEAVE_GAME = 12, GS_GAMEPLAY = 13
};

enum class GameplayState : int {
  INIT = 0, GAMEPLAY = 1, AD_PLAYING = 2, GAMEOVER_INIT = 3, GAMEOVER_ANIM = 4,
  GAMEOVER = 5, UNDO_ANIM = 6, UNDO_WAIT = 7, GAMEOVER_POWERUP_WAIT = 8
};

// Tutorial progress, compared by number: up to COLOR_LINE the tutorial runs;
// DONE and later mean it is over (the later values count the first rows cleared).
enum class TutorialState : int {
  START = 0, CLEAR1 = 1, CLEAR2 = 2, HINT1 = 3, COLOR_LINE = 4, DONE = 5,
  CLEARED_1_LINE = 6, CLEARED_2_LINES = 7, CLEARED_3_LINES = 8
};

// One-time explanation boxes.
enum class TutType : int { LOCKED = 0, BREAKER = 1, BUSTER = 2, GRAY = 3, DANGER = 4, REPLAY = 5, NUM = 6 };

// Sound effects; the value indexes the audio layer's tables and the lower-case
// name is the clip's resource name.
enum class SoundEffect : int {
  none = 0, additionalbutton, additionalpopup, alarm, blockcollision, blockcollisionrev,
  blockmovement, closepopup, gameover, moveblock, moveblock2, openhighscores, opensettings,
  playbutton, releaseblock, rowcleared, settingstoggle, warning,
  _additionalbutton, _breakerappears, _breakerblockdestroy, _closepopup, _destroymonochromerow,
  _destroyrow, _destroythreerows, _difficultyup, _gameover, _goodjob, _moveblock,
  _negativeblockappears, _openhighscores, _opensettings, _playbutton, _releaseblock,
  _settingstoggle, _shatterappears, _shatterblockfulldestroy, _shatterblocksingledestroy,
  _startgame, _touchblock, _touchlockedblock, _tripleblockappears, _warning,
  num
};
static_assert(static_cast<int>(SoundEffect::num) == 43);

enum class MusicClip : int { MAIN_MENU = 0, GAMEPLAY1 = 1, GAMEPLAY2 = 2, GAMEPLAY3 = 3, NUM_MUSIC_CLIPS = 4 };

}  // namespace didovi
