// engine_camera.cpp - camera set-up and placement (see engine_camera.h).
#include "host/engine_camera.h"

#include "engine/log.h"
#include "engine/screen.h"

namespace didovi {

float EngineCamera::ui_ratio = 0;
float EngineCamera::HEIGHT = 680;
float EngineCamera::WIDTH = 0;
bool EngineCamera::TALL = false;
bool EngineCamera::SMALL_SCREEN = false;

void EngineCamera::ResetStatics() {
  ui_ratio = 0;
  HEIGHT = 680;
  WIDTH = 0;
  TALL = false;
  SMALL_SCREEN = false;
}

void EngineCamera::Init(float ratio) {
  HEIGHT = 680;  // start from the base height, so a second set-up (tests) does not compound
  the_camera = object()->GetComponent<engine::Camera>();
  cam_trans = object();
  if (the_camera == nullptr) engine::log::Error("EngineCamera: \"Main Camera\" has no camera");

  const float w = static_cast<float>(engine::Screen::width);
  const float h = static_cast<float>(engine::Screen::height);
  ui_ratio = h > 0 ? w / h : 0;
  TALL = ui_ratio < 0.55f;
  if (TALL) HEIGHT = 725;
  if (the_camera != nullptr) {
    the_camera->orthographic = true;
    the_camera->orthographicSize = HEIGHT;
    the_camera->aspect = ui_ratio;
  }
  SMALL_SCREEN = true;
  cam_offset_y = ui_ratio < 0.55f ? 55.0f : 30.0f;
  // Every device counts as a small screen: a little more room all round.
  cam_offset_y += 20;
  HEIGHT = HEIGHT * 1.015f;
  if (the_camera != nullptr) the_camera->orthographicSize = HEIGHT;
  cam_trans->position = engine::Vec3(0, cam_offset_y, -250);
  cam_position = cam_trans->position;
  WIDTH = HEIGHT * ratio;
}

void EngineCamera::UpdateCamera(float x, float y) {
  const float z = cam_trans != nullptr ? cam_trans->position.z : -250.0f;
  cam_position = engine::Vec3(x, cam_offset_y + y, z);
  if (cam_trans != nullptr) cam_trans->position = cam_position;
}

}  // namespace didovi
