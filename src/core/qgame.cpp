// qgame.cpp - building the controller, and its frame update.
#include "core/qgame.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "host/engine_audio_layer.h"
#include "host/engine_camera.h"
#include "host/push_notifications.h"
#include "services/ads/ad_manager.h"

namespace didovi {

// ==== Statics ====

float QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
float QGame::FRAMETIME_RATIO = 1;
engine::Vec2 QGame::SCREEN_CENTER{0, 0};
float QGame::UI_TOP = 0, QGame::UI_BOTTOM = 0, QGame::UI_LEFT = 0, QGame::UI_RIGHT = 0;
float QGame::UI_TOUCH_BUFFER = 10;
float QGame::UI_SELECT_BUFFER = 10;
const char* const QGame::GAME_NAME = "DIDOVI";
int QGame::HINT_ROW = 0, QGame::HINT_COL = -1, QGame::ORIG_COL = -1;
float QGame::HUE_A = 0.5f, QGame::SAT_A = 0.7f, QGame::BRI_A = 1, QGame::HUE_B = 0, QGame::SAT_B = 0.7f,
      QGame::BRI_B = 1;
bool QGame::CAN_MOVE_TOP = false;

void QGame::ResetStatics() {
  FRAMETIME_ACTUAL = 1.0f / 60.0f;
  FRAMETIME_RATIO = 1;
  SCREEN_CENTER = {0, 0};
  UI_TOP = UI_BOTTOM = UI_LEFT = UI_RIGHT = 0;
  UI_TOUCH_BUFFER = 10;
  UI_SELECT_BUFFER = 10;
  for (std::string* url : {&STORE_PAGE_URL, &IOS_STORE_PAGE_URL, &IOS_DEVELOPER_URL, &GOOGLE_DEVELOPER_URL,
                           &DEVELOPER_SITE_URL, &NEWSLETTER_URL})
    url->clear();
  HINT_ROW = 0;
  HINT_COL = ORIG_COL = -1;
  HUE_A = 0.5f, SAT_A = 0.7f, BRI_A = 1, HUE_B = 0, SAT_B = 0.7f, BRI_B = 1;
  CAN_MOVE_TOP = false;
  Grid::ALLOW_EFFECTS = true;
  ResetTuningValues();
}

// ==== Construction ====

QGame::QGame(EngineManager* host, EngineAudioLayer* audio_layer) {
  // 1. Field values; the fixed colours (from hue, saturation and brightness).
  C_red = {1, 0, 0, 1};             // (0, 1, 1)
  C_green = {0.02f, 1, 0, 1};       // (0.33, 1, 1)
  C_blue = {0, 0.04f, 1, 1};        // (0.66, 1, 1)
  C_black = {0.15f, 0.15f, 0.15f, 1};
  const float grays[9] = {0.25f, 0.35f, 0.44f, 0.52f, 0.6f, 0.68f, 0.77f, 0.86f, 0.95f};
  engine::Color* gray_fields[9] = {&C_gray1, &C_gray2, &C_gray3, &C_gray4, &C_gray5,
                                   &C_gray6, &C_gray7, &C_gray8, &C_gray9};
  for (int i = 0; i < 9; i++) *gray_fields[i] = {grays[i], grays[i], grays[i], 1};
  C_white = {1, 1, 1, 1};

  // 2. Host links and interface sizes.
  game_manager = host;
  InitUISizes();
  audio = audio_layer;
  if (audio) audio->game = this;

  // 3. Effect pools, camera shake, board, effects, interface pool.
  pm_back = std::make_unique<ParticleManager>(this, 500);
  pm_front = std::make_unique<ParticleManager>(this, 3000);
  pm_add = std::make_unique<ParticleManager>(this, 3000);
  camera = std::make_unique<QCamera>(this);
  grid = std::make_unique<Grid>(this);
  for (MSParticle& m : msp) m = MSParticle();
  ui_front = std::make_unique<UIManager>(this);
  ui_front->Initialize(0);

  // 4-5.
  InitializeGlobals();
  paused = false;
}

QGame::~QGame() = default;

void QGame::InitUISizes() {
  TOP_OFFSET = std::min(600.0f, EngineCamera::HEIGHT);
  SIDE_OFFSET = EngineCamera::WIDTH;
  UI_TOP = SCREEN_CENTER.y - TOP_OFFSET;
  UI_BOTTOM = SCREEN_CENTER.y + TOP_OFFSET;
  UI_LEFT = SCREEN_CENTER.x - SIDE_OFFSET;
  UI_RIGHT = SCREEN_CENTER.x + SIDE_OFFSET;
}

void QGame::InitializeGlobals() {
  achievements = Achievements(this);
  option_volume_sfx = 4;
  option_volume_music = 0;
  random_prev_track1 = engine::Random::Range(0, 3);
  random_prev_track2 = engine::Random::Range(0, 3);
  random_prev_color1 = engine::Random::Range(0, 6);
  random_prev_color2 = engine::Random::Range(0, 6);
  high_scores = QScoreTable{};
  // The save file: the store reads it, the snapshots start invalid, then
  // every stored key goes into the fields.
  save_store.Read();
  InitGridSaveData();
  LoadFromDevice();
  GetServerValues();
  UpdateColors();
  engine::Time::targetFrameRate = 60;
  ResetSound();
  game_sessions = CountUp(game_sessions);
  ForcePreviousAchievements();
}

void QGame::Initialize() {
  game_state = next_game_state = GameState::GS_INIT;
  menu_state = 0;
  menu_timer = 0;
}

// ==== Frame update ====

void QGame::Update() {
  // 1. The screen chosen last frame becomes current.
  game_state = next_game_state;
  WarnIfProgressNotSaved();

  // 2. Frame time, capped.
  FRAMETIME_ACTUAL = std::min(FRAMETIME_MINIMUM, engine::Time::deltaTime());
  FRAMETIME_RATIO = FRAMETIME_ACTUAL / FRAMETIME_IDEAL;
  slow_frametime = FRAMETIME_ACTUAL > FRAMETIME_TOO_SLOW;

  // 3. Slow motion scales the frame time, not the ratio.
  slowmo_timer -= FRAMETIME_ACTUAL;
  if (slowmo_timer > 0 && game_state == GameState::GS_GAMEPLAY && !paused) {
    slowdown_amount = slowdown_goal;
    FRAMETIME_ACTUAL *= slowdown_amount;
  } else {
    slowdown_amount = std::min(1.0f, slowdown_amount + 0.01f);
    if (slowdown_amount < 1) FRAMETIME_ACTUAL *= slowdown_amount;
  }

  // 4. Music filter.
  if (game_over_filter_on) game_over_filter = std::min(1.0f, game_over_filter + FRAMETIME_ACTUAL);
  else game_over_filter = std::max(0.0f, game_over_filter - 2 * FRAMETIME_ACTUAL);
  if (audio) audio->AdjustMusicFilter(game_over_filter);

  // 5. Pointer input.
  UpdateInput();
  // 6. The music track.
  UpdateMusicTrack(false);
  // 7.
  if (audio) audio->UpdateAudio();

  // 8. The current screen.
  switch (game_state) {
    case GameState::GS_INIT: InitStep(); break;
    case GameState::GS_GAMEPLAY: GameplayUpdate(); break;
    case GameState::GS_MAIN_MENU:
      main_bg_fade = std::min(1.0f, main_bg_fade + 0.5f * FRAMETIME_ACTUAL);
      MenuScreenUpdate();
      break;
    default: MenuScreenUpdate(); break;  // every other screen's menu update (GS_NOTIFY has none)
  }

  // 9. The coming draw's hit tests report the item under the pointer anew.
  mouse_menu_selection = -1;

  // 10. Palette blend, easing out: most of the change happens early.
  if (cp_anim > 0) {
    cp_anim = std::max(0.0f, cp_anim - 0.2f * FRAMETIME_ACTUAL);
    UpdateColorAnim(cp_anim * cp_anim * cp_anim);
  }

  // 11. The banner follows the HUD.
  const bool exists = ui_front->TypeExists(UIElementType::HUD);
  Corvix::Ads::AdManager* ads = Corvix::Ads::AdManager::Instance();
  if (exists != showing_banner_ads && ads != nullptr) {
    if (exists) ads->ShowBanner();
    else ads->HideBanner();
  }
  showing_banner_ads = exists;

  // 12. The developer keys, when the program was started with them.
  if (debug_keys) DebugKeysUpdate();
}

void QGame::InitStep() {
  menu_timer += FRAMETIME_ACTUAL;
  main_bg_fade = std::min(1.0f, main_bg_fade + FRAMETIME_ACTUAL);
  ui_bg = true;
  if (menu_timer <= 0.25f) return;
  cp_active = 0;
  SetCPValues(0);
  UpdateColors();
  if (tutorial_state != TutorialState::START) {
    menu_timer = 0.5f;
    next_game_state = GameState::GS_MAIN_MENU;
    menu_state = 0;
  } else {
    menu_timer = 0.5f;
    next_game_state = GameState::GS_GAMEPLAY;
    menu_state = 0;
    gameplay_state = GameplayState::INIT;
    gameplay_timer = -0.5f;
    speed_mode = false;
    // The push client is asked for once more (it starts once), and the day
    // of play is recorded.
    if (PushNotifications* push = PushNotifications::Instance()) push->Initialize();
    HasPlayedToday();
  }
}

}  // namespace didovi
