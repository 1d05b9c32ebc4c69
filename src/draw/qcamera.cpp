// qcamera.cpp - shake requests, envelopes and the summed offset per frame.
#include "draw/qcamera.h"

#include "core/qgame.h"
#include "core/qglobal.h"
#include "engine/random.h"
#include "engine/render.h"

namespace didovi {

namespace {
// Up to four (time, strength) pairs per type; a time of -1 ends the row.
constexpr float kEnvelopes[QCamera::NUM_TYPES][9] = {
    {0, 1, 0.3f, 0.4f, 0.8f, 0, -1, 0, -1},          // PLAYER_HIT
    {0, 1, 0.5f, 0.2f, 1.2f, 0, -1, 0, -1},          // PLAYER_DIE
    {0, 1, 0.2f, 0.3f, 0.6f, 0, -1, 0, -1},          // BLOCK_DIE
    {0, 1, 0.1f, 0.3f, 0.3f, 0, -1, 0, -1},          // DASH
    {0, 1, 0.4f, 0.4f, 1, 0, -1, 0, -1},             // SONIC_BOOM
    {0, 1, 0.2f, 0.4f, 0.4f, 0, -1, 0, -1},          // ENEMY_DIE
    {0, 1, 0.5f, 0.5f, 1.5f, 0, -1, 0, -1},          // BOSS_DIE
    {0, 1, 0.1f, 0.3f, 0.4f, 0, -1, 0, -1},          // EXPLODE_BOMB
    {0, 1, 0.1f, 0.25f, 0.25f, 0, -1, 0, -1},        // STANDARD_DROP
    {0, 2, 0.2f, 0.5f, 0.4f, 0.1f, 0.8f, 0, -1},     // GRAY_EXPLOSION
    {0, 2, 0.15f, 0.5f, 0.3f, 0.1f, 0.7f, 0, -1},    // BOMB_EXPLOSION
    {0, 2, 0.2f, 0.6f, 0.45f, 0.15f, 1, 0, -1},      // WIPER_EXPLOSION
    {0, 1.5f, 0.15f, 0.25f, 0.3f, 0, -1, 0, -1},     // QUICK_EXPLOSION
};
}  // namespace

QCamera::QCamera(QGame* g) : game(g) {
  // Each camera gets its own writable copy of the table, and the strength lookup reads that copy.
  for (int t = 0; t < NUM_TYPES; t++)
    for (int i = 0; i < 9; i++) camera_shake[t][i] = kEnvelopes[t][i];
}

void QCamera::PlayShake(CameraShakeType cst, float s, bool limit3) {
  const int t = static_cast<int>(cst);
  if (t < 0 || t >= NUM_TYPES) return;
  // Only requests made with limit3 are counted. The fourth of one type is dropped until
  // UpdateCamera clears the counts.
  if (limit3) {
    type_frame_count[t] += 1;
    if (type_frame_count[t] > 3) return;
  }
  // The slot is taken whether or not its shake has finished. Time restarts at 0, so nothing of the
  // old shake carries over.
  const int i = next_shake;
  shake_type[i] = cst;
  shake_time[i] = 0;
  shake_strength[i] = 0.8f * s;
  shake_active[i] = true;
  next_shake = (next_shake + 1) % MAX_ACTIVE_SHAKES;
}

// Interpolates linearly between the two pairs around t. For PLAYER_HIT at t = 0.15, halfway from
// (0, 1) to (0.3, 0.4), the result is 0.7.
float QCamera::GetCameraShakeStrength(CameraShakeType st, float t) const {
  const int row = static_cast<int>(st);
  if (row < 0 || row >= NUM_TYPES) return 0;
  const float* e = camera_shake[row];
  for (int k = 0; k < 4; k++) {
    const float tk = e[2 * k], sk = e[2 * k + 1];
    if (t == tk) return sk;
    if (t < tk && k > 0) {
      const float t0 = e[2 * k - 2], s0 = e[2 * k - 1];
      return s0 + (t - t0) / (tk - t0) * (sk - s0);
    }
    // A time of -1 can't satisfy t < tk for t >= 0, so a shake past its last real pair ends here
    // with 0. Rows with four real pairs leave the loop instead.
    if (tk < 0) return 0;
  }
  return 0;
}

engine::Vec2 QCamera::ProcessShake(CameraShakeType st, float /*time*/, float s) {
  switch (st) {
    case CameraShakeType::BOMB_EXPLOSION:
    case CameraShakeType::WIPER_EXPLOSION:
    case CameraShakeType::QUICK_EXPLOSION: {
      const engine::Vec2 u1 = QUtility::RandomUnitVector();
      const engine::Vec2 u2 = QUtility::RandomUnitVector();
      return u1 * (3 * s) + u2 * (2 * s);
    }
    case CameraShakeType::STANDARD_DROP: {
      const engine::Vec2 u = QUtility::RandomUnitVector();
      // Ten times more vertical than sideways, whereas the GRAY_EXPLOSION case is mainly
      // horizontal.
      return {0.5f * s * u.x, 5 * s * u.y};
    }
    case CameraShakeType::GRAY_EXPLOSION: {
      const engine::Vec2 u = QUtility::RandomUnitVector();
      const float r = engine::Random::Range(-1.0f, 1.0f);
      return {5 * s * u.x + s * r, s * u.y};
    }
    default: {
      const float x = engine::Random::Range(-5.0f, 5.0f);
      const float y = engine::Random::Range(-5.0f, 5.0f);
      return {s * x, s * y};
    }
  }
}

void QCamera::CalculateShakes() {
  // The sum starts afresh, so offsets don't build up from frame to frame.
  shake = {0, 0};
  for (int i = 0; i < MAX_ACTIVE_SHAKES; i++) {
    if (!shake_active[i]) continue;
    // Strength is read before time advances, so a new shake starts at its envelope's first value.
    // GRAY_EXPLOSION requested with s = 5 starts at 0.8 * 5 * 2 = 8. A finished shake stays active
    // but adds a zero offset.
    const float strength = shake_strength[i] * GetCameraShakeStrength(shake_type[i], shake_time[i]);
    cs = ProcessShake(shake_type[i], 0, strength);
    shake += cs;
    // Time moves by a fixed step per call, so a second call in one frame would run the envelopes
    // at double speed.
    shake_time[i] += QGame::FRAMETIME_ACTUAL;
  }
}

void QCamera::UpdateCamera() {
  if (engine_camera) engine_camera->UpdateCamera(shake.x, shake.y);
  // Cleared even without an engine camera, or limited requests would stay blocked.
  for (int& n : type_frame_count) n = 0;
}

void QCamera::Update() {
  // Must come first, or the camera would get the previous frame's offset.
  CalculateShakes();
  UpdateCamera();
}

void QCamera::SetBGColor(engine::Color c) {
  if (engine::Camera* cam = engine::Camera::main()) cam->backgroundColor = c;
}

}  // namespace didovi
