// engine_camera.cpp - the camera's visible size and its per-frame shake offset.
#include "host/engine_camera.h"

namespace didovi {

float EngineCamera::HEIGHT = 680;
float EngineCamera::WIDTH = 0;

void EngineCamera::UpdateCamera(float x, float y) { shake_offset = {x, y}; }

void EngineCamera::ResetStatics() {
  HEIGHT = 680;
  WIDTH = 0;
}

}  // namespace didovi
