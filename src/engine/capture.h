// capture.h - copying the finished frame into a render texture.
//
// RequestFrame(target) asks the backend to copy the next rendered frame,
// scaled to the target's size, into target at the end of that frame (after
// the overlay, before present). The headless backend fills the target with
// its software picture of the frame when it has one, else leaves it black.
#pragma once

namespace engine {

class RenderTexture;

class Capture {
 public:
  static void RequestFrame(RenderTexture* target);
  static void CancelAll();
  // Engine side: pending targets of this frame, cleared after the backend served them.
  static int PendingCount();
  static RenderTexture* Pending(int i);
  static void ClearPending();
  // A render texture going away leaves the list (called by ~Texture).
  static void Forget(const void* target);
};

}  // namespace engine
