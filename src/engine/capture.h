// capture.h - pictures of the finished frame.
//
// Two kinds of request, both served at the end of the frame (after the
// overlay, before present):
//
//   RequestFrame(target)   copies the next rendered frame, scaled to the
//                          target's size, into a render texture (on the GPU,
//                          and into its pixels for CPU readers). The headless
//                          backend fills the target black.
//   RequestPicture(req)    reads the next rendered frame (or a rectangle of
//                          it) back to the CPU, scaled to req.width x
//                          req.height, without making any frame wait for the
//                          read-back: the window backend starts an
//                          asynchronous copy and calls req.ready on the main
//                          thread a frame or two later, when the copy is
//                          there. The headless backend has no picture and
//                          delivers a black one at once.
//
// A picture request belongs to an owner; ForgetPictures(owner) drops its
// requests, served or not, so a callback never reaches an object that went
// away. The picture passed to `ready` is valid only during the call; it has
// no pixels (top null, size 0) when the backend could not read the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class RenderTexture;

// RGBA8 pixels; `top` is the picture's top row and `stride` the bytes from a
// row to the one below it (negative when the rows lie bottom-up in memory).
struct Picture {
  const uint8_t* top = nullptr;
  int width = 0, height = 0;
  ptrdiff_t stride = 0;
  const uint8_t* Row(int y) const { return top + stride * y; }
};

// A rectangle of the screen in pixels, bottom-left origin (the camera's and
// Screen's convention). Width or height 0: the whole frame.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct PictureRequest {
  const void* owner = nullptr;
  ScreenRect source;           // part of the frame to read; empty = all of it
  int width = 0, height = 0;   // size of the picture delivered
  std::function<void(const Picture&)> ready;
};

class Capture {
 public:
  static void RequestFrame(RenderTexture* target);
  static void RequestPicture(PictureRequest request);
  static void ForgetPictures(const void* owner);
  static void CancelAll();

  // ---- engine and backend side ----
  // Render-texture targets of this frame, cleared after the backend served them.
  static int PendingCount();
  static RenderTexture* Pending(int i);
  static void ClearPending();
  // A render texture going away leaves the list (called by ~Texture).
  static void Forget(const void* target);
  // Picture requests of this frame: the backend takes each (its id and what
  // it asks for) when it starts the read-back, and hands the picture in with
  // Deliver(id, ...) once it has it. A forgotten id delivers nothing.
  static int PendingPictureCount();
  static const PictureRequest* PendingPicture(int i, uint32_t* id);
  static void ClearPendingPictures();
  static void Deliver(uint32_t id, const Picture& picture);
  static int InFlightCount();  // read-backs started and not yet delivered
};

}  // namespace engine
