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
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <string_view>
#include "core/achievements.h"
#include "core/game_types.h"
#include "core/grid.h"
#include "core/grid_save.h"
#include "draw/atlas.h"
#include "draw/color_util.h"
#include "draw/font.h"
#include "draw/multistage.h"
#include "draw/particles.h"
#include "draw/qcamera.h"
#include "core/qscore.h"
#include "engine/render.h"
#include "engine/types.h"
#include "platform/save_store.h"
#include "ui/ui_manager.h"

namespace engine {
class Texture;
}

namespace didovi {

class EngineManager;
class EngineAudioLayer;
class EngineRenderLayer;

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
  static float UI_SELECT_BUFFER;  // a second item margin; no hit test reads it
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
    bool divisor;            // used as a divisor, modulus or cap: min is 1
    int min, max;            // a stored or remote value outside is refused
  };
  static constexpr int NUM_TUNING = 19;
  static const TuningEntry* TuningTable();  // NUM_TUNING entries, in stored order
  // The entry whose stored key ("SVBS") or remote key ("BLOCK_SCORE") is `key`; nullptr for none.
  static const TuningEntry* FindTuning(std::string_view key);
  // Whether `value` may stand for the tuning value of `key` (stored or remote
  // key): inside the bounds that keep the game's arithmetic safe. A key that
  // names no tuning value has no bounds here (true). The one place the
  // bounds live; the remote configuration checks its values with it.
  static bool TuningValueInBounds(std::string_view key, int value);
  // Writes `value` into the tuning static, unless it is outside the entry's
  // bounds: then it logs and keeps the previous value. `source` names where
  // the value came from, for the log line.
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
  // The developer keys (the host sets it from --debug-keys): see DebugKeysUpdate.
  bool debug_keys = false;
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
  // The GS_GAMEPLAY screen: one game from its set-up to its end (qgame_flow.cpp).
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
  float skip_tut_fade = 0;
  float tutorial_start_timer = 0;
  int wrong_moves_count = 0, failed_moves_count = 0;
  int move_count_no_lower = 0;
  int return_column = -1, returning_frames = 0;
  bool return_active = false;
  bool start_new_session = true;
  bool watching_complete = false, watching_skipped = false;
  // The show request the two flags answer: its kind, how long a screen has
  // waited for its answer (unscaled seconds), and its number, shared with the
  // ad's callback so that the answer to a request given up, or one arriving
  // after the controller is gone, does nothing (qgame_ads.cpp).
  bool ad_wait_rewarded = false;
  float ad_wait_timer = 0;
  std::shared_ptr<uint32_t> ad_request = std::make_shared<uint32_t>(0);
  bool leave_game_return_to_game = false;
  float enjoy_the_game_popup_timer = 0;
  int enjoy_the_game_popup_count = 0;
  // The rows of the starting-difficulty screen.
  int advance_start_score[6] = {0, 1000, 1000, 2000, 2000, 6000};
  int advance_start_didovi[6] = {0, 600, 700, 1200, 1400, 4500};
  int advance_start_difficulty[6] = {0, 1, 1, 2, 2, 2};
  const char* advance_start_diff[6] = {"LOW", "MEDIUM", "MEDIUM", "HIGH", "HIGH", "MAX"};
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
  // A tutorial box for `time` s unless one is showing; true when it was created.
  bool CreateTutPopupMaybe(const std::string& t1, const std::string& t2, const std::string& t3, float time);
  void CreateTutPopup2(TutType kind);
  void CreateComboPopup(int rows, float y);

  // ==== Calls into modules that define them elsewhere ====
  // Palettes and background (draw), snapshots and scores (save), menus.
  // Each declaration moves to its owner's section when that module lands.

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
  // A darker copy: below 1, red, green and blue times `brightness`, truncated
  // (a negative factor gives 0); alpha kept. From 1 up the colour as it is.
  static Color32 AdjustBrightness(Color32 color, float brightness);
  // A random byte from min to max - 1 (min when max <= min), drawn from the
  // shared source.
  static uint8_t RandomByteRange(uint8_t min, uint8_t max);

  // ==== Pointer input and gameplay flow (qgame_input.cpp, qgame_flow.cpp) ====
  // Pointer. Touch 0 (the desktop's mouse arrives as touch 0 too); the mouse
  // fields stay for the editor path and are 0 here. `mouse_position` is the
  // pointer in game space, (0, 1000) while nothing touches.
  int touch_frames = 0;
  bool touch_up = false;
  engine::Vec2 raw_touch_pos{0, 0};
  int mouse_frames = 0;
  bool mouse_up = false;
  engine::RaycastHit raycast_hit{};
  int grid_mousex = 0, grid_mousey = 0;
  float mouse_first_posx = 0;
  int mouse_diff_posx = 0;
  int app_focus_counter = 0;
  int menu_selection = -1;
  engine::Vec2 screen_size{0, 0};
  // The ray is cast from this camera against this collider; the host links
  // its camera component and its own box collider at start-up (without a
  // camera the engine's main camera is used; without a collider nothing hits).
  engine::Camera* pointer_camera = nullptr;
  engine::BoxCollider* pointer_box = nullptr;

  void UpdateInput();
  void UpdateGridMousePos(bool first_press);
  void UpdateGridHighlight();
  bool MouseSelectUpdate();
  // The developer keys, each on the frame its key goes down (qgame_input.cpp):
  // C next built-in palette, G drop now, D clear the full rows, N new blocks,
  // F board step on or off, L difficulty 0 -> 1 -> 2 -> 0 (logged). Update
  // calls it last, only while debug_keys is set.
  void DebugKeysUpdate();
  bool InputPressed() const;
  bool InputPressing() const;
  bool InputReleased() const;
  void InitInput();
  void ResetInput();
  bool ShouldHighlight() const;
  static bool PressingShift();
  static bool PressingControl();
  static bool PressingAlt();
  static bool PressingEnter();
  static bool PressingSpace();
  static bool PressingEscape();
  static bool PressingNothing();
  static bool EscapeWentDown();

  // Gameplay flow. This game's score has entered the high scores and the
  // achievements (once per game, when it is over for good).
  bool game_over_score_entered = false;

  void GameplaySetUp();
  void GameplayPlayStep();
  void GameplayDrag();
  void GameplayRelease();
  void DropDidovi();
  void HUDUpdate();
  void HUDAction(int item);
  void HighlightHintBlock();
  void DoUndo();
  void UndoLastMove();
  void GameOverInit();
  void GameOverUpdate();
  void GameOverAction(int item);
  bool ContinueLeft() const;
  // The game-over menu offers "YES" (continue) only while this holds.
  bool ContinueOffered() const;
  void EnterFinalScore();
  void EnterScore(int score);  // high scores and achievements, with no questions
  // The host calls this before saving on quit: a game sitting at its
  // game-over menu enters its score then (the continue is withdrawn). A pause
  // keeps the continue; its save stores the open score (PendingScore).
  void EnterScoreBeforeLeaving();
  void ReturnToMenu();
  bool MoveableBlockInRightSpot() const;
  void ReturnDidovi();
  void ReturnBlockHack();
  void EndSlideBack(bool moved);
  void MakeGamePause();
  void UnlockSpeedMode();
  void MakeMove();
  GridSave& CurrentGameSave();

  // Snapshots in memory (grid_save_copy.cpp).
  void InitGridSaveData();
  void SaveGridSaveData(GridSave& gs);
  void CopyGridSaveData(const GridSave& src, GridSave& dest);
  void LoadGridSaveData(const GridSave& gs, bool undo);
  void RestoreGrid();

  // Ads (qgame_ads.cpp).
  void ShowAd(bool rewarded);
  void AdCompleteRewarded(bool success);
  void AdComplete();
  bool AreVideoAdsReady();
  void AdWaitUpdate();

  // The starting-difficulty screen's advance values.
  int advance_score = 0, advance_didovi = 0, advance_diff = 0;

  // ==== Hints, danger and tutorial (qgame_hints.cpp, qgame_tutorial.cpp) ====
  // The hint search, the danger warning and the tutorial boards are the
  // board's operations (Grid, core/grid.h); the search's marks are HINT_COL,
  // HINT_ROW and ORIG_COL.

  // ==== Board snapshots, save file and high scores (qgame_save.cpp, qgame_scores.cpp) ====
  // Everything kept between launches lives in the save store; LoadFromDevice
  // reads it once during construction, SaveToDevice writes it all and flushes.
  platform::SaveStore save_store;
  int save_failed_keys = 0;  // keys of the last load that kept their default
  bool progress_warning_shown = false;  // "PROGRESS NOT SAVED" was shown this run
  void WarnIfProgressNotSaved();  // qgame_save_warning.cpp
  // Bounds of the stored numbers, with headroom for the arithmetic that uses
  // them (a loaded value outside is refused and the default kept; the
  // counters saturate at their bound, see CountUp).
  static constexpr int COUNT_MAX = 1000000000;        // launches, games started, blocks cleared
  static constexpr int SMALL_COUNT_MAX = 1000000;     // board counters, streaks, hints and undos
  static constexpr int COUNTDOWN_LIMIT = 1000000;     // board countdowns, either sign
  static constexpr int SCORE_MAX = 2000000000;        // scores; additions to the score saturate here
  static constexpr int64_t ACHIEVE_MAX = 1000000000000000;  // achievement counters (they saturate at INT64_MAX)
  // `v` + 1, but never past COUNT_MAX.
  static int CountUp(int v) { return v < COUNT_MAX ? v + 1 : COUNT_MAX; }
  // The score of a game that ended with its continue still open when the app
  // was sent away: stored as "PGS" so that a launch after the app was killed
  // enters it; 0 for none.
  int PendingScore() const;
  int save_version = 0;
  bool speed_unlocked = false;
  bool randomize_tracks = false;
  bool low_power_mode = false;
  int mt_active = 0;  // chosen music track 0..2 (stored here; played by the music module)
  QScoreTable high_scores{};
  bool new_best_score = false;
  int last_played_doy = 0;

  void LoadFromDevice();
  void SaveToDevice(bool show);
  // The hidden reset: the file and every stored value go, and the game starts
  // over as on a first launch (the tutorial); later saves write again.
  void ResetProgress();
  // The stored value when the store has the key, else `def`; a value of
  // another type or damaged in the file is logged, counted and gives `def`.
  int LocalGetInt(std::string_view key, int def);
  bool LocalGetBool(std::string_view key, bool def);
  int64_t LocalGetLong(std::string_view key, int64_t def);
  void LocalSetInt(std::string_view key, int value);
  void LocalSetBool(std::string_view key, bool value);
  void LocalSetLong(std::string_view key, int64_t value);
  void LocalFlush();
  // The range a stored integer loads from; a save writes the value
  // saturated into the same range, so what is saved always loads again.
  struct SaveBound {
    int min, max;
  };
  // LocalGetInt, and a value outside the bound is logged, counted and gives `current`.
  int LoadSaveInt(std::string_view key, int current, SaveBound bound);
  // LocalSetInt of the value saturated into the bound.
  void SaveInt(std::string_view key, int value, SaveBound bound);
  // Every field the save file holds back to what a first launch finds
  // (before the file is read); the hidden reset starts from here.
  void ResetStoredFields();
  void NoteFailedSaveKey(std::string_view key, std::string_view why);
  // One snapshot's keys under prefix 'M' or 'S'.
  void LoadGridSaveFromDevice(GridSave& gs, char prefix);
  void SaveGridSaveToDevice(const GridSave& gs, char prefix);
  void ShowSavingNotice();

  void AddNewScore(int score, int alt_list = 0);
  void InsertScore(int index, int score);
  std::string GetScoreAwesomeness(int gain);
  bool HasPlayedToday();

  // ==== Drawing library (draw/qgame_draw_*.cpp) ====
  // -- quad batch (qgame_draw_layers.cpp; modifiers in qgame_draw_batch.cpp) --
  // Between StartDrawing and EndDrawing every primitive appends quads to the
  // open layer's master arrays: quad q fills slots 4q..4q+3 (lower left, upper
  // left, upper right, lower right); a game point (x, y) is stored as
  // (x, -y, z_offset); sizes are half sizes. A primitive that does not fit
  // the free quads is skipped whole; text drops single characters.
  EngineRenderLayer* url_base = nullptr;
  EngineRenderLayer* url_add = nullptr;
  EngineRenderLayer* url_base2 = nullptr;
  EngineRenderLayer* url_overlay = nullptr;
  EngineRenderLayer* url_drawing = nullptr;
  engine::Vec3* vertices = nullptr;  // borrowed from the open layer
  engine::Vec2* UVs = nullptr;
  engine::Color* colors = nullptr;
  int32_t numTotalQuads = 0;  // capacity of the open batch
  int32_t quadIndex = 0;      // quads written so far = index of the next quad
  float z_offset = 0;
  std::array<GameAtlas, NUM_ATLASES> atlas;  // sprite UV tables read by the primitives
  GameAtlas* cur_atlas = nullptr;
  std::array<FontInfo, NUM_FONTS> font;
  FontInfo* cur_font = nullptr;

  // DrawArc steps by ARC_SEGMENT (with the constants above); the full circles by these.
  static constexpr int ARC360_SEGMENTS = 32;
  static constexpr float DEGREES_ARC360 = 0.19634955f;
  static constexpr int ARC360_SEGMENTS2 = 64;
  static constexpr float DEGREES_ARC3602 = 0.09817477f;
  static constexpr int ARC90_SEGMENTS = 8;
  static constexpr float DEGREES_ARC90 = 0.19634955f;
  // Most quads one arc or ring may write; more means a broken angle range.
  static constexpr int ARC_MAX_STEPS = 256;
  static constexpr float STRING_OFFSETX = 0.135f;
  static constexpr float STRING_OFFSETY = 1.38f;

  // Start-up (qgame_draw_init.cpp).
  void InitAtlasUVs();
  void InitAtlas0(GameAtlas& a);
  void InitCharInfo1(FontInfo& font_info);
  void InitCharInfo2(FontInfo& font_info);
  int ConvertTexture0(std::string_view temp_name, int temp_idx);
  int NextTexture(int i);
  int NextTextureUI(int i);

  // Batch on a render layer (qgame_draw_layers.cpp).
  void InitDrawing(EngineRenderLayer* base, EngineRenderLayer* add, EngineRenderLayer* base2,
                   EngineRenderLayer* overlay);
  void StartDrawing(EngineRenderLayer* url);
  void EndDrawing();
  int FreeQuads() const { return numTotalQuads - quadIndex; }
  // Writes quad quadIndex from four game-space corners in slot order, four
  // texture coordinates and four colours, and advances quadIndex. The caller
  // has made the capacity test.
  void PutQuad(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, engine::Vec2 t0,
               engine::Vec2 t1, engine::Vec2 t2, engine::Vec2 t3, engine::Color c0, engine::Color c1,
               engine::Color c2, engine::Color c3) {
    const int v = 4 * quadIndex;
    const float z = z_offset;
    engine::Vec3* pv = vertices + v;
    engine::Color* pc = colors + v;
    engine::Vec2* pt = UVs + v;
    pv[0] = {p0.x, -p0.y, z};
    pv[1] = {p1.x, -p1.y, z};
    pv[2] = {p2.x, -p2.y, z};
    pv[3] = {p3.x, -p3.y, z};
    pc[0] = c0;
    pc[1] = c1;
    pc[2] = c2;
    pc[3] = c3;
    pt[0] = t0;
    pt[1] = t1;
    pt[2] = t2;
    pt[3] = t3;
    ++quadIndex;
  }
  void PutQuad(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, engine::Vec2 t0,
               engine::Vec2 t1, engine::Vec2 t2, engine::Vec2 t3, engine::Color c) {
    PutQuad(p0, p1, p2, p3, t0, t1, t2, t3, c, c, c, c);
  }
  // An axis-aligned quad from game x0..x1 and y0 (top)..y1 (bottom), with
  // u0..u1 left to right and v0 (top)..v1 (bottom).
  void PutRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, engine::Color c) {
    PutQuad({x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}, {u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}, c);
  }
  // The UV corners of sprite tex_index of cur_atlas; false (draw nothing)
  // when there is no atlas or no such sprite.
  bool SpriteUV(int tex_index, engine::Vec2& lt, engine::Vec2& rb) const {
    if (cur_atlas == nullptr || !cur_atlas->Has(tex_index)) return false;
    lt = cur_atlas->left_top[tex_index];
    rb = cur_atlas->right_bottom[tex_index];
    return true;
  }

  // Previous-quad modifiers: change quads old_index..quadIndex-1 of the open batch.
  void PreviousQuadsAlpha(int old_index, float alpha);
  void PreviousQuadsColor(int old_index, const engine::Color& c);
  void PreviousQuadsOffset(int old_index, engine::Vec2 offset);
  void PreviousQuadsScale(int old_index, engine::Vec2 position, float scale);
  void PreviousQuadsScale(int old_index, engine::Vec2 position, float sx, float sy);
  void PreviousQuadsRotate(int old_index, engine::Vec2 position, float rotation);
  void PreviousQuadsModify(int old_index, engine::Vec2 position, float rotation, float scale, float alpha);

  // -- single quads, bars, frames (qgame_draw_quads.cpp) --
  void DrawQuadUI(engine::Vec2 position, float w, float h, const engine::Color& c, float a, int tex_index);
  void DrawQuad(engine::Vec2 position, engine::Vec2 scale, const engine::Color& c, int tex_index);
  void DrawQuadFlip(engine::Vec2 position, engine::Vec2 scale, const engine::Color& c, int tex_index, bool flip);
  void DrawSprite(engine::Vec2 position, engine::Vec2 scale, const engine::Color& c, int tex_index);
  void DrawSpriteUI(engine::Vec2 position, float w, float h, const engine::Color& c, float a, int tex_index);
  void DrawSpriteUIFlip(engine::Vec2 position, float w, float h, const engine::Color& c, float a, int tex_index);
  void DrawTileFull(engine::Vec2 position, float w, float h, const engine::Color& c, float a);
  void DrawQuadUIInner(engine::Vec2 position, float w, float h, const engine::Color& c, float a, int tex_index,
                       float inner);
  void DrawQuadPartialY(engine::Vec2 position, engine::Vec2 scale, const engine::Color& c, float partial,
                        int tex_index, bool flip);
  void DrawQuadPartialX(engine::Vec2 position, float w, float h, const engine::Color& c, float a, float left,
                        float right, int tex_index);

  void DrawQuadRotated(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                       int tex_index, bool flip);
  void DrawQuadUIRotated(engine::Vec2 position, float w, float h, float rotation, const engine::Color& c, float a,
                         int tex_index);
  void DrawQuadUIRotatedFlip(engine::Vec2 position, float w, float h, float rotation, const engine::Color& c,
                             float a, int tex_index);
  void DrawQuadUIRotatedMaybeFlip(engine::Vec2 position, float w, float h, float rotation, const engine::Color& c,
                                  float a, int tex_index, bool flip);
  void DrawQuadUIRotatedInner(engine::Vec2 position, float w, float h, float rotation, const engine::Color& c,
                              float a, int tex_index, float inner);
  void DrawSpriteRotated(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                         int tex_index);
  void DrawSpriteRotated(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                         int tex_index, bool flip);
  void DrawSpriteUIRotated(engine::Vec2 position, float w, float h, float rotation, const engine::Color& c,
                           float a, int tex_index);
  void DrawQuadXS(engine::Vec2 position, float sz, float rotation, const engine::Color& c, float a, int tex_index);
  void DrawQuadRotatedOffset(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                             int tex_index);
  void DrawSpriteRotatedOffset(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                               int tex_index, bool flip);
  void DrawSpriteRotatedOffset2(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                                int tex_index, bool flip);
  void DrawQuadRotatedFaded(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                            int tex_index, int dir);
  void DrawQuadRotatedFadedLR(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                              int tex_index, bool fade_left);
  void DrawQuadPartialRotated(engine::Vec2 position, engine::Vec2 scale, float rotation, const engine::Color& c,
                              float partial, int tex_index, bool flip);

  void DrawQuadBarHorizontal(engine::Vec2 position, float w, float h, float middle, const engine::Color& c,
                             int tex_index);
  void DrawQuadBarVertical(engine::Vec2 position, float w, float h, float height, const engine::Color& c,
                           int tex_index);
  void DrawBarVertical(engine::Vec2 position, engine::Vec2 scale, float height, const engine::Color& c,
                       int tex_index);
  void DrawSpriteBarHorizontal(engine::Vec2 position, float w, float h, float middle, const engine::Color& c,
                               int tex_index);
  void DrawFrameEmptyCenter(engine::Vec2 position, float w, float h, float middle_w, float middle_h,
                            const engine::Color& c, int tex_index);
  void DrawFrameFullCenter(engine::Vec2 position, float w, float h, float middle_w, float middle_h,
                           const engine::Color& c, int tex_index);

  // Debug graph: one thin bar per dbg_graph entry along the bottom of the screen.
  float dbg_graph[DBG_MAX] = {};
  void DrawDebug();

  // -- arcs, rings, line strips (qgame_draw_arcs.cpp) --
  // Angles in radians, 0 up, clockwise on screen. Arcs refuse a non-finite
  // angle range and any that would take more than ARC_MAX_STEPS quads.
  void DrawArc(engine::Vec2 position, float radius, float a1, float a2, float thickness, const engine::Color& c,
               int tex_index);
  // Quads DrawArc(a1, a2) writes, counted with its own accumulation; -1 when it refuses the range.
  static int ArcSteps(float a1, float a2);
  void DrawArc360Inverted(engine::Vec2 position, float radius, float thickness, const engine::Color& c,
                          int tex_index);
  void DrawArc360Inverted2(engine::Vec2 position, float radius, float thickness, const engine::Color& c,
                           int tex_index);
  void DrawArc360Segments(engine::Vec2 position, float radius, float thickness, float rot_offset,
                          const engine::Color& c, int tex_index);
  void DrawArc90(engine::Vec2 position, float radius, float a1, float thickness, const engine::Color& c,
                 int tex_index);
  void DrawRingVariable(engine::Vec2 position, float rotation, float radius, float thickness, int segments,
                        const engine::Color& c1, const engine::Color& c2, int tex_index);
  void DrawRingArc(engine::Vec2 position, float rotation, float radius, float thickness, float pinch, int segments,
                   const engine::Color& c1, const engine::Color& c2, int tex_index);
  // Strips read count + 1 entries of position and corner; shorter spans draw nothing.
  void DrawLineStripInnerCustom(int count, engine::Vec2 offset, std::span<const engine::Vec2> position,
                                std::span<const engine::Vec2> corner, float scl1, float scl2,
                                const engine::Color& c, int tex_index);
  void DrawLineStripInner(int count, engine::Vec2 offset, std::span<const engine::Vec2> position,
                          std::span<const engine::Vec2> corner, const engine::Color& c, int tex_index);
  void DrawLineStrip(int count, std::span<const engine::Vec2> position, std::span<const engine::Vec2> corner,
                     const engine::Color& c, int tex_index);
  void DrawQuadLine(engine::Vec2 position, engine::Vec2 position2, float thickness, const engine::Color& c,
                    int tex_index);
  void DrawQuad4Outline(std::span<const engine::Vec2> position, const engine::Color& c, float thickness,
                        int tex_index);
  void DrawBoxOutline(engine::Vec2 corner1, engine::Vec2 corner2, const engine::Color& c, float thickness,
                      int tex_index);
  void DrawTri3Outline(std::span<const engine::Vec2> position, const engine::Color& c, float thickness,
                       int tex_index);
  void DrawPolyOutline(std::span<const engine::Vec2> position, const engine::Color& c, float thickness,
                       int tex_index);
  void DrawPolyOutlineLoop(std::span<const engine::Vec2> position, const engine::Color& c, float thickness,
                           int tex_index);
  void DrawPolyOutlinePairs(std::span<const engine::Vec2> position, const engine::Color& c, float thickness,
                            int tex_index);

  // -- text (qgame_draw_text.cpp) --
  // One line in cur_font at `scale` game units per text unit, colour c with
  // its alpha. Codes are read unsigned; a code without a glyph record (below
  // 32, from 127, any byte of a UTF-8 sequence, 256 and up) draws nothing and
  // does not move the pen.
  void DrawStringAlignLeft(std::string_view s, engine::Vec2 position, float scale, const engine::Color& c);
  void DrawStringAlignRight(std::string_view s, engine::Vec2 position, float scale, const engine::Color& c);
  void DrawStringAlignCenter(std::string_view s, engine::Vec2 position, float scale, const engine::Color& c);
  void DrawStringAlignLeft(std::u16string_view s, engine::Vec2 position, float scale, const engine::Color& c);
  void DrawStringAlignRight(std::u16string_view s, engine::Vec2 position, float scale, const engine::Color& c);
  void DrawStringAlignCenter(std::u16string_view s, engine::Vec2 position, float scale, const engine::Color& c);
  // How far the pen moves over s in cur_font at `scale`: the line's width as
  // the calls above lay it out (0 without a font).
  float StringAdvance(std::string_view s, float scale) const;

  // ==== Colour palettes and background effects (draw/qgame_palette.cpp, draw/qgame_background.cpp) ====
  // -- colour palettes (qgame_palette.cpp) --
  // Every colour of the board, the effects and the interface is a C_ field.
  // The fixed ones (C_red, C_gray1.., C_white) are set by the constructor; the
  // rest derive from a palette's two base colours a and b (hue, saturation,
  // brightness) in UpdateColors. A palette change (cp_active, cp_prev,
  // cp_anim) blends from the old palette to the new one over five seconds.

  // Derived by UpdateColors (with C_a6, C_a7, C_b6, C_b7: multiples of
  // shade 5 with alpha 1.12 and 1.25).
  engine::Color C_a0, C_a1, C_a2, C_a3, C_a4, C_a5;
  engine::Color C_b0, C_b1, C_b2, C_b3, C_b4, C_b5;
  engine::Color C_bg;
  engine::Color C_c1, C_c2, C_c3, C_c4, C_c5;
  engine::Color C_hi1, C_hi2, C_hi3, C_hi4, C_hi5;
  engine::Color C_ha1, C_ha2, C_ha3, C_ha4, C_ha5;
  engine::Color C_tut1, C_tut2, C_tut3;
  engine::Color C_danger1, C_danger2;
  float hue_a = 0, sat_a = 0, bri_a = 0;  // current base colours
  float hue_b = 0, sat_b = 0, bri_b = 0;
  float hue_c = 0.54f, sat_c = 0.71f, bri_c = 0.96f;
  float hue_hi = 0.54f, sat_hi = 0.71f, bri_hi = 0.96f;
  float hue_ha = 0.0f, sat_ha = 0.6f, bri_ha = 0.99f;
  bool randomize_colors = true;  // stored; the random change does not read it
  static constexpr int NUM_PALETTES = 7;

  void SetCPValues(int cp);
  void UpdateColors();
  void UpdateColorAnim(float amt);
  void GetColors(int cp, engine::Color& c1, engine::Color& c2);
  void RandomizeColors(int starting);
  void SetColorInstant(int cp);
  void StartColorAnim(int next_cp);
  static const char* GetColorName(int idx);

  // -- background effects (qgame_background.cpp) --
  // Small animated values around the board: row stripe flashes, the idle
  // wave up the board, the danger fade, the score flash and a slow pulse.
  // row_flash, combo_flash, danger_fade and score_flash live with the game
  // progress above; slow motion is slowmo_timer.
  float wfx_cycle = 0;       // idle wave position, 0..25
  float wfx_str = 0;         // idle wave strength, 0..1
  static constexpr float WFX_RANGE = 5;  // half width of the wave in rows
  float pulse2 = 0;          // radians, 0..2pi
  float pulse_out2 = 0;      // 0..1
  float bg_flash = 0;

  void AddRowFlash(int r, float amt);
  void UpdateRowFlash();
  void GridWaveEffect();
  void BackgroundUpdate();
  void MainBGUpdate();
  void AddSlowMoTime(float amt);
  void AddComboFlash(int combo);
  void AddBGFlash(float flash);
  // Half size of a backdrop or veil centred on the screen that covers the
  // whole window (with its soft edge outside it): at least min_w x min_h,
  // more where the camera shows more, as a landscape window does.
  engine::Vec2 BackdropHalfSize(float min_w, float min_h) const;

  // ==== Scene drawing (draw/qgame_draw_scene.cpp) ====
  // Fades and timers the drawing steps itself (ui_bg and ui_bg_dark, with the
  // screen state above, are requests that hold for one frame).
  float ui_bg_fade = 1, ui_bg_dark_fade = 0;
  bool hide_ui = false;                   // skips the UI elements; nothing sets it
  float gif_fade = 0, gif_x_pos = 0;      // replay preview, set by the share screen
  // The frames of the replay clip the host keeps, for the preview: frame i
  // of the clip as a texture (the host's, none until it keeps a clip).
  struct GifPreviewFrames {
    virtual ~GifPreviewFrames() = default;
    virtual int Count() const = 0;
    virtual engine::Texture* Frame(int i) = 0;
  };
  GifPreviewFrames* gif_preview = nullptr;
  int gif_frame = 0;                      // preview frame shown
  float gif_frame_timer = 0;              // time since the preview's last frame step
  float spd_fade = 0, prev_td = 0;        // speed-mode timer bars and their smoothed fill
  float outline_fade = 0;                 // brightness of the board frame
  float pause_speed_fade = 1;             // fade of the whole block pass
  float tutorial_arrow_fade = 0;          // fade of the tutorial hand and arrows

  // Outline polylines around a block's cells, relative to the anchor cell's
  // centre; each corner table gives the inward offset at the vertex of the
  // same index. All rectangles share block_corner1x1.
  static constexpr float BSZ = 33.81f;        // half the drawn cell
  static constexpr float BSZ3 = 102.81f;      // BSZ + one cell
  static constexpr float CZ = 13.8f;          // inset step
  static const engine::Vec2 block_verts1x1[5], block_corner1x1[5], block_verts2x2[5], block_verts2x1[5],
      block_verts3x1[5], block_verts1x2[5], block_verts1x3[5];
  static const engine::Vec2 block_vertsL1[7], block_cornerL1[7], block_vertsL2[7], block_cornerL2[7],
      block_vertsL3[7], block_cornerL3[7], block_vertsL4[7], block_cornerL4[7];
  struct OutlineTable {
    const engine::Vec2* verts;
    const engine::Vec2* corners;
    int count;  // points, the closing one included; 0 for no shape
  };
  static OutlineTable GetOutlineTable(ShapeType st);

  // The frame: BASE, ADD, BASE2 and OVERLAY batches.
  void Draw();
  void DrawGrid(float fade);
  void DrawGifPreview();
  void DrawParticlesBack();
  void DrawParticlesFront();
  void DrawParticlesAdd();
  void DrawParticles(const ParticleManager& pm);
  void DrawRings(const RingManager& rm);
  void DrawDidovi();
  void DrawSoloBlockHighlight(const Block& b);
  void DrawSoloBlock(Block& b);
  void DrawCellDecoration(const Block& b, engine::Vec2 cc, engine::Color s0, engine::Color s2, engine::Color s3,
                          engine::Color s4);
  void DrawDidoviAdd();
  void DrawSoloBlockAdd(const Block& b);
  // Vertical offset of a falling block in this frame.
  float BlockDropOffset(const Block& b) const;
  void DrawTutorialMarks();
  // The animated tutorial hand; dir 0 taps in place (the HUD's hand).
  void DrawTutorialHand(engine::Vec2 pos, float alpha, bool part2, int dir);
  // A band along shape type st's outline around the anchor at offset (game
  // space), between scl1 and scl2 times the inward offsets; c keeps its alpha.
  void DrawBlockOutlineCustom(engine::Vec2 offset, float scl1, float scl2, ShapeType st, engine::Color c, int tex);
  void DrawBlockOutline(engine::Vec2 offset, const Block& b, engine::Color c, int tex);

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
  // Every screen outside play is a GameState with an update here; the update
  // of the current screen runs once per frame from Update (MenuScreenUpdate).
  // Common frame: the selection step, menu_timer += frame time, a step on
  // menu_state (0 builds the screen's element once menu_timer passes 0, 1
  // takes input: Escape acts as id 9, otherwise a release acts on
  // menu_selection; 2 and 3 leave), then MenuUpdate (background, interface
  // pool, camera shake, background timers). A screen change writes
  // next_game_state with menu_state 0 and a menu_timer start value (0 builds
  // at once, -0.5 half a second later while the old screen fades out).
  bool showed_enjoy_game_this_time = false;
  bool opened_newsletter = false;
  int menu_ui = -1;  // FlashMenu's element; nothing sets it

  // The common frame around the current screen's step (the XUpdate below);
  // false when game_state has no menu update.
  bool MenuScreenUpdate();
  void MenuUpdate();
  void MainMenuUpdate();
  void OptionsUpdate();
  void ShareUpdate();
  void LeaderboardUpdate();
  void EnjoyUpdate();
  void LeaveGameUpdate();
  void ScoreAdvanceUpdate();
  void MoreInfoUpdate();
  void CustomUpdate();
  void ShowEnjoyTheGame();
  bool InputPressComplete(int back_id);
  void FlashMenu();
  // The screen acts this frame: Escape (menu_selection becomes back_id) or a release.
  bool MenuActs(int back_id);

  // The host's replay recorder as the menus see it; without a host (tests)
  // nothing has been recorded and no export runs.
  bool ReplayCanShare();
  void ReplayExport();
  void ReplayClearProgress();
  int ReplayProgress();  // export progress in percent
  bool ReplayExportComplete();


  // ==== Music and interface sounds (qgame_audio.cpp) ====
  // (option_volume_sfx, option_volume_music and random_prev_track1/2 are
  // declared with the controller's start-up fields, mt_active and
  // randomize_tracks with the stored options.)
  int music_track_playing = -1;  // the track the controller considers current
  int music_track_next = -1;     // the track to switch to once the fade is out; -1 none
  float music_fade = 1;          // fade factor 0..1
  float music_fade_speed = 2;    // fade-out speed per second
  float music_volume = 1;        // second volume factor, rises back toward 1
  int last_sample_pos = -1;      // near the end of the current track (set by the audio layer)
  void ResetSound();
  void PlayMusicTrack(int track, bool instant);
  void PlayGameplayMusicTrack();
  void UpdateMusicTrack(bool force_random);
  void MusicFadeOut(float speed);
  void AdjustBGMusic();
  static const char* GetTrackName(int idx);
  void AudioPlayCycle(bool on);
  void AudioPlaySelect();
  void AudioPlayBack();

  // ==== Service glue (qgame_services.cpp) ====
  // Analytics events of the game (AnalyticsEvent0 sits with the board's
  // effect requests), the replay recorder's start and stop, the shared
  // replay's caption, the store and web links, and the games-service hooks.
  enum class GamePlatform { NONE = 0, IOS = 1, GOOGLE = 2, AMAZON = 3, NUM_GAME_PLATFORMS = 4 };
  // Addresses the links open: settings (component "QGame" of the settings
  // file, read before the game is made); a link whose address is empty opens
  // nothing.
  static inline std::string STORE_PAGE_URL;
  static inline std::string IOS_STORE_PAGE_URL;
  static inline std::string IOS_DEVELOPER_URL;
  static inline std::string GOOGLE_DEVELOPER_URL;
  static inline std::string DEVELOPER_SITE_URL;
  static inline std::string NEWSLETTER_URL;
  std::string share_platform_string =
      "#Vantrel2 from @quorvane is available now on Android: " + STORE_PAGE_URL;
  GamePlatform platform = GamePlatform::NONE;
  bool game_services_active = false;
  bool sign_in_tried = false;
  bool gif_export_started = false;  // the share screen started an export of the kept clip
  engine::Texture* ss_tex = nullptr;  // the last captured screenshot (the host's texture)
  int game_gems = 0, game_skips = 0;
  float gem_flash = 0, skip_flash = 0;

  void AnalyticsEvent1(const std::string& name, const std::string& key, int value);
  void AnalyticsEvent2(const std::string& name, const std::string& key1, int value1, const std::string& key2,
                       int value2);
  // "Score", "Difficulty", "Didovi", "Time", "Sessions".
  void AnalyticsEventStandard(const std::string& name);
  void AnalyticsEventMulti(const std::string& name, const std::vector<std::pair<std::string, std::string>>& map);
  // "Score", "Difficulty", "Didovi", "Hints", "Undos", "Time", "Sessions".
  void AnalyticsEventGameState(const std::string& name);
  void StartReplayRecording();            // the host's recorder records the move
  void StopReplayRecording(float delay);  // and stops `delay` seconds later
  std::string GenerateGIFCaption();
  // Screenshot share (qgame_share.cpp): the host captures the box (centre x,
  // y, half sizes w, h) at the end of the frame into ss_tex; the share hands
  // it on with a message. The replay's shares: the caption with the text and
  // the hosted address, or the exported file with the caption.
  void ScreenshotForSharing(float x, float y, float w, float h);
  void ShareScreenshotAndMessage(const std::string& message, const std::string& subject);
  void ShareReplayText();
  void ShareReplayFile();
  void RateTheGame();
  void OpenDeveloperList();
  void OpenNewsletter();
  void InitPlatform();
  void InitGameServices();
  void DelayedGoogleSignIn();
  void GSAuthenticate(bool success);
  bool GameServicesActive() const { return game_services_active; }
  void SendGSAchievement(const std::string& id);
  void SendGSLeaderboards();
  void ShowGSLeaderboard();
  void ForcePreviousAchievements();
  void AddGems(int n);
  void UseGems(int n);
  int WatchSkipCount() const;
  void AddSkips();



};

}  // namespace didovi
