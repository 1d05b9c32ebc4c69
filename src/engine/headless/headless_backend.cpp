// headless_backend.cpp - the backend without window or device.
//
// Input comes from the script (--script): each frame applies the script's
// events of that frame number (0-based) to touch 0, the mouse and the keys.
// A touch that went down is Began in its frame, Moved in a frame with a
// move, Stationary otherwise, Ended in the frame of its up and gone in the
// next one. The script's Y is measured from the top; the engine's from the
// bottom. Rendering only marks meshes and textures as uploaded; there is no
// software picture, so captures come out black and ReadFrame says no.
#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless/script.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "engine/capture.h"
#include "engine/time.h"

namespace engine {

namespace {
class HeadlessBackend : public Backend {
 public:
  const char* name() const override { return "headless"; }

  bool Init(const EngineConfig& config, std::string* error) override {
    width_ = config.width;
    height_ = config.height;
    sleep_ = !config.fixed_step;
    Screen::Set(width_, height_, 0);
    events_.clear();
    next_ = 0;
    if (!config.script.empty()) {
      std::string text, why;
      if (!Files::ReadAll(config.script, text)) {
        if (error) *error = "cannot read the script " + config.script;
        return false;
      }
      if (!ParseInputScript(text, events_, why)) {
        if (error) *error = "script " + config.script + ": " + why;
        return false;
      }
    }
    audio_ = CreateVirtualAudioDevice();
    last_present_ = std::chrono::steady_clock::now();
    return true;
  }

  void Shutdown() override {}

  void PollEvents(std::vector<AppEvent>& app) override {
    InputState& in = Input::state();
    // Yesterday's Ended touch is gone; a held touch is stationary until moved.
    if (in.touch_count > 0) {
      Touch& t = in.touches[0];
      if (t.phase == TouchPhase::Ended) {
        in.touch_count = 0;
      } else {
        t.phase = TouchPhase::Stationary;
      }
    }
    in.held[static_cast<int>(Key::Escape)] = false;

    const long long frame = Time::frameCount() - 1;
    while (next_ < events_.size() && events_[next_].frame < frame) ++next_;  // (frames already past)
    for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
      const ScriptEvent& e = events_[next_];
      const Vec2 p{e.x, static_cast<float>(height_) - e.y};
      switch (e.kind) {
        case ScriptEvent::Kind::Down:
          in.touch_count = 1;
          in.touches[0] = Touch{0, p, TouchPhase::Began};
          in.mouse_down = true;
          in.mouse_position = p;
          break;
        case ScriptEvent::Kind::Move:
          in.mouse_position = p;
          if (in.touch_count > 0 && in.touches[0].phase != TouchPhase::Ended) {
            in.touches[0].position = p;
            if (in.touches[0].phase != TouchPhase::Began) in.touches[0].phase = TouchPhase::Moved;
          }
          break;
        case ScriptEvent::Kind::Up:
          if (in.touch_count > 0) in.touches[0].phase = TouchPhase::Ended;
          in.mouse_down = false;
          break;
        case ScriptEvent::Kind::KeyEscape:
          in.held[static_cast<int>(Key::Escape)] = true;
          in.pressed[static_cast<int>(Key::Escape)] = true;
          break;
        case ScriptEvent::Kind::Pause: app.push_back(AppEvent::Pause); break;
        case ScriptEvent::Kind::Resume: app.push_back(AppEvent::Resume); break;
        case ScriptEvent::Kind::Focus: app.push_back(AppEvent::FocusGained); break;
        case ScriptEvent::Kind::Blur: app.push_back(AppEvent::FocusLost); break;
        case ScriptEvent::Kind::Quit: app.push_back(AppEvent::Quit); break;
      }
    }
  }

  void Render(const Camera* camera, const std::vector<MeshRenderer*>& sorted) override {
    rendered_ = static_cast<int>(sorted.size());
    for (MeshRenderer* r : sorted) {
      if (MeshFilter* f = r->filter()) {
        f->mesh.vertices_dirty = false;
        f->mesh.triangles_dirty = false;
      }
      if (r->material && r->material->mainTexture) r->material->mainTexture->dirty = false;
    }
  }

  void ServeCaptures() override {
    for (int i = 0; i < Capture::PendingCount(); ++i) {
      RenderTexture* t = Capture::Pending(i);
      t->pixels.assign(static_cast<size_t>(t->width) * t->height * 4, 0);
      for (size_t p = 3; p < t->pixels.size(); p += 4) t->pixels[p] = 255;
    }
  }

  void Present(int target_fps) override {
    if (!sleep_ || target_fps <= 0) return;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / target_fps));
    const auto next = last_present_ + period;
    const auto now = std::chrono::steady_clock::now();
    if (next > now) std::this_thread::sleep_until(next);
    last_present_ = std::max(next, now);
  }

  bool ReadFrame(std::vector<uint8_t>&, int&, int&) override { return false; }

  bool ReadTexture(const RenderTexture& tex, std::vector<uint8_t>& rgba) override {
    if (tex.pixels.size() != static_cast<size_t>(tex.width) * tex.height * 4) return false;
    rgba = tex.pixels;
    return true;
  }

  void ReleaseTexture(Texture& tex) override { tex.handle = 0; }

  AudioDevice& audio() override { return *audio_; }

 private:
  int width_ = 540, height_ = 960;
  bool sleep_ = false;
  int rendered_ = 0;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::unique_ptr<AudioDevice> audio_;
  std::chrono::steady_clock::time_point last_present_{};
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
