// qgame_draw_quads.cpp - single quads, rotated quads, three-piece bars and nine-slice frames.
//
// Every primitive here makes its capacity test first (1 quad, 3 for a bar,
// 8 or 9 for a frame) and writes nothing when the batch lacks room. Sprites
// come from cur_atlas by AtlasIndex0; lt and rb are the sprite's UV corners
// (left/top and right/bottom; v grows upward) and mid their middle.
//
// Colours: the interface members (names with UI) and DrawTileFull,
// DrawQuadXS, DrawQuadPartialX take a colour and a separate alpha, which
// replaces the colour's own; the rest write the colour as passed.
//
// Rotation turns a corner offset (dx, dy) to (dx·cos − dy·sin, dx·sin + dy·cos)
// in game space: clockwise on screen for a positive angle.
#include <cmath>

#include "core/qgame.h"
#include "draw/turn.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

namespace {

inline Color WithAlpha(const Color& c, float a) { return {c.r, c.g, c.b, a}; }
// Nothing holds t to 0..1: at t = 0.25 the span 0.2 to 0.6 gives 0.3, but a t below 0 or above 1
// lands outside the span, which for UVs means outside the sprite.
inline float Lerp(float p, float q, float t) { return p + (q - p) * t; }
inline Vec2 Mid(Vec2 lt, Vec2 rb) { return {(lt.x + rb.x) * 0.5f, (lt.y + rb.y) * 0.5f}; }
// The UV rectangle shrunk about its centre by `inner`.
inline void Shrink(Vec2& lt, Vec2& rb, float inner) {
  // The middle is taken first because both corners are then overwritten through their references.
  // With u running from 0.2 to 0.4 and inner 0.5, the middle is 0.3 and the corners become 0.25
  // and 0.35; inner 1 changes nothing and inner 0 leaves a single point.
  const Vec2 m = Mid(lt, rb);
  lt = {m.x + (lt.x - m.x) * inner, m.y + (lt.y - m.y) * inner};
  rb = {m.x + (rb.x - m.x) * inner, m.y + (rb.y - m.y) * inner};
}

}  // namespace

// Writes one turned quad: corner offsets left xl, right xr, top yt, bottom yb
// around `pos` (game space, before turning), slots lower left, upper left,
// upper right, lower right; UVs u0/u1 at the left/right slots and vt/vb at
// the upper/lower slots.
static inline void PutTurned(QGame& g, Vec2 pos, float s, float k, float xl, float xr, float yt, float yb,
                             float u0, float u1, float vt, float vb, const Color& c0, const Color& c1,
                             const Color& c2, const Color& c3) {
  // Here s is the sine and k the cosine of the angle. For a quarter turn (s = 1, k = 0) the lower
  // left offset (-10, 10) becomes (-10, -10), so that corner moves to the upper left, which is
  // clockwise with y pointing down.
  const Vec2 p0{pos.x + xl * k - yb * s, pos.y + xl * s + yb * k};
  const Vec2 p1{pos.x + xl * k - yt * s, pos.y + xl * s + yt * k};
  const Vec2 p2{pos.x + xr * k - yt * s, pos.y + xr * s + yt * k};
  const Vec2 p3{pos.x + xr * k - yb * s, pos.y + xr * s + yb * k};
  // UVs and colours belong to the slots, not to the turned positions, so the picture and any fade
  // turn with the quad. Callers mirror by exchanging u0 and u1 or vt and vb, which leaves the
  // corners and their order alone.
  g.PutQuad(p0, p1, p2, p3, {u0, vb}, {u0, vt}, {u1, vt}, {u1, vb}, c0, c1, c2, c3);
}

// A quad of half size w, h turned by `rotation` about its middle. Built twice
// (see draw/turn.h): the many rotated particles keep their sine and cosine
// inline on either kind of processor.
template <bool kFused>
static inline void PutTurnedFor(QGame& g, Vec2 pos, float rotation, float w, float h, float u0, float u1, float vt,
                                float vb, const Color& c) {
  const Turn t = TurnFor<kFused>(rotation);
  PutTurned(g, pos, t.s, t.k, -w, w, -h, h, u0, u1, vt, vb, c, c, c, c);
}

// Reached only through the TurnFusedInUse() test in the angle overload of PutTurned below; keep
// that test in front of any new call.
DIDOVI_TURN_FUSED_BUILD static void PutTurnedFused(QGame& g, Vec2 pos, float rotation, float w, float h, float u0,
                                                   float u1, float vt, float vb, const Color& c) {
  PutTurnedFor<true>(g, pos, rotation, w, h, u0, u1, vt, vb, c);
}

// This overload takes an angle and half sizes and pivots on the quad's middle with one colour.
// Callers that need another pivot or a colour per corner get the sine and cosine from TurnOf and
// use the overload above.
static inline void PutTurned(QGame& g, Vec2 pos, float rotation, float w, float h, float u0, float u1, float vt,
                             float vb, const Color& c) {
  if (TurnFusedInUse()) PutTurnedFused(g, pos, rotation, w, h, u0, u1, vt, vb, c);
  else PutTurnedFor<false>(g, pos, rotation, w, h, u0, u1, vt, vb, c);
}

// ============================================================================
// Single axis-aligned quads
// ============================================================================

void QGame::DrawQuadUI(Vec2 position, float w, float h, const Color& c, float a, int tex_index) {
  Vec2 lt, rb;
  // lt and rb may be used only after SpriteUV has returned true. The capacity test stands first,
  // so a full batch skips the lookup as well.
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // w and h are half sizes: w = 10 gives a quad 20 wide. y grows downward, so position.y - h is
  // the upper edge and is paired with lt.y.
  PutRect(position.x - w, position.y - h, position.x + w, position.y + h, lt.x, lt.y, rb.x, rb.y, WithAlpha(c, a));
}

void QGame::DrawQuad(Vec2 position, Vec2 scale, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  PutRect(position.x - scale.x, position.y - scale.y, position.x + scale.x, position.y + scale.y, lt.x, lt.y, rb.x,
          rb.y, c);
}

// The flip here is vertical, unlike the one in DrawQuadRotated and the sprite functions, which
// mirrors left to right.
void QGame::DrawQuadFlip(Vec2 position, Vec2 scale, const Color& c, int tex_index, bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // With flip the v values change places: upside down.
  const float vt = flip ? rb.y : lt.y, vb = flip ? lt.y : rb.y;
  PutRect(position.x - scale.x, position.y - scale.y, position.x + scale.x, position.y + scale.y, lt.x, vt, rb.x, vb,
          c);
}

void QGame::DrawSprite(Vec2 position, Vec2 scale, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // Read only after SpriteUV has accepted tex_index, since this line checks neither cur_atlas nor
  // the index. The product with scale is used as a half size: a sprite_size of 30 at scale 1 gives
  // a quad 60 wide.
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  const float w = size.x * scale.x, h = size.y * scale.y;
  PutRect(position.x - w, position.y - h, position.x + w, position.y + h, lt.x, lt.y, rb.x, rb.y, c);
}

// A sprite-sized interface quad, mirrored horizontally with `flip`.
static void PutSpriteUI(QGame& g, Vec2 position, float w, float h, const Color& c, float a, int tex_index,
                        bool flip) {
  Vec2 lt, rb;
  if (g.FreeQuads() < 1 || !g.SpriteUV(tex_index, lt, rb)) return;
  // Only the u values change places; the rectangle keeps its corners, so the mirrored quad covers
  // the same area.
  if (flip) std::swap(lt.x, rb.x);
  const Vec2 size = g.cur_atlas->sprite_size[tex_index];
  const float hw = size.x * w, hh = size.y * h;
  g.PutRect(position.x - hw, position.y - hh, position.x + hw, position.y + hh, lt.x, lt.y, rb.x, rb.y,
            WithAlpha(c, a));
}

void QGame::DrawSpriteUI(Vec2 position, float w, float h, const Color& c, float a, int tex_index) {
  PutSpriteUI(*this, position, w, h, c, a, tex_index, false);
}

void QGame::DrawSpriteUIFlip(Vec2 position, float w, float h, const Color& c, float a, int tex_index) {
  PutSpriteUI(*this, position, w, h, c, a, tex_index, true);
}

// Maps the whole texture, u 0 to 1 and v 1 at the top to 0 at the bottom, and looks up no sprite.
// That suits a layer whose texture is a single picture, as DrawGifPreview uses it.
void QGame::DrawTileFull(Vec2 position, float w, float h, const Color& c, float a) {
  if (FreeQuads() < 1) return;
  PutRect(position.x - w, position.y - h, position.x + w, position.y + h, 0.0f, 1.0f, 1.0f, 0.0f, WithAlpha(c, a));
}

void QGame::DrawQuadUIInner(Vec2 position, float w, float h, const Color& c, float a, int tex_index, float inner) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // Only the sampled area shrinks, not the quad, so the picture appears enlarged: inner 0.5 shows
  // the middle half of the sprite at twice the size.
  Shrink(lt, rb, inner);
  PutRect(position.x - w, position.y - h, position.x + w, position.y + h, lt.x, lt.y, rb.x, rb.y, WithAlpha(c, a));
}

// Stretches the middle band of the sprite over the full rectangle. With partial 0.1 the band runs
// from 0.45 to 0.55 of the sprite's height, yet the quad is still 2 * scale.y high;
// DrawQuadPartialRotated shrinks the quad as well.
void QGame::DrawQuadPartialY(Vec2 position, Vec2 scale, const Color& c, float partial, int tex_index, bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  float vt = Lerp(lt.y, rb.y, 0.5f - 0.5f * partial);
  float vb = Lerp(lt.y, rb.y, 0.5f + 0.5f * partial);
  if (flip) std::swap(vt, vb);
  PutRect(position.x - scale.x, position.y - scale.y, position.x + scale.x, position.y + scale.y, lt.x, vt, rb.x, vb,
          c);
}

void QGame::DrawQuadPartialX(Vec2 position, float w, float h, const Color& c, float a, float left, float right,
                             int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // left and right are fractions of the full width and cut the quad and its u range alike, so the
  // picture is cropped and not stretched. With position.x 100, w 50, left 0.25 and right 0.75, the
  // quad runs from 75 to 125 and shows the middle half of the sprite. Neither fraction is clamped.
  const float x0 = position.x - w + 2.0f * w * left, x1 = position.x - w + 2.0f * w * right;
  PutRect(x0, position.y - h, x1, position.y + h, Lerp(lt.x, rb.x, left), lt.y, Lerp(lt.x, rb.x, right), rb.y,
          WithAlpha(c, a));
}

// ============================================================================
// Rotated single quads
// ============================================================================

void QGame::DrawQuadRotated(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index, bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // Mirrored before the turn, so the mirror axis is the quad's own vertical axis and turns with
  // it.
  if (flip) std::swap(lt.x, rb.x);
  PutTurned(*this, position, rotation, scale.x, scale.y, lt.x, rb.x, lt.y, rb.y, c);
}

void QGame::DrawQuadUIRotated(Vec2 position, float w, float h, float rotation, const Color& c, float a,
                              int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  PutTurned(*this, position, rotation, w, h, lt.x, rb.x, lt.y, rb.y, WithAlpha(c, a));
}

void QGame::DrawQuadUIRotatedFlip(Vec2 position, float w, float h, float rotation, const Color& c, float a,
                                  int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // The u values are passed in reverse order, which mirrors the picture while the corners stay as
  // in DrawQuadUIRotated.
  PutTurned(*this, position, rotation, w, h, rb.x, lt.x, lt.y, rb.y, WithAlpha(c, a));
}

void QGame::DrawQuadUIRotatedMaybeFlip(Vec2 position, float w, float h, float rotation, const Color& c, float a,
                                       int tex_index, bool flip) {
  // Needs no capacity or sprite test of its own, because both branches make them.
  if (flip)
    DrawQuadUIRotatedFlip(position, w, h, rotation, c, a, tex_index);
  else
    DrawQuadUIRotated(position, w, h, rotation, c, a, tex_index);
}

void QGame::DrawQuadUIRotatedInner(Vec2 position, float w, float h, float rotation, const Color& c, float a,
                                   int tex_index, float inner) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  Shrink(lt, rb, inner);
  PutTurned(*this, position, rotation, w, h, lt.x, rb.x, lt.y, rb.y, WithAlpha(c, a));
}

void QGame::DrawSpriteRotated(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index) {
  DrawSpriteRotated(position, scale, rotation, c, tex_index, false);
}

void QGame::DrawSpriteRotated(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index, bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  if (flip) std::swap(lt.x, rb.x);
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  PutTurned(*this, position, rotation, size.x * scale.x, size.y * scale.y, lt.x, rb.x, lt.y, rb.y, c);
}

void QGame::DrawSpriteUIRotated(Vec2 position, float w, float h, float rotation, const Color& c, float a,
                                int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  PutTurned(*this, position, rotation, size.x * w, size.y * h, lt.x, rb.x, lt.y, rb.y, WithAlpha(c, a));
}

// sz is the half width itself, not a factor on sprite_size, so different sprites come out equally
// wide.
void QGame::DrawQuadXS(Vec2 position, float sz, float rotation, const Color& c, float a, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  // A 64 by 32 sprite with sz 20 gets h = 10. A sprite of zero width would divide by zero, so it
  // falls back to a square.
  const float h = size.x != 0.0f ? sz * size.y / size.x : sz;  // the sprite's aspect
  PutTurned(*this, position, rotation, sz, h, lt.x, rb.x, lt.y, rb.y, WithAlpha(c, a));
}

void QGame::DrawQuadRotatedOffset(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // Hangs below the pivot, which is the middle of its upper edge.
  const Turn t = TurnOf(rotation);
  const float s = t.s, k = t.k;
  // The offsets run from 0 to 2 * scale.y instead of from -scale.y to scale.y, which puts the
  // upper edge on the pivot. With scale.y 30 the quad reaches 60 below it at rotation 0, and a
  // quarter turn swings it out to the left.
  PutTurned(*this, position, s, k, -scale.x, scale.x, 0.0f, 2.0f * scale.y, lt.x, rb.x, lt.y, rb.y, c, c, c, c);
}

void QGame::DrawSpriteRotatedOffset(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index,
                                    bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // The pivot lies on the vertical middle line of the quad, so mirroring u does not shift the
  // sprite sideways.
  if (flip) std::swap(lt.x, rb.x);
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  const float w = size.x * scale.x, h = size.y * scale.y;
  const Turn t = TurnOf(rotation);
  const float s = t.s, k = t.k;
  PutTurned(*this, position, s, k, -w, w, 0.0f, 2.0f * h, lt.x, rb.x, lt.y, rb.y, c, c, c, c);
}

void QGame::DrawSpriteRotatedOffset2(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index,
                                     bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // Turned half a turn further, so it stands above the pivot; v swapped so
  // the sprite stays upright, u swapped too with flip.
  std::swap(lt.y, rb.y);
  if (flip) std::swap(lt.x, rb.x);
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  const float w = size.x * scale.x, h = size.y * scale.y;
  // The half turn carries the far edge from (0, 2h) to (0, -2h). It also exchanges left and right
  // on screen, which the v swap does not undo, so the flip swap above is what puts the sprite's
  // left side back on the left at rotation 0.
  const float turn = rotation + 3.14159265f;
  const Turn t = TurnOf(turn);
  const float s = t.s, k = t.k;
  PutTurned(*this, position, s, k, -w, w, 0.0f, 2.0f * h, lt.x, rb.x, lt.y, rb.y, c, c, c, c);
}

void QGame::DrawQuadRotatedFaded(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index, int dir) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  // Keeps the red, green and blue of c, so only the alpha changes across the quad and the fade
  // does not drift towards black.
  const Color clear = WithAlpha(c, 0.0f);
  // dir 0 left (slots 0, 1), 1 top (1, 2), 2 right (2, 3), 3 bottom (3, 0); others fade nothing.
  const bool f0 = dir == 0 || dir == 3, f1 = dir == 0 || dir == 1, f2 = dir == 1 || dir == 2,
             f3 = dir == 2 || dir == 3;
  // The faded edge is named for the quad before turning: with dir 1 and a quarter turn, the clear
  // upper edge ends up on the right of the screen.
  const Turn t = TurnOf(rotation);
  const float s = t.s, k = t.k;
  PutTurned(*this, position, s, k, -scale.x, scale.x, -scale.y, scale.y, lt.x, rb.x, lt.y, rb.y, f0 ? clear : c,
            f1 ? clear : c, f2 ? clear : c, f3 ? clear : c);
}

void QGame::DrawQuadRotatedFadedLR(Vec2 position, Vec2 scale, float rotation, const Color& c, int tex_index,
                                   bool fade_left) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  const Color clear = WithAlpha(c, 0.0f);
  // l colours slots 0 and 1, r slots 2 and 3. The result equals DrawQuadRotatedFaded with dir 0
  // when fade_left is set and with dir 2 when it is not.
  const Color& l = fade_left ? clear : c;
  const Color& r = fade_left ? c : clear;
  const Turn t = TurnOf(rotation);
  const float s = t.s, k = t.k;
  PutTurned(*this, position, s, k, -scale.x, scale.x, -scale.y, scale.y, lt.x, rb.x, lt.y, rb.y, l, l, r, r);
}

void QGame::DrawQuadPartialRotated(Vec2 position, Vec2 scale, float rotation, const Color& c, float partial,
                                   int tex_index, bool flip) {
  Vec2 lt, rb;
  if (FreeQuads() < 1 || !SpriteUV(tex_index, lt, rb)) return;
  float vt = Lerp(lt.y, rb.y, 0.5f - 0.5f * partial);
  float vb = Lerp(lt.y, rb.y, 0.5f + 0.5f * partial);
  if (flip) std::swap(vt, vb);
  // The height shrinks by the same factor as the v band, so the picture keeps its proportions.
  // With partial 0.5 and scale.y 40, the band from 0.25 to 0.75 is drawn at half height 20, still
  // centred on position.
  PutTurned(*this, position, rotation, scale.x, scale.y * partial, lt.x, rb.x, vt, vb, c);
}

// ============================================================================
// Three-piece bars
// ============================================================================

void QGame::DrawQuadBarHorizontal(Vec2 position, float w, float h, float middle, const Color& c, int tex_index) {
  Vec2 lt, rb;
  // Room for all three pieces is required before the first is written, so a bar is never left
  // without a cap.
  if (FreeQuads() < 3 || !SpriteUV(tex_index, lt, rb)) return;
  const float mu = (lt.x + rb.x) * 0.5f;
  const float y0 = position.y - h, y1 = position.y + h;
  // middle is the full length between the caps and w the full width of one cap, while h is a half
  // height. A bar with middle 483 and w 34.5 is therefore 552 long.
  const float xl = position.x - middle / 2.0f, xr = position.x + middle / 2.0f;
  PutRect(xl - w, y0, xl, y1, lt.x, lt.y, mu, rb.y, c);
  // Both sides use the same u, so one column of the sprite is stretched along the bar. The middle
  // can take any length without distorting the caps, which show the sprite's left and right
  // halves.
  PutRect(xl, y0, xr, y1, mu, lt.y, mu, rb.y, c);
  PutRect(xr, y0, xr + w, y1, mu, lt.y, rb.x, rb.y, c);
}

void QGame::DrawQuadBarVertical(Vec2 position, float w, float h, float height, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 3 || !SpriteUV(tex_index, lt, rb)) return;
  const float mv = (lt.y + rb.y) * 0.5f;
  const float x0 = position.x - w, x1 = position.x + w;
  // position is the centre of the whole bar; height excludes the caps, so height 1015 with h 15
  // spans 1045.
  const float yt = position.y - height / 2.0f, yb = position.y + height / 2.0f;
  PutRect(x0, yb, x1, yb + h, lt.x, mv, rb.x, rb.y, c);  // lower cap
  PutRect(x0, yt, x1, yb, lt.x, mv, rb.x, mv, c);        // middle
  PutRect(x0, yt - h, x1, yt, lt.x, lt.y, rb.x, mv, c);  // upper cap
}

// Unlike DrawQuadBarVertical, position marks the lower end of the middle piece and the bar grows
// upward from it. With y 100, height 40 and scale.y 10, the middle covers 60 to 100 and the caps
// 50 to 60 and 100 to 110.
void QGame::DrawBarVertical(Vec2 position, Vec2 scale, float height, const Color& c, int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 3 || !SpriteUV(tex_index, lt, rb)) return;
  const float mv = (lt.y + rb.y) * 0.5f;
  const float x0 = position.x - scale.x, x1 = position.x + scale.x;
  const float y = position.y;
  PutRect(x0, y, x1, y + scale.y, lt.x, mv, rb.x, rb.y, c);                     // lower cap
  PutRect(x0, y - height, x1, y, lt.x, mv, rb.x, mv, c);                        // middle
  PutRect(x0, y - height - scale.y, x1, y - height, lt.x, lt.y, rb.x, mv, c);  // upper cap
}

void QGame::DrawSpriteBarHorizontal(Vec2 position, float w, float h, float middle, const Color& c, int tex_index) {
  // This test cannot be left to DrawQuadBarHorizontal, because sprite_size is read before that
  // call.
  if (cur_atlas == nullptr || !cur_atlas->Has(tex_index)) return;
  const Vec2 size = cur_atlas->sprite_size[tex_index];
  DrawQuadBarHorizontal(position, w * size.x, h * size.y, middle * size.x, c, tex_index);
}

// ============================================================================
// Nine-slice frames
// ============================================================================

// The pieces of a frame in drawing order; the centre only when `full`.
static void PutFrame(QGame& g, Vec2 position, float w, float h, float middle_w, float middle_h, const Color& c,
                     Vec2 lt, Vec2 rb, bool full) {
  // Each corner shows one quarter of the sprite. The edges repeat the middle column or row and the
  // centre a single point, so middle_w and middle_h can grow without distorting the corners.
  const float mu = (lt.x + rb.x) * 0.5f, mv = (lt.y + rb.y) * 0.5f;
  // w and h are full corner sizes added outside the middle area. With middle_w 483 and w 41.4
  // around x = 0, the columns fall at -282.9, -241.5, 241.5 and 282.9.
  const float X1 = position.x - middle_w / 2.0f, X0 = X1 - w;
  const float X2 = position.x + middle_w / 2.0f, X3 = X2 + w;
  const float Y1 = position.y - middle_h / 2.0f, Y0 = Y1 - h;
  const float Y2 = position.y + middle_h / 2.0f, Y3 = Y2 + h;
  g.PutRect(X0, Y0, X1, Y1, lt.x, lt.y, mu, mv, c);  // upper-left corner
  g.PutRect(X1, Y0, X2, Y1, mu, lt.y, mu, mv, c);    // upper edge
  g.PutRect(X2, Y0, X3, Y1, mu, lt.y, rb.x, mv, c);  // upper-right corner
  g.PutRect(X0, Y1, X1, Y2, lt.x, mv, mu, mv, c);    // left edge
  if (full) g.PutRect(X1, Y1, X2, Y2, mu, mv, mu, mv, c);  // centre
  g.PutRect(X2, Y1, X3, Y2, mu, mv, rb.x, mv, c);    // right edge
  g.PutRect(X0, Y2, X1, Y3, lt.x, mv, mu, rb.y, c);  // lower-left corner
  g.PutRect(X1, Y2, X2, Y3, mu, mv, mu, rb.y, c);    // lower edge
  g.PutRect(X2, Y2, X3, Y3, mu, mv, rb.x, rb.y, c);  // lower-right corner
}

void QGame::DrawFrameEmptyCenter(Vec2 position, float w, float h, float middle_w, float middle_h, const Color& c,
                                 int tex_index) {
  Vec2 lt, rb;
  if (FreeQuads() < 8 || !SpriteUV(tex_index, lt, rb)) return;
  PutFrame(*this, position, w, h, middle_w, middle_h, c, lt, rb, false);
}

void QGame::DrawFrameFullCenter(Vec2 position, float w, float h, float middle_w, float middle_h, const Color& c,
                                int tex_index) {
  Vec2 lt, rb;
  // The count must match what PutFrame writes: nine pieces with the centre, eight without it.
  if (FreeQuads() < 9 || !SpriteUV(tex_index, lt, rb)) return;
  PutFrame(*this, position, w, h, middle_w, middle_h, c, lt, rb, true);
}

// ============================================================================
// Debug graph
// ============================================================================

void QGame::DrawDebug() {
  // Draws one quad per sample into the open batch, so it belongs between StartDrawing and
  // EndDrawing. Samples stand one unit apart but are 1.6 wide, so neighbours overlap into a solid
  // shape. A value of 1 gives a half height of 50, so its bar reaches 50 both above and below the
  // centre line.
  for (int i = 0; i < DBG_MAX; ++i)
    DrawQuadUI({static_cast<float>(i - DBG_MAX / 2), UI_BOTTOM - 20.0f}, 0.8f, dbg_graph[i] * 50.0f, C_hi2, 1.5f,
               BOX_SOLID0);
}

}  // namespace didovi
