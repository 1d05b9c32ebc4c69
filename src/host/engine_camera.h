// engine_camera.h - the scene camera set-up.
//
// HEIGHT and WIDTH are the half height and half width of the visible area in
// game units, fixed once at start-up by the host from the screen's ratio; the
// controller and the interface lay themselves out by them.
#pragma once
#include "engine/types.h"

namespace didovi {

class EngineCamera {
 public:
  static float HEIGHT;  // 680 until set up
  static float WIDTH;   // 0 until set up
  engine::Vec3 cam_position;
  float cam_offset_y = 30;
  // The offset the camera shake asks for in the current frame.
  engine::Vec2 shake_offset;

  void UpdateCamera(float x, float y);
  static void ResetStatics();
};

}  // namespace didovi
