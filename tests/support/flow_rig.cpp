// flow_rig.cpp - see flow_rig.h.
#include "support/flow_rig.h"

#include <cstdlib>
#include <string>

#include "engine/files.h"
#include "engine/input.h"
#include "host/engine_camera.h"
#include "support/core_fixture.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace didovi::test {

namespace {
// Drives a complete game by writing touches and keys into the engine's input state and running
// frames on a fixed clock. The constructor sets up screen, time, camera and collider before it
// builds the game, which gets raw pointers to the scene's camera and box. Gestures set the input
// and then call Frame; the longer waits go through RunUntil, which polls the game's phase and
// board state after each frame.
constexpr int kWidth = 1080, kHeight = 1920;
constexpr float kHalfHeight = 690.2f;  // the camera's half height in game units on this screen
constexpr float kCameraOffset = 50.0f;

void SetTouch(bool down, engine::Vec2 pixel) {
  engine::InputState& s = engine::Input::state();
  if (!down) {
    s.touch_count = 0;
    return;
  }
  // A touch that follows an empty snapshot begins; later calls move the same finger. Lifting just
  // zeroes the count, so the next touch begins again.
  const bool began = s.touch_count == 0;
  s.touch_count = 1;
  s.touches[0].id = 0;
  s.touches[0].position = pixel;
  s.touches[0].phase = began ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
}
}  // namespace

FlowRig::FlowRig() {
  engine::Scene::Clear();
  engine::Input::state() = engine::InputState{};
  engine::Screen::Set(kWidth, kHeight);
  engine::Time::SetFixedDelta(1.0f / 60.0f);
  engine::Time::Start();
  ResetAllStatics();
  EngineCamera::HEIGHT = kHalfHeight;
  EngineCamera::WIDTH = kHalfHeight * static_cast<float>(kWidth) / static_cast<float>(kHeight);
  // The controller reads the save file while it is built: every rig starts
  // without one, in a data folder of this process, never the user's.
  static const std::string data_dir = [] {
    char tmpl[] = "/tmp/didovi_flow_data_XXXXXX";
    return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  engine::Files::SetPersistentDataPath(data_dir);
  engine::Files::Delete(engine::Files::Join(data_dir, "GameSaveData.txt"));

  camera_object = engine::Scene::CreateObject("Main Camera");
  camera = camera_object->AddComponent<engine::Camera>();
  camera->orthographicSize = kHalfHeight;
  camera->aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
  camera_object->position = engine::Vec3(0, kCameraOffset, -250);
  host_object = engine::Scene::CreateObject("EngineManager");
  box = host_object->AddComponent<engine::BoxCollider>();
  box->size = engine::Vec3(10000, 10000, 10);

  game = std::make_unique<QGame>(nullptr, nullptr);
  game->pointer_camera = camera;
  game->pointer_box = box;
  game->Initialize();
}

FlowRig::~FlowRig() {
  // The game goes first because it holds raw pointers to the camera and box, which belong to the
  // scene cleared below.
  game.reset();
  engine::Input::state() = engine::InputState{};
  engine::Scene::Clear();
  engine::Time::SetFixedDelta(0);
  ResetAllStatics();
}

void FlowRig::Frame() {
  engine::Time::BeginFrame();
  game->Update();
  engine::Input::BeginFrame();  // the went-down flags last one frame
}

bool FlowRig::RunUntil(const std::function<bool()>& done, int max_frames) {
  // `done` is not asked before the first frame, so one frame runs even when it already holds.
  for (int i = 0; i < max_frames; i++) {
    Frame();
    if (done()) return true;
  }
  return false;
}

engine::Vec2 FlowRig::PixelOf(engine::Vec2 p) const {
  // Game y grows downwards and world y upwards, so y is negated. Cell (3,0) has its centre at
  // (-34.5, 483), world y -483; with the camera at 50 and 1920 pixels over 1380.4 units that is
  // about pixel (492, 219).
  return camera->WorldToScreenPoint(engine::Vec3(p.x, -p.y, 0));
}

void FlowRig::TouchAt(engine::Vec2 game_point) { SetTouch(true, PixelOf(game_point)); }
void FlowRig::Lift() { SetTouch(false, {}); }

void FlowRig::KeyEscape() {
  engine::Input::state().pressed[static_cast<int>(engine::Key::Escape)] = true;
}

void FlowRig::Drag(int col, int row, int cols) {
  const engine::Vec2 start = CellCentre(col, row);
  TouchAt(start);
  Frame();  // first frame of the touch
  Frame();  // the press: the block is taken
  // The sign is split off so the loop counts up either way: cols = -2 gives dir -1 and touches 69,
  // then 138 units left of the start. With 0 the finger lifts where it landed.
  const int dir = cols > 0 ? 1 : -1;
  for (int i = 1; i <= cols * dir; i++) {
    TouchAt({start.x + static_cast<float>(i * dir) * 69.0f, start.y});
    Frame();
  }
  Lift();
  Frame();  // the release
}

void FlowRig::Press(int item) {
  TouchAt({0, -900});  // above the board: no block is under the finger
  Frame();
  // Written between the two frames so that the release frame is the one that finds it.
  game->mouse_menu_selection = item;  // what the HUD's hit test reports
  Lift();
  Frame();
}

void FlowRig::StartGame(TutorialState tutorial) {
  game->tutorial_state = tutorial;
  game->next_game_state = GameState::GS_GAMEPLAY;
  game->gameplay_state = GameplayState::INIT;
  game->gameplay_timer = -0.5f;
  game->menu_state = 0;
  game->menu_timer = 0;
  // The result is not passed on; a caller that needs play to have begun checks the phase itself.
  RunUntil([&] { return game->gameplay_state == GameplayState::GAMEPLAY; }, 200);
}

bool FlowRig::SettleBoard(int max_frames) {
  return RunUntil(
      [&] { return game->gameplay_state == GameplayState::GAMEPLAY && game->grid->state == GridState::READY; },
      max_frames);
}

bool FlowRig::DropOrRestart() {
  Press(3);
  // Waits for either end of a drop, since a finished game leaves GAMEPLAY and SettleBoard would
  // keep waiting. Running out of frames while still in GAMEPLAY also returns false.
  RunUntil([&] { return game->gameplay_state != GameplayState::GAMEPLAY || game->grid->state == GridState::READY; },
           3000);
  if (game->gameplay_state == GameplayState::GAMEPLAY) return false;
  StartGame(TutorialState::CLEARED_3_LINES);
  SettleBoard();
  return true;
}

void FlowRig::ClearBoard() {
  Grid& gr = *game->grid;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      gr.didovi[c][r].alive = false;
      gr.didovi[c][r].highlight = false;
      gr.didovi[c][r].hint_block = false;
      gr.cells[c][r] = CellState::EMPTY;
    }
  gr.UpdateCellStates(false);
}

void FlowRig::Put(int col, int row, ShapeType st, BlockColor bc, BlockType bt) {
  Grid& gr = *game->grid;
  const bool saved = game->no_particles_effects;
  game->no_particles_effects = true;
  gr.AddNewBlock(col, row, st, bc, bt, false, false);
  // Puts back the earlier value rather than false, so a test that had effects switched off keeps
  // them off.
  game->no_particles_effects = saved;
}

}  // namespace didovi::test
