// engine_camera.h - the scene's orthographic camera in game units.
//
// At start-up Init decides, from the screen's aspect, the half height of the
// visible area in game units (HEIGHT), its half width (WIDTH) and the camera's
// vertical offset; the controller and the interface lay themselves out from
// these statics. Every frame the camera shake passes its offset to
// UpdateCamera, which places the camera at (shake.x, offset + shake.y).
//
//   screen       ui_ratio   TALL    HEIGHT    offset   WIDTH (ratio 0.5625 / 0.5)
//   1080x1920    0.5625     no      690.2     50       388.2375
//   1080x2160    0.5        yes     735.875   75       367.9375
#pragma once
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/types.h"

namespace didovi {

class EngineCamera : public engine::Component {
 public:
  engine::Camera* the_camera = nullptr;
  engine::SceneObject* cam_trans = nullptr;  // the camera's transform (its object)
  engine::Vec3 cam_position{};
  float cam_offset_y = 30;

  static float ui_ratio;   // screen width / height in pixels
  static float HEIGHT;     // half the visible height in game units; 680 until set up
  static float WIDTH;      // half the visible width; 0 until set up
  static bool TALL;        // narrower than 0.55
  static bool SMALL_SCREEN;

  // ratio: the screen's shorter side over its longer side.
  void Init(float ratio);
  // Places the camera with the shake's offset (x, y) in game units.
  void UpdateCamera(float x, float y);
  static void ResetStatics();
};

}  // namespace didovi
