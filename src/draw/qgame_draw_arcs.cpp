// qgame_draw_arcs.cpp - bands along a circle (arcs, rings) and along a list of points (line strips).
//
// Circle geometry: angle 0 points up and grows clockwise on screen, so the
// point at angle a and radius r around (x, y) is (x + r·sin a, y − r·cos a).
// A band of half thickness t around radius r runs from r − t to r + t
// (t = r gives a filled pie). One band quad from angle a0 to a1 uses the
// slots P(a1, outer), P(a1, inner), P(a0, inner), P(a0, outer).
//
// DrawArc steps by ARC_SEGMENT with single-precision accumulation and cuts
// its last step at a2; its quad count comes from the same loop. Arcs and
// rings refuse a non-finite angle range and any range that would take more
// than ARC_MAX_STEPS quads, so a broken value (a timer divided by a tuning
// value of 0, say) draws nothing instead of looping or overrunning the batch.
//
// Strips: segment i joins point i to point i + 1 between two curves offset
// along the side vectors; they read count + 1 points and side vectors.
#include <cmath>

#include "core/qgame.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

static constexpr float kTwoPi = 6.2831855f;

// One band quad between the angle pairs (s0, k0) (start) and (s1, k1) (end).
static inline void PutBand(QGame& g, Vec2 c, float inner, float outer, float s0, float k0, float s1, float k1,
                           Vec2 t0, Vec2 t1, Vec2 t2, Vec2 t3, const Color& c0, const Color& c1, const Color& c2,
                           const Color& c3) {
  g.PutQuad({c.x + outer * s1, c.y - outer * k1}, {c.x + inner * s1, c.y - inner * k1},
            {c.x + inner * s0, c.y - inner * k0}, {c.x + outer * s0, c.y - outer * k0}, t0, t1, t2, t3, c0, c1, c2,
            c3);
}

// ============================================================================
// Arcs and rings
// ============================================================================

int QGame::ArcSteps(float a1, float a2) {
  if (!std::isfinite(a1) || !std::isfinite(a2)) return -1;
  // The drawing loop below, counted: step until the accumulator reaches a2.
  float acc = a1;
  int n = 0;
  do {
    acc += ARC_SEGMENT;
    if (++n > ARC_MAX_STEPS) return -1;
  } while (acc < a2);
  return n;
}

void QGame::DrawArc(Vec2 position, float radius, float a1, float a2, float thickness, const Color& c_in, int tex_index) {
  const Color c = c_in;
  Vec2 lt, rb;
  if (!SpriteUV(tex_index, lt, rb)) return;
  const Vec2 mid{(lt.x + rb.x) * 0.5f, (lt.y + rb.y) * 0.5f};
  const int steps = ArcSteps(a1, a2);
  if (steps < 0 || FreeQuads() < steps) return;
  const float inner = radius - thickness, outer = radius + thickness;
  float acc = a1;
  float s0 = sinf(a1), k0 = cosf(a1);
  for (int i = 0; i < steps; ++i) {
    acc += ARC_SEGMENT;
    const float e = acc < a2 ? acc : a2;
    const float s1 = sinf(e), k1 = cosf(e);
    PutBand(*this, position, inner, outer, s0, k0, s1, k1, mid, mid, mid, mid, c, c, c, c);
    s0 = s1;
    k0 = k1;
  }
}

// A full circle of `count` quads of `step` from angle 0, angle k = k × step;
// u = mid.u, v = lt.v outer and rb.v inner.
static void PutCircleInverted(QGame& g, Vec2 position, float radius, float thickness, const Color& c_in, Vec2 lt,
                              Vec2 rb, int count, float step) {
  const Color c = c_in;
  const float mu = (lt.x + rb.x) * 0.5f;
  const float inner = radius - thickness, outer = radius + thickness;
  float s0 = 0.0f, k0 = 1.0f;
  for (int k = 1; k <= count; ++k) {
    const float a = static_cast<float>(k) * step;
    const float s1 = sinf(a), k1 = cosf(a);
    PutBand(g, position, inner, outer, s0, k0, s1, k1, {mu, lt.y}, {mu, rb.y}, {mu, rb.y}, {mu, lt.y}, c, c, c, c);
    s0 = s1;
    k0 = k1;
  }
}

void QGame::DrawArc360Inverted(Vec2 position, float radius, float thickness, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() <= ARC360_SEGMENTS || !SpriteUV(tex_index, lt, rb)) return;
  PutCircleInverted(*this, position, radius, thickness, c, lt, rb, ARC360_SEGMENTS, DEGREES_ARC360);
}

void QGame::DrawArc360Inverted2(Vec2 position, float radius, float thickness, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() <= ARC360_SEGMENTS2 || !SpriteUV(tex_index, lt, rb)) return;
  PutCircleInverted(*this, position, radius, thickness, c, lt, rb, ARC360_SEGMENTS2, DEGREES_ARC3602);
}

void QGame::DrawArc360Segments(Vec2 position, float radius, float thickness, float rot_offset, const Color& c_in,
                               int tex_index) {
  const Color c = c_in;
  Vec2 lt, rb;
  if (!std::isfinite(rot_offset)) return;
  if (FreeQuads() <= ARC360_SEGMENTS || !SpriteUV(tex_index, lt, rb)) return;
  const float inner = radius - thickness, outer = radius + thickness;
  // Dashes on the even steps 0, 2, ..., 30, each the whole sprite.
  for (int k = 0; k < ARC360_SEGMENTS; k += 2) {
    const float a0 = rot_offset + static_cast<float>(k) * DEGREES_ARC360;
    const float a1 = rot_offset + static_cast<float>(k + 1) * DEGREES_ARC360;
    PutBand(*this, position, inner, outer, sinf(a0), cosf(a0), sinf(a1), cosf(a1), {lt.x, lt.y}, {lt.x, rb.y},
            {rb.x, rb.y}, {rb.x, lt.y}, c, c, c, c);
  }
}

void QGame::DrawArc90(Vec2 position, float radius, float a1, float thickness, const Color& c_in, int tex_index) {
  const Color c = c_in;
  Vec2 lt, rb;
  if (!std::isfinite(a1)) return;
  if (FreeQuads() <= ARC90_SEGMENTS || !SpriteUV(tex_index, lt, rb)) return;
  const float inner = radius - thickness, outer = radius + thickness;
  float s0 = sinf(a1), k0 = cosf(a1);
  for (int k = 1; k <= ARC90_SEGMENTS; ++k) {
    const float a = a1 + static_cast<float>(k) * DEGREES_ARC90;
    const float s1 = sinf(a), k1 = cosf(a);
    // u from rb.u at the start angle to lt.u at the end; v = rb.v outer, lt.v inner.
    PutBand(*this, position, inner, outer, s0, k0, s1, k1, {lt.x, rb.y}, {lt.x, lt.y}, {rb.x, lt.y}, {rb.x, rb.y},
            c, c, c, c);
    s0 = s1;
    k0 = k1;
  }
}

void QGame::DrawRingVariable(Vec2 position, float rotation, float radius, float thickness, int segments,
                             const Color& c1_in, const Color& c2_in, int tex_index) {
  const Color c1 = c1_in;
  const Color c2 = c2_in;
  Vec2 lt, rb;
  if (segments <= 0 || segments > ARC_MAX_STEPS || !std::isfinite(rotation)) return;
  if (FreeQuads() <= 2 * segments || !SpriteUV(tex_index, lt, rb)) return;
  const float mu = (lt.x + rb.x) * 0.5f;
  const float inner = radius - thickness, outer = radius + thickness;
  const float step = kTwoPi / static_cast<float>(segments);
  float s0 = sinf(rotation), k0 = cosf(rotation);
  for (int k = 1; k <= segments; ++k) {
    const float a = rotation + static_cast<float>(k) * step;
    const float s1 = sinf(a), k1 = cosf(a);
    PutBand(*this, position, inner, outer, s0, k0, s1, k1, {mu, rb.y}, {mu, lt.y}, {mu, lt.y}, {mu, rb.y}, c1, c2, c2,
            c1);
    s0 = s1;
    k0 = k1;
  }
}

void QGame::DrawRingArc(Vec2 position, float rotation, float radius, float thickness, float pinch, int segments,
                        const Color& c1_in, const Color& c2_in, int tex_index) {
  const Color c1 = c1_in;
  const Color c2 = c2_in;
  Vec2 lt, rb;
  if (segments <= 0 || segments > ARC_MAX_STEPS / 2 || !std::isfinite(rotation)) return;
  if (FreeQuads() <= 2 * segments || !SpriteUV(tex_index, lt, rb)) return;
  const float inner = radius - thickness, outer = radius + thickness;
  const float first = segments >= 16 ? 1.0f : 0.0f;
  // Taper factor of end i (i = -segments..segments).
  auto factor = [&](int i) {
    if (!(pinch > 0.0f)) return first;
    const float f = (1.0f - std::fabs(static_cast<float>(i) / static_cast<float>(segments))) / pinch;
    return f < 1.0f ? f : 1.0f;
  };
  float a_prev = rotation - static_cast<float>(segments) * DEGREES_ARC360;
  float s0 = sinf(a_prev), k0 = cosf(a_prev);
  float f0 = first;
  for (int i = -segments + 1; i <= segments; ++i) {
    const float a = rotation + static_cast<float>(i) * DEGREES_ARC360;
    const float s1 = sinf(a), k1 = cosf(a);
    const float f1 = factor(i);
    // End-edge slots (0, 1) by the new end's factor, start-edge slots (2, 3) by the previous one's.
    const Color o1{c1.r, c1.g, c1.b, c1.a * f1}, i1{c2.r, c2.g, c2.b, c2.a * f1};
    const Color i0{c2.r, c2.g, c2.b, c2.a * f0}, o0{c1.r, c1.g, c1.b, c1.a * f0};
    PutBand(*this, position, inner, outer, s0, k0, s1, k1, {lt.x, rb.y}, {lt.x, lt.y}, {rb.x, lt.y}, {rb.x, rb.y},
            o1, i1, i0, o0);
    s0 = s1;
    k0 = k1;
    f0 = f1;
  }
}

// ============================================================================
// Line strips
// ============================================================================

// Whether the spans hold the count + 1 points a strip of `count` segments reads.
static bool StripFits(int count, std::span<const Vec2> position, std::span<const Vec2> corner) {
  return count > 0 && position.size() > static_cast<size_t>(count) && corner.size() > static_cast<size_t>(count);
}

void QGame::DrawLineStripInnerCustom(int count, Vec2 offset, std::span<const Vec2> position,
                                     std::span<const Vec2> corner, float scl1, float scl2, const Color& c_in,
                                     int tex_index) {
  const Color c = c_in;
  Vec2 lt, rb;
  if (!StripFits(count, position, corner) || FreeQuads() <= count || !SpriteUV(tex_index, lt, rb)) return;
  const float mu = (lt.x + rb.x) * 0.5f;
  for (int i = 0; i < count; ++i) {
    const Vec2 a = position[i] + offset, b = position[i + 1] + offset;
    PutQuad(b + corner[i + 1] * scl2, b + corner[i + 1] * scl1, a + corner[i] * scl1, a + corner[i] * scl2,
            {mu, lt.y}, {mu, rb.y}, {mu, rb.y}, {mu, lt.y}, c);
  }
}

void QGame::DrawLineStripInner(int count, Vec2 offset, std::span<const Vec2> position, std::span<const Vec2> corner,
                               const Color& c, int tex_index) {
  DrawLineStripInnerCustom(count, offset, position, corner, 0.0f, 1.0f, c, tex_index);
}

void QGame::DrawLineStrip(int count, std::span<const Vec2> position, std::span<const Vec2> corner, const Color& c_in,
                          int tex_index) {
  const Color c = c_in;
  Vec2 lt, rb;
  if (!StripFits(count, position, corner) || FreeQuads() <= count || !SpriteUV(tex_index, lt, rb)) return;
  for (int i = 0; i < count; ++i) {
    const Vec2 a = position[i], b = position[i + 1];
    // u from rb.u at point i to lt.u at point i + 1; v = lt.v on the + side, rb.v on the − side.
    PutQuad(b + corner[i + 1], b - corner[i + 1], a - corner[i], a + corner[i], {lt.x, lt.y}, {lt.x, rb.y},
            {rb.x, rb.y}, {rb.x, lt.y}, c);
  }
}

// ============================================================================
// Line quads and outlines
// ============================================================================

void QGame::DrawQuadLine(Vec2 position, Vec2 position2, float thickness, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  const Vec2 d0 = position2 - position;
  const float len = sqrtf(d0.x * d0.x + d0.y * d0.y);
  const Vec2 d = len > 0.0f ? Vec2{d0.x / len, d0.y / len} : Vec2{0.0f, 0.0f};
  const Vec2 n{-d.y * thickness, d.x * thickness};
  PutQuad(position + n, position - n, position2 - n, position2 + n, {lt.x, rb.y}, {lt.x, lt.y}, {rb.x, lt.y},
          {rb.x, rb.y}, c);
}

void QGame::DrawQuad4Outline(std::span<const Vec2> position, const Color& c, float thickness, int tex_index) {
  if (position.size() < 4) return;
  for (int i = 0; i < 4; ++i) DrawQuadLine(position[i], position[(i + 1) % 4], thickness, c, tex_index);
}

void QGame::DrawBoxOutline(Vec2 corner1, Vec2 corner2, const Color& c, float thickness, int tex_index) {
  const Vec2 box[4] = {{corner1.x, corner1.y}, {corner2.x, corner1.y}, {corner2.x, corner2.y}, {corner1.x, corner2.y}};
  DrawQuad4Outline(box, c, thickness, tex_index);
}

void QGame::DrawTri3Outline(std::span<const Vec2> position, const Color& c, float thickness, int tex_index) {
  if (position.size() < 3) return;
  for (int i = 0; i < 3; ++i) DrawQuadLine(position[i], position[(i + 1) % 3], thickness, c, tex_index);
}

void QGame::DrawPolyOutline(std::span<const Vec2> position, const Color& c, float thickness, int tex_index) {
  for (size_t i = 1; i < position.size(); ++i) DrawQuadLine(position[i - 1], position[i], thickness, c, tex_index);
}

void QGame::DrawPolyOutlineLoop(std::span<const Vec2> position, const Color& c, float thickness, int tex_index) {
  const size_t n = position.size();
  for (size_t i = 0; i < n; ++i) DrawQuadLine(position[i], position[(i + 1) % n], thickness, c, tex_index);
}

void QGame::DrawPolyOutlinePairs(std::span<const Vec2> position, const Color& c, float thickness, int tex_index) {
  for (size_t i = 0; i + 1 < position.size(); i += 2)
    DrawQuadLine(position[i], position[i + 1], thickness, c, tex_index);
}

}  // namespace didovi
