// headless_backend.cpp - the backend without window or device.
//
// Input comes from the script (--script, see script.h): each frame applies
// the script's events of that frame number (0-based) to touch 0, the mouse
// and the keys. Rendering only marks meshes and textures as uploaded; there is no
// software picture, so captures come out black (pictures at once) and
// ReadFrame says no. There is no clipboard and no opener either.
#include <chrono>
#include <string>
#include <thread>

#include "engine/engine.h"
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

  // The largest screen a headless run pretends to have: far beyond any
  // phone's, so a size past it is a mistake, not a device.
  static constexpr int kMaxSide = 8192;

  bool Init(const EngineConfig& config, std::string* error) override {
    if (config.width > kMaxSide || config.height > kMaxSide) {
      if (error)
        *error = "--window " + std::to_string(config.width) + "x" + std::to_string(config.height) +
                 " is larger than a headless run allows (at most " + std::to_string(kMaxSide) + "x" +
                 std::to_string(kMaxSide) + ")";
      return false;
    }
    width_ = config.width;
    height_ = config.height;
    sleep_ = !config.fixed_step;
    Screen::Set(width_, height_, 0);
    script_ = ScriptPlayer();
    if (!script_.Load(config.script, error)) return false;
    audio_ = CreateVirtualAudioDevice();
    last_present_ = std::chrono::steady_clock::now();
    return true;
  }

  void Shutdown() override {}

  void PollEvents(std::vector<AppEvent>& app) override {
    script_.Apply(Time::frameCount() - 1, height_, true, Input::state(), app);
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
    // Pictures: black ones, at once (there is nothing to wait for here). The
    // ids are taken first: a callback may ask for the next picture, which
    // waits for the next frame.
    struct Taken {
      uint32_t id;
      int width, height;
    } taken[16];
    int n = 0;
    uint32_t id = 0;
    for (int i = 0; i < Capture::PendingPictureCount() && n < 16; ++i) {
      const PictureRequest* r = Capture::PendingPicture(i, &id);
      taken[n++] = {id, r->width, r->height};
    }
    Capture::ClearPendingPictures();
    for (int k = 0; k < n; ++k) {
      const size_t bytes = static_cast<size_t>(taken[k].width) * taken[k].height * 4;
      if (black_.size() < bytes) {
        black_.assign(bytes, 0);
        for (size_t p = 3; p < bytes; p += 4) black_[p] = 255;
      }
      Picture pic;
      pic.top = black_.data();
      pic.width = taken[k].width;
      pic.height = taken[k].height;
      pic.stride = static_cast<ptrdiff_t>(taken[k].width) * 4;
      Capture::Deliver(taken[k].id, pic);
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
  ScriptPlayer script_;
  std::unique_ptr<AudioDevice> audio_;
  std::chrono::steady_clock::time_point last_present_{};
  std::vector<uint8_t> black_;
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
