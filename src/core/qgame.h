// qgame.h - the game controller.
//
// QGame is the one controller of the game: a plain object with public fields
// that the board, the drawing, the menus and the host read and write directly.
// The host builds it once (the constructor builds everything in a fixed order:
// field values, the host links and interface sizes, the effect pools, camera
// shake, board, effect pool and interface pool, then the loading steps of
// InitializeGlobals) and calls Update once per frame.
//
// Frame time: FRAMETIME_ACTUAL is the engine's frame time capped at 1/15 s and
// slowed during slow motion; FRAMETIME_RATIO is the capped time over 1/60 s,
// taken before slow motion. Timers, fades and decays step by FRAMETIME_ACTUAL,
// per-frame speeds by FRAMETIME_RATIO.
//
// Screens: `game_state` is the current screen; a screen change is a write of
// `next_game_state`, which becomes current at the start of the next Update.
//
// The class is split by concern into sections below; each section's member
// functions live in the file its banner names. Statics have ResetStatics()
// for test fixtures.
#pragma once
#include <memory>
#include <string>
#include "core/achievements.h"
#include "core/game_types.h"
#include "core/grid.h"
#include "core/grid_save.h"
#include "draw/multistage.h"
#include "draw/particles.h"
#include "draw/qcamera.h"
#include "engine/types.h"
#include "ui/ui_manager.h"

namespace didovi {

class EngineManager;
class EngineAudioLayer;

class QGame {
 public:
  // ==== Controller: constants and statics (qgame.cpp) ====
  static constexpr int ROWS = 15;
  static constexpr int COLS = 8;
  static constexpr float GRID_SZ = 69;
  static constexpr float H_R = 7;
  static constexpr float H_C = 3.5f;
  static constexpr int MAX_SCORES = 20;
  static constexpr int MAX_MSP = 40;
  static constexpr int NUM_FONTS = 3;
  static constexpr int NUM_ATLASES = 1;
  static constexpr int DBG_MAX = 500;

  static constexpr float FRAMETIME_IDEAL = 1.0f / 60.0f;
  static constexpr float FRAMETIME_MINIMUM = 1.0f / 15.0f;  // the cap of a frame's time
  static constexpr float FRAMETIME_TOO_SLOW = 1.0f / 45.0f;
  static float FRAMETIME_ACTUAL;
  static float FRAMETIME_RATIO;
  static engine::Vec2 SCREEN_CENTER;
  static float UI_TOP, UI_BOTTOM, UI_LEFT, UI_RIGHT;
  static float UI_TOUCH_BUFFER;
  static const char* const GAME_NAME;
  static int HINT_ROW, HINT_COL, ORIG_COL;
  static float HUE_A, SAT_A, BRI_A, HUE_B, SAT_B, BRI_B;
  static constexpr float ARC_SEGMENT = 0.19634955f;
  static bool CAN_MOVE_TOP;
  static void ResetStatics();

  // ==== Tuning values (qgame_tuning.cpp) ====
  static int SV_BLOCK_SCORE, SV_MULTIPLIER_INCREASE, SV_LEVEL_INCREASE_OFFSET, SV_LEVELS_PER_INCREASE,
      SV_DIDOVI_PER_LEVEL, SV_LEVELS_PER_COLOR, SV_LEVEL_CAP, SV_DROP_BONUS, SV_DIFFICULTY_1, SV_DIFFICULTY_2,
      SV_DIFFICULTY_SUB, SV_GAME_OVER_SAVES, SV_GAME_OVER_TIMER, SV_HINTS_PER_AD, SV_UNDOS_PER_AD,
      SV_HINTS_STARTING, SV_UNDOS_STARTING, SV_TUT_SHOW_TEXT, SV_TUT_SHOW_SKIP;
  struct TuningEntry {
    int* value;
    const char* stored_key;  // save-file key
    const char* remote_key;  // nullptr: not tuned remotely
    int built_in;
    bool divisor;            // used as a divisor, modulus or cap: must stay at 1 or more
  };
  static constexpr int NUM_TUNING = 19;
  static const TuningEntry* TuningTable();  // NUM_TUNING entries, in stored order
  // Writes `value` into the tuning static, unless the static is a divisor and
  // the value is below 1: then it logs and keeps the previous value. `source`
  // names where the value came from, for the log line.
  static bool SetTuningValue(const TuningEntry& entry, int value, const char* source);
  static void ResetTuningValues();
  int GetServerValue(const std::string& key, int default_value);
  void GetServerValues();

  // ==== Controller: owned objects and screen state (qgame.cpp) ====
  EngineManager* game_manager = nullptr;
  EngineAudioLayer* audio = nullptr;
  std::unique_ptr<ParticleManager> pm_back, pm_front, pm_add;
  std::unique_ptr<QCamera> camera;
  std::unique_ptr<Grid> grid;
  std::unique_ptr<Grid> hint_grid;  // the hint search's working copy, made once
  MSParticle msp[MAX_MSP];
  std::unique_ptr<UIManager> ui_front;
  Achievements achievements;
  GridSave grid_save_main, grid_save_speed, grid_save_undo;

  GameState game_state = GameState::GS_INIT;
  GameState next_game_state = GameState::GS_INIT;
  int menu_state = 0;
  float menu_timer = 0;
  bool paused = false;
  bool slow_frametime = false;
  float slowmo_timer = 0;
  float slowdown_amount = 1;
  float slowdown_goal = 0.3f;
  bool game_over_filter_on = false;
  float game_over_filter = 0;
  float TOP_OFFSET = 300, SIDE_OFFSET = 460;
  bool showing_banner_ads = false;
  int cp_active = 0, cp_prev = 0;
  float cp_anim = 0;
  int game_sessions = 0;
  int game_starts = 0;
  bool autoupdate_grid = true;
  // Written by the start-up screen; read by the drawing.
  float main_bg_fade = 1;
  bool ui_bg = true, ui_bg_dark = false;
  // Drawn by the board drawing and the background; raised by the board.
  float grid_vol[120] = {};
  float row_flash[15] = {};
  float combo_flash = 0;
  float danger_fade = 0;
  float particle_fade = 1;
  float tutorial_cycle = 0;
  bool popup_slot[4] = {};
  // Music and colour choices drawn at start-up.
  int option_volume_sfx = 4, option_volume_music = 0;
  int random_prev_track1 = 0, random_prev_track2 = 0;
  int random_prev_color1 = 0, random_prev_color2 = 0;

  explicit QGame(EngineManager* host, EngineAudioLayer* audio_layer = nullptr);
  QGame(const QGame&) = delete;
  QGame& operator=(const QGame&) = delete;
  ~QGame();

  void Initialize();
  void InitializeGlobals();
  void InitUISizes();
  void Update();
  void InitStep();  // the GS_INIT screen
  // The GS_GAMEPLAY screen: steps the board in the phases that run it, then the
  // interface pool, the particle rings and the camera shake. The gameplay flow
  // adds its phases (set-up, drags and drops, game over) here.
  void GameplayUpdate();

  // ==== Game progress (read and written by the board) ====
  GameplayState gameplay_state = GameplayState::INIT;
  float gameplay_timer = 0;
  bool speed_mode = false;
  TutorialState tutorial_state = TutorialState::START;
  bool tut_shown[6] = {};
  int game_score = 0;
  int display_level = 1, next_display_level = 100, score_multiplier = 1;
  int difficulty = 0, sub_difficulty = 0;
  int hint_counter = 2, undo_counter = 2;
  bool undo_used = false;
  int game_over_powerup_used = 0;
  float game_over_timer = 0;
  float move_timer = 7.5f;
  int move_timer_warning = 10;
  int total_movex = 0;
  bool danger_of_dying = false, was_in_danger = false, was_in_danger2 = false;
  bool show_drop_button = false;
  float drop_button_fade = 0;
  bool used_drop_button = false;
  bool easy_mode = false;
  bool no_particles_effects = false;
  bool can_use_hint = false;
  int best_score_normal = 0;
  int last_score_increase = 0;
  float score_flash = 0;
  float share_flash = 0;
  bool share_flashing = false;
  float enjoy_the_game_popup_timer = 0;
  int enjoy_the_game_popup_count = 0;
  engine::Vec2 mouse_position{0, 1000};
  bool mouse_highlighting = false;
  int mouse_menu_selection = -1;

  // ==== Board effect requests (qgame_effects.cpp) ====
  void CreateMSP(MSPType type, engine::Vec2 pos, engine::Color clr1, engine::Color clr2, int frames);
  bool PlaySoundCooldown(SoundEffect se, float vol, float pitch, float cooldown);
  // EngineAudioLayer::PlayCue through the controller's audio link (-1 without one).
  int PlayCue(SoundEffect se, float vol, float pitch);
  void NewAchievement(AchieveType id);
  void AnalyticsEvent0(const std::string& name);
  // Fixed colours the board's effects name.
  engine::Color C_red, C_green, C_blue, C_black, C_white;
  engine::Color C_gray1, C_gray2, C_gray3, C_gray4, C_gray5, C_gray6, C_gray7, C_gray8, C_gray9;
  // Palette colours of the single-colour row sparkle (set with the palette).
  engine::Color C_a6, C_a7, C_b6, C_b7;

  // ==== Popups (qgame_popups.cpp) ====
  static constexpr float POPUP_OFFSET = -310.5f;
  void CreateScorePopup(const std::string& text, float time);
  void CreateAwesomePopup(int gain);
  void CreatePopup(const std::string& line1, const std::string& line2, float time, float offset, bool replace);
  void CreateTutPopup(const std::string& t1, const std::string& t2, const std::string& t3, float time);
  void CreateTutPopup2(TutType kind);
  void CreateComboPopup(int rows, float y);

  // ==== Calls into modules that define them elsewhere ====
  // Palettes and background (draw), snapshots and scores (save), menus.
  // Each declaration moves to its owner's section when that module lands.
  void AddRowFlash(int r, float amt);
  void AddComboFlash(int combo);
  void RandomizeColors(int starting);
  std::string GetScoreAwesomeness(int gain);
  void SaveGridSaveData(GridSave& gs);
  void CopyGridSaveData(const GridSave& src, GridSave& dest);
  void ShowEnjoyTheGame();

  // ==== Static helpers (qglobal.cpp; QGame's copies forward there) ====
  static float MapRange(float r1max, float r1min, float v1, float r2max, float r2min);
  static float WeightedAverage(float a, float b, float b_weight);
  static bool RandomBool();
  static engine::Vec2 RandomUnitVector();
  static engine::Vec2 AngleToVector(float angle);
  static float VectorToAngle(engine::Vec2 vec);
  static float PointDistance(engine::Vec2 a, engine::Vec2 b);
  static float PointDirection(engine::Vec2 a, engine::Vec2 b);
  static float ClampAngle(float a);
  static float AngleDiff(float a1, float a2);
  static std::string ConvertToScore2(long long i);

  // ==== Pointer input and gameplay flow (qgame_input.cpp, qgame_flow.cpp) ====



  // ==== Hints, danger and tutorial (qgame_hints.cpp, qgame_tutorial.cpp) ====



  // ==== Board snapshots, save file and high scores (qgame_save.cpp, qgame_scores.cpp) ====



  // ==== Drawing library (draw/qgame_draw_*.cpp) ====



  // ==== Colour palettes and background effects (draw/qgame_palette.cpp, draw/qgame_background.cpp) ====



  // ==== Scene drawing (draw/qgame_draw_scene.cpp) ====
  // The ring pools (draw/rings.cpp), beside the particle rings.
  std::unique_ptr<RingManager> pm_ring = std::make_unique<RingManager>(this, 400);
  std::unique_ptr<RingManager> pm_ring_add = std::make_unique<RingManager>(this, 400);
  // Empties the three particle rings and both ring pools; nothing calls it.
  void ResetParticles();

  // Multi-stage effects (draw/multistage.cpp): one step of every live effect
  // per drawn frame, from the base batch.
  void UpdateMultiStageParticles();
  void ProcessMSP(MSParticle& mp);
  void ColorLineStep(MSParticle& mp);
  void BreakerStep(MSParticle& mp);
  void GrayStep(MSParticle& mp);
  void BusterStep(MSParticle& mp);
  void LockOutlineStep(MSParticle& mp);
  void LineSparkleStep(MSParticle& mp);
  void DelayedLoadStep(MSParticle& mp);
  // Steps the effect runner leaves out (their types only hold a slot).
  void DropOutlineStep(MSParticle& mp);
  void LockedCreateStep(MSParticle& mp);
  void BlockCreateStep(MSParticle& mp);
  void BreakerCreateStep(MSParticle& mp);
  void OutlinePulseStep(MSParticle& mp, int frames);


  // ==== Menus and popups (ui/qgame_menus.cpp) ====



  // ==== Music and interface sounds (qgame_audio.cpp) ====



  // ==== Service glue (qgame_services.cpp) ====



};

}  // namespace didovi
