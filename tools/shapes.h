// shapes.h - signed-distance shapes for drawing sprites.
//
// Every sprite is a shape described by its signed distance d (negative
// inside, in the shape's own units) and turned into coverage at each pixel
// centre: coverage = clamp(0.5 - d / pixel, 0, 1), an anti-aliased edge one
// pixel wide. Shapes combine by min (union), max (intersection) and
// max(a, -b) (cut b out of a). Double precision throughout so that the
// pictures do not depend on evaluation order.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace didovi::tools {

struct V2 {
  double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline double len(V2 a) { return std::sqrt(dot(a, a)); }

inline double sd_circle(V2 p, V2 c, double r) { return len(p - c) - r; }

// Rectangle of half size h about c with corner radius r.
inline double sd_round_rect(V2 p, V2 c, V2 h, double r) {
  double qx = std::fabs(p.x - c.x) - h.x + r;
  double qy = std::fabs(p.y - c.y) - h.y + r;
  double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// Line segment a-b thickened by r (rounded ends).
inline double sd_capsule(V2 p, V2 a, V2 b, double r) {
  V2 pa = p - a, ba = b - a;
  double h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return len(pa - ba * h) - r;
}

// Filled polygon (any simple polygon, points in order).
template <int N>
inline double sd_polygon(V2 p, const V2 (&v)[N]) {
  double d = dot(p - v[0], p - v[0]);
  double s = 1.0;
  for (int i = 0, j = N - 1; i < N; j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    double h = std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    V2 b = w - e * h;
    d = std::min(d, dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Band of half thickness t along a circle of radius r about c, from angle a0
// to a1 (radians, measured from +x toward +y, a0 < a1), with round ends.
inline double sd_arc(V2 p, V2 c, double r, double a0, double a1, double t) {
  V2 q = p - c;
  double a = std::atan2(q.y, q.x);
  const double two_pi = 6.283185307179586;
  while (a < a0) a += two_pi;
  if (a <= a1) return std::fabs(len(q) - r) - t;
  V2 e0 = c + V2{std::cos(a0) * r, std::sin(a0) * r};
  V2 e1 = c + V2{std::cos(a1) * r, std::sin(a1) * r};
  return std::min(len(p - e0), len(p - e1)) - t;
}

// Ellipse (approximate distance, good near the edge) with radii rx, ry, turned by angle.
inline double sd_ellipse(V2 p, V2 c, double rx, double ry, double angle) {
  V2 q = p - c;
  double cs = std::cos(angle), sn = std::sin(angle);
  V2 l{q.x * cs + q.y * sn, -q.x * sn + q.y * cs};
  double k = len(V2{l.x / rx, l.y / ry});
  return (k - 1.0) * std::min(rx, ry);
}

inline double sd_union(std::initializer_list<double> ds) {
  double m = 1e30;
  for (double d : ds) m = std::min(m, d);
  return m;
}
inline double sd_cut(double a, double b) { return std::max(a, -b); }

// Coverage of a pixel whose centre lies at distance d (in pixels) from the edge.
inline float coverage(double d_pixels) { return float(std::clamp(0.5 - d_pixels, 0.0, 1.0)); }

// Soft edge: 0 outside, rising to 1 over `feather` pixels inside.
inline float soft_coverage(double d_pixels, double feather) {
  double t = std::clamp(-d_pixels / feather, 0.0, 1.0);
  return float(t * t * (3.0 - 2.0 * t));
}

}  // namespace didovi::tools
