// turn.cpp - which of the C library's two sine and cosine builds is in use,
// and the fused build of TurnOf's method.
#include "draw/turn.h"

#if DIDOVI_TURN_INLINE
#include <sys/platform/x86.h>
#endif

namespace didovi::turn_detail {

namespace {
// The library's own choice: its fused build when FMA and AVX2 are both
// usable (as it reports them, after any tunables the user set).
bool LibraryRunsFused() {
#if DIDOVI_TURN_INLINE
  return CPU_FEATURE_ACTIVE(FMA) && CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}
}  // namespace

const bool kLibraryFused = LibraryRunsFused();

Turn LibraryTurn(float angle) { return {sinf(angle), cosf(angle)}; }

DIDOVI_TURN_FUSED_BUILD Turn ComputeFused(float angle) { return TurnFor<true>(angle); }

}  // namespace didovi::turn_detail
