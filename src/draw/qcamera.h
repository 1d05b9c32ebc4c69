// qcamera.h - camera shake.
//
// A shake request names a type and a strength; each type has an envelope of
// strength over time. Up to 10 shakes run at once in a ring of slots (the
// eleventh replaces the oldest); every frame their random offsets are summed
// into `shake` and handed to the engine camera.
#pragma once
#include "engine/types.h"
#include "host/engine_camera.h"

namespace didovi {

class QGame;

enum class CameraShakeType : int {
  PLAYER_HIT = 0, PLAYER_DIE = 1, BLOCK_DIE = 2, DASH = 3, SONIC_BOOM = 4, ENEMY_DIE = 5,
  BOSS_DIE = 6, EXPLODE_BOMB = 7, STANDARD_DROP = 8, GRAY_EXPLOSION = 9, BOMB_EXPLOSION = 10,
  WIPER_EXPLOSION = 11, QUICK_EXPLOSION = 12, NUM = 13
};

class QCamera {
 public:
  static constexpr int MAX_ACTIVE_SHAKES = 10;
  static constexpr int NUM_TYPES = 13;
  static constexpr float DEFAULT_STRENGTH = 5;
  float camera_shake[NUM_TYPES][9];
  int next_shake = 0;
  CameraShakeType shake_type[MAX_ACTIVE_SHAKES] = {};
  float shake_time[MAX_ACTIVE_SHAKES] = {};
  float shake_strength[MAX_ACTIVE_SHAKES] = {};
  bool shake_active[MAX_ACTIVE_SHAKES] = {};
  int type_frame_count[NUM_TYPES] = {};
  engine::Vec2 shake;
  QGame* game = nullptr;
  float last_scale = 0;
  engine::Vec2 cs;
  EngineCamera* engine_camera = nullptr;  // the scene camera, set by the host

  explicit QCamera(QGame* g);

  void PlayShake(CameraShakeType cst, float s, bool limit3 = false);
  void CalculateShakes();
  void UpdateCamera();
  // CalculateShakes then UpdateCamera; the frame steps call the two directly.
  void Update();
  // The background colour of the engine's scene camera; nothing calls it.
  void SetBGColor(engine::Color c);
  float GetCameraShakeStrength(CameraShakeType st, float t) const;
  engine::Vec2 ProcessShake(CameraShakeType st, float time, float s);
};

}  // namespace didovi
