// backend.h - what a backend provides to the engine.
//
// One interface, two drivers chosen at start-up: the SDL2 + OpenGL ES 3 +
// SDL audio backend (src/engine/sdl) and the headless one
// (src/engine/headless) that has no window and no device. The game cannot
// tell them apart.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <span>

#include "engine/audio.h"
#include "engine/gui.h"
#include "engine/render.h"

namespace engine {

struct EngineConfig;

enum class AppEvent { Pause, Resume, FocusGained, FocusLost, Quit };

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Opens the window / devices. On failure returns false with a one-line reason.
  virtual bool Init(const EngineConfig& config, std::string* error) = 0;
  virtual void Shutdown() = 0;

  // Start of a frame: fill Input::state() and append this frame's app events.
  virtual void PollEvents(std::vector<AppEvent>& events) = 0;
  // Draw the renderers (already sorted by render queue, then creation order)
  // through the camera; upload dirty meshes and textures on the way.
  virtual void Render(const Camera* camera, const std::vector<MeshRenderer*>& sorted) = 0;
  // After the overlay steps: paint this frame's labels over the rendered
  // frame (a backend without a screen paints nothing).
  virtual void PaintOverlay(std::span<const GuiLabel> labels) {}
  // Every frame after rendering: copy the frame into every pending capture
  // target, start the read-back of every pending picture request, and hand
  // in the pictures of earlier read-backs that have arrived (capture.h).
  virtual void ServeCaptures() = 0;
  // Show the frame and hold the frame-rate target.
  virtual void Present(int target_fps) = 0;

  // The picture of the last rendered frame, RGBA8, row 0 = top. False when
  // the backend cannot read its frame.
  virtual bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Reads a render texture's contents (captures).
  virtual bool ReadTexture(const RenderTexture& tex, std::vector<uint8_t>& rgba) = 0;
  // Forget backend resources of a texture or mesh that goes away.
  virtual void ReleaseTexture(Texture& tex) = 0;

  virtual AudioDevice& audio() = 0;

  // The desktop's clipboard and its opener of addresses and files (a file
  // is named by a file:// address). False when the backend has neither.
  virtual bool SetClipboardText(const std::string& text) { return false; }
  virtual bool OpenUrl(const std::string& url) { return false; }
};

std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace engine
