// qgame_draw_batch.cpp - the previous-quad modifiers.
//
// They change a group of quads just drawn (from a remembered quadIndex up to
// the current one) instead of writing new ones, and have no capacity test.
// A negative old_index starts the group at quad 0; one at or past quadIndex
// changes nothing.
#include <cmath>

#include "core/qgame.h"
#include "draw/turn.h"

namespace didovi {

// ============================================================================
// Previous-quad modifiers
// ============================================================================

// First quad of a group that ends at quadIndex; a bad old_index touches nothing outside the batch.
static int GroupStart(int old_index) { return old_index < 0 ? 0 : old_index; }

void QGame::PreviousQuadsAlpha(int old_index, float alpha) {
  for (int q = quadIndex - 1; q >= GroupStart(old_index); --q) {
    const int v = 4 * q;
    const float a = colors[v].a * alpha;
    colors[v].a = a;
    colors[v + 1].a = a;
    colors[v + 2].a = a;
    colors[v + 3].a = a;
  }
}

void QGame::PreviousQuadsColor(int old_index, const engine::Color& c) {
  for (int q = quadIndex - 1; q >= GroupStart(old_index); --q) {
    const int v = 4 * q;
    const engine::Color& s = colors[v];
    const engine::Color m{s.r * c.r, s.g * c.g, s.b * c.b, s.a * c.a};
    colors[v] = m;
    colors[v + 1] = m;
    colors[v + 2] = m;
    colors[v + 3] = m;
  }
}

void QGame::PreviousQuadsOffset(int old_index, engine::Vec2 offset) {
  for (int v = 4 * quadIndex - 1; v >= 4 * GroupStart(old_index); --v) {
    vertices[v].x -= offset.x;
    vertices[v].y += offset.y;
  }
}

void QGame::PreviousQuadsScale(int old_index, engine::Vec2 position, float scale) {
  PreviousQuadsScale(old_index, position, scale, scale);
}

void QGame::PreviousQuadsScale(int old_index, engine::Vec2 position, float sx, float sy) {
  // Mesh space: the pivot's y is turned like every stored point.
  const float px = position.x, py = -position.y;
  for (int v = 4 * quadIndex - 1; v >= 4 * GroupStart(old_index); --v) {
    vertices[v].x = px + (vertices[v].x - px) * sx;
    vertices[v].y = py + (vertices[v].y - py) * sy;
  }
}

// Turns (and scales) quads first..quadIndex-1 about a game-space pivot:
// an offset (dx, dy) becomes (dx·k + dy·s, −dx·s + dy·k), counter-clockwise
// on screen for a positive angle.
static void TurnQuads(engine::Vec3* vertices, int first, int end, engine::Vec2 position, float rotation,
                      float scale) {
  const Turn t = TurnOf(rotation);
  const float s = t.s, k = t.k;
  for (int v = 4 * end - 1; v >= 4 * first; --v) {
    engine::Vec3& p = vertices[v];
    const float dx = p.x - position.x, dy = -p.y - position.y;
    const float rx = (dx * k + dy * s) * scale, ry = (-dx * s + dy * k) * scale;
    p.x = position.x + rx;
    p.y = -(position.y + ry);
  }
}

void QGame::PreviousQuadsRotate(int old_index, engine::Vec2 position, float rotation) {
  TurnQuads(vertices, GroupStart(old_index), quadIndex, position, rotation, 1.0f);
}

void QGame::PreviousQuadsModify(int old_index, engine::Vec2 position, float rotation, float scale, float alpha) {
  TurnQuads(vertices, GroupStart(old_index), quadIndex, position, rotation, scale);
  PreviousQuadsAlpha(old_index, alpha);
}

}  // namespace didovi
