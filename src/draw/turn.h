// turn.h - the sine and cosine of a rotation angle for the quad writers, the
// same bits as the C library's sinf and cosf.
//
// Every rotated quad needs the sine and cosine of its angle. Calling sinf and
// cosf (merged into one sincosf call by the compiler) costs a library call per
// quad; TurnOf computes the same two floats inline. It follows the C library's
// own single-precision method, step for step: the angle widened to double,
// for |angle| of 0.75 or more a reduction by multiples of pi/2 (n rounded from
// angle * 2/pi, remainder angle - n * pi/2), then two double polynomials in
// the remainder, rounded once to float; the quadrant n picks which polynomial
// is the sine and the signs. Below 2^-12 the sine is the angle itself and the
// cosine 1. From 120 on, and for infinities and NaN, the library is called.
//
// The library rounds differently on processors with fused multiply-add: there
// it runs a build of the same method whose multiply-adds are fused, which
// changes the last bit for a few angles. TurnOf asks the C library which build
// it chose (the same processor features the library checks) and runs the
// matching one, so the bits agree on every machine. Tests compare the two
// over every float angle below 120.
//
// TurnOf on a processor with fused multiply-add calls the fused build; a hot
// writer avoids the call by being built twice (TurnFor, DIDOVI_TURN_FUSED_BUILD).
//
// The inline method is the GNU C library's on x86-64 (versions 2.33 to 2.40,
// which report their processor choice); anywhere else TurnOf calls sinf and
// cosf.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GLIBC__) && __GLIBC_PREREQ(2, 33) && !__GLIBC_PREREQ(2, 41)
#define DIDOVI_TURN_INLINE 1
#else
#define DIDOVI_TURN_INLINE 0
#endif

namespace didovi {

struct Turn {
  float s = 0, k = 1;  // sine, cosine
};

namespace turn_detail {

// Widened angle range handled inline (|angle| below 120, in the float's top
// 12 bits without sign) and the reduction's constants.
constexpr uint32_t kTop12Small = 0x3f4;  // 0.75: no reduction below
constexpr uint32_t kTop12Tiny = 0x398;   // 2^-12: sine = angle, cosine = 1 below
constexpr uint32_t kTop12Large = 0x42f;  // 120: the library from here on
constexpr double kTwoOverPiScaled = 0x1.45f306dc9c883p+23;  // 2/pi * 2^24
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

// Cosine (c0..c4) and sine (s1..s3) coefficients; the second row, with the
// cosine's signs turned, serves quadrants 2 and 3.
struct Poly {
  double c0, c1, s1, c2, s2, c3, s3, c4;
};
constexpr Poly kPoly[2] = {
    {1.0, -0x1.ffffffd0c621cp-2, -0x1.555545995a603p-3, 0x1.55553e1068f19p-5, 0x1.1107605230bc4p-7,
     -0x1.6c087e89a359dp-10, -0x1.994eb3774cf24p-13, 0x1.99343027bf8c3p-16},
    {-1.0, 0x1.ffffffd0c621cp-2, -0x1.555545995a603p-3, -0x1.55553e1068f19p-5, 0x1.1107605230bc4p-7,
     0x1.6c087e89a359dp-10, -0x1.994eb3774cf24p-13, -0x1.99343027bf8c3p-16}};

// sinf and cosf themselves, kept out of line: the writers that inline the
// method stay free of a library call.
[[gnu::cold, gnu::noinline]] Turn LibraryTurn(float angle);

// a * b + c, fused or with the product rounded first.
template <bool kFused>
inline double MulAdd(double a, double b, double c) {
  if constexpr (kFused) return __builtin_fma(a, b, c);
  else return a * b + c;
}

template <bool kFused>
inline Turn Compute(float angle) {
  uint32_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  const uint32_t top = (bits >> 20) & 0x7ff;
  double x = angle;
  int n = 0;
  const Poly* p = &kPoly[0];
  if (top < kTop12Small) {
    if (top < kTop12Tiny) return {angle, 1.0f};
  } else if (top < kTop12Large) {
    n = (static_cast<int32_t>(x * kTwoOverPiScaled) + 0x800000) >> 24;
    const double r = MulAdd<kFused>(-static_cast<double>(n), kHalfPi, x);
    if (n & 2) p = &kPoly[1];
    x = (n + 1) & 2 ? -r : r;  // the sine's sign in quadrants 1 and 2 (a product with -1 in the library)
  } else {
    return LibraryTurn(angle);
  }
  const double x2 = x * x;
  const double x3 = x2 * x, x4 = x2 * x2;
  const double s_hi = MulAdd<kFused>(x2, p->s3, p->s2), c_hi = MulAdd<kFused>(x2, p->c4, p->c3);
  const double c_lo = MulAdd<kFused>(x2, p->c1, p->c0);
  const double x5 = x3 * x2, x6 = x4 * x2;
  const double s_lo = MulAdd<kFused>(x3, p->s1, x), c_mid = MulAdd<kFused>(x4, p->c2, c_lo);
  const float sin_poly = static_cast<float>(MulAdd<kFused>(x5, s_hi, s_lo));
  const float cos_poly = static_cast<float>(MulAdd<kFused>(x6, c_hi, c_mid));
  if (n & 1) return {cos_poly, sin_poly};
  return {sin_poly, cos_poly};
}

// True when the C library runs its fused build (set once at start-up).
extern const bool kLibraryFused;
// The fused build, compiled for processors with fused multiply-add.
Turn ComputeFused(float angle);

}  // namespace turn_detail

// Marks a function built for the fused build's processors, so a hot writer
// can be built twice and keep the sine and cosine inline in both.
#if DIDOVI_TURN_INLINE
#define DIDOVI_TURN_FUSED_BUILD __attribute__((target("fma")))
#else
#define DIDOVI_TURN_FUSED_BUILD
#endif

// Whether the writers built with DIDOVI_TURN_FUSED_BUILD are the ones to run.
inline bool TurnFusedInUse() { return turn_detail::kLibraryFused; }

// TurnOf inside a writer built for one of the two library builds.
template <bool kFused>
inline Turn TurnFor(float angle) {
#if DIDOVI_TURN_INLINE
  return turn_detail::Compute<kFused>(angle);
#else
  return {sinf(angle), cosf(angle)};
#endif
}

// sinf(angle) and cosf(angle), bit for bit.
inline Turn TurnOf(float angle) {
  if (TurnFusedInUse()) return turn_detail::ComputeFused(angle);
  return TurnFor<false>(angle);
}

}  // namespace didovi
