// flow_rig.h - a whole game driven through the engine's input, frame by frame.
//
// FlowRig builds the controller with a camera and a collider laid out as the
// host lays them out (a 1080 x 1920 screen, the camera 50 units up, a large
// box at the origin) and runs frames at a fixed 1/60 s. Touches are written
// into the engine's input snapshot in window pixels, so every test goes the
// whole way: pixels, the camera's ray, the collider, game space, board cells.
//
// HUD buttons: the drawing reports the item under the finger into
// `mouse_menu_selection` after each frame; Press() does what that hit test
// would do for a finger on the item.
#pragma once
#include <functional>
#include <memory>

#include "core/qgame.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace didovi::test {

class FlowRig {
 public:
  FlowRig();
  ~FlowRig();

  QGame& g() { return *game; }
  Grid& grid() { return *game->grid; }

  // One frame: the input snapshot as set, then QGame::Update.
  void Frame();
  void Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
  }
  // Runs frames until `done` holds (checked after each frame); false if it never did.
  bool RunUntil(const std::function<bool()>& done, int max_frames = 2000);

  // The window pixel (bottom-left origin) that shows game point (x, y).
  engine::Vec2 PixelOf(engine::Vec2 game_point) const;
  static engine::Vec2 CellCentre(int col, int row) {
    return {(static_cast<float>(col) - 3.5f) * 69.0f, (7.0f - static_cast<float>(row)) * 69.0f};
  }

  // Touch 0 at a game point (the pixel is computed); Lift removes it.
  void TouchAt(engine::Vec2 game_point);
  void Lift();
  void KeyEscape();  // the back key goes down in the next frame

  // Takes the block covering cell (col, row) and drags it `cols` columns,
  // one column per frame, then lifts the finger (the release frame runs).
  void Drag(int col, int row, int cols);
  // A finger that lands on a HUD item and lifts: the release frame acts on it.
  void Press(int item);

  // Starts a game in the gameplay screen: phase INIT, then frames until play.
  void StartGame(TutorialState tutorial);
  // Runs frames until the board rests (READY) in the GAMEPLAY phase.
  bool SettleBoard(int max_frames = 2000);
  // A drop through the HUD's drop button and the frames until the board rests;
  // when that drop ended the game, a new one starts (returns true then).
  bool DropOrRestart();

  // Clears the board and puts blocks on it directly (for prepared positions).
  void ClearBoard();
  void Put(int col, int row, ShapeType st, BlockColor bc, BlockType bt = BlockType::NORMAL);

  std::unique_ptr<QGame> game;
  engine::SceneObject* camera_object = nullptr;
  engine::Camera* camera = nullptr;
  engine::SceneObject* host_object = nullptr;
  engine::BoxCollider* box = nullptr;
};

}  // namespace didovi::test
