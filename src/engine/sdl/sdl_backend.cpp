#include "engine/sdl/sdl_backend.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/headless/script.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/sdl/gl_renderer.h"
#include "engine/sdl/overlay_painter.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_input.h"

namespace engine {
namespace {

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override { Shutdown(); }
  const char* name() const override { return "sdl"; }
  bool Init(const EngineConfig& config, std::string* error) override;
  void Shutdown() override;
  void PollEvents(std::vector<AppEvent>& events) override;
  void Render(const Camera* camera, const std::vector<MeshRenderer*>& sorted) override;
  void PaintOverlay(std::span<const GuiLabel> labels) override;
  void ServeCaptures() override;
  void Present(int target_fps) override;
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool ReadTexture(const RenderTexture& tex, std::vector<uint8_t>& rgba) override;
  void ReleaseTexture(Texture& tex) override;
  AudioDevice& audio() override { return *audio_in_use_; }
  bool SetClipboardText(const std::string& text) override;
  bool OpenUrl(const std::string& url) override;

 private:
  bool Fail(std::string* error, const std::string& what);
  void UpdateMapping();
  float WindowDisplayDpi() const;
  void HoldFrameRate(int target_fps);
  void CollectPictures();
  void StartPictures();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdl_up_ = false;
  sdl::GlRenderer renderer_;
  sdl::OverlayPainter overlay_;
  sdl::SdlAudioDevice audio_;
  // Without a device: the engine's virtual-time device, as headless runs use.
  std::unique_ptr<AudioDevice> virtual_audio_ = CreateVirtualAudioDevice();
  AudioDevice* audio_in_use_ = virtual_audio_.get();
  sdl::SdlInput input_;
  sdl::InputMapping map_;
  ScriptPlayer script_;  // --script: events added to the real input

  // The picture of the last frame, kept across the swap for --screenshot.
  bool keep_frame_ = false;
  bool frame_live_ = false;  // rendered, not yet presented
  std::vector<uint8_t> kept_;
  int kept_w_ = 0, kept_h_ = 0;

  std::chrono::steady_clock::time_point next_frame_{};
  bool pacing_ = false;

  // Read-backs under way: the capture id each renderer slot serves, and the
  // frames it has waited. After kPictureWaitFrames the copy is waited for.
  static constexpr int kPictureWaitFrames = 3;
  struct InFlight {
    uint32_t id = 0;
    int frames = 0;
  } in_flight_[sdl::GlRenderer::kReadbackSlots];
};

// While it lives, the process's stderr goes nowhere: the sound library of a
// machine without a sound card writes a screenful of its own complaints,
// where one line of ours says it all.
class QuietStderr {
 public:
#ifdef __unix__
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
#endif
};

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

// A window run's large blocks (decoded images, picture read-backs, the
// export's working buffers) are short-lived: from a fixed size up they are
// mapped on their own and go back to the system when freed. Left to glibc,
// the limit rises to the largest block freed so far (the atlas, 8 MiB), after
// which such blocks stay in the heaps of the threads that used them and the
// resident size only grows.
void KeepLargeBlocksOutOfTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // glibc's starting value, held
#endif
}

// The one line of a window size nothing can draw.
std::string TooLarge(int w, int h, const char* what, int most_w, int most_h) {
  return "--window " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " + what + " can show (at most " +
         std::to_string(most_w) + "x" + std::to_string(most_h) + ")";
}

// Whether SDL's video driver of this name puts a window on a screen: its
// offscreen and dummy drivers (and the dummy's evdev variant) draw nowhere.
bool ShowsWindows(const char* driver) {
  if (driver == nullptr) return false;
  const std::string d = driver;
  return d != "offscreen" && d != "dummy" && d != "evdev";
}

bool SdlBackend::Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
  Shutdown();
  return false;
}

bool SdlBackend::Init(const EngineConfig& config, std::string* error) {
  Shutdown();
  KeepLargeBlocksOutOfTheHeap();
  script_ = ScriptPlayer();
  if (!script_.Load(config.script, error)) return false;
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SIGINT and SIGTERM are the engine's (engine.cpp), as in a headless run;
  // SDL's own handlers would keep an inherited ignore.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  bool video_up = false;
  {
    // The display libraries SDL tries on the way (Wayland without a session)
    // write their own complaints; the one line of ours below says it all.
    QuietStderr quiet;
    video_up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  if (!video_up) {
    if (error) *error = std::string("SDL could not start: ") + SDL_GetError();
    return false;
  }
  sdl_up_ = true;
  // With no display it can reach, SDL falls back to a driver that draws into
  // memory: the game would run unseen, forever. That is no display.
  if (!ShowsWindows(SDL_GetCurrentVideoDriver())) {
    const char* x = std::getenv("DISPLAY");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (error) {
      *error = "no usable display";
      if (x && *x) *error += std::string(": nothing answers on DISPLAY ") + log::Printable(x);
      *error += std::string(" (SDL found only its \"") + log::Printable(driver ? driver : "") +
                "\" driver, which draws nowhere)";
    }
    Shutdown();
    return false;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  const int w = config.width > 0 ? config.width : 540;
  const int h = config.height > 0 ? config.height : 960;
  // A window no display can hold is refused before it is made: its buffers
  // alone would take gigabytes, and its frames seconds each.
  int most_w = 0, most_h = 0;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(d, &r) != 0) continue;
    most_w = std::max(most_w, r.w);
    most_h = std::max(most_h, r.h);
  }
  if (most_w > 0 && most_h > 0 && (w > most_w || h > most_h)) {
    if (error) *error = TooLarge(w, h, "the display", most_w, most_h);
    Shutdown();
    return false;
  }
  // Some X11 drivers give OpenGL ES contexts only through EGL: a second try goes that way.
  for (int attempt = 0; attempt < 2 && context_ == nullptr; ++attempt) {
    if (attempt == 1) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    }
    window_ = SDL_CreateWindow("DIDOVI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return Fail(error, "no window");
    context_ = SDL_GL_CreateContext(window_);
  }
  if (context_ == nullptr) return Fail(error, "no OpenGL ES 3.0 context");
  SDL_GL_MakeCurrent(window_, context_);
  {
    // Nor may the drawable (in pixels, larger than the window on a high-dpi
    // screen) exceed what the GL driver can draw and read back.
    GLint most_buffer = 0, most_texture = 0, most_viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most_buffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most_texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most_viewport);
    const int most_gl_w = std::min({most_buffer, most_texture, most_viewport[0]});
    const int most_gl_h = std::min({most_buffer, most_texture, most_viewport[1]});
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (most_gl_w > 0 && most_gl_h > 0 && (dw > most_gl_w || dh > most_gl_h)) {
      if (error) *error = TooLarge(w, h, "the GL driver", most_gl_w, most_gl_h);
      Shutdown();
      return false;
    }
  }
  SDL_GL_SetSwapInterval(1);  // vsync where there is one; the limiter holds the target anyway
  std::string why;
  if (!renderer_.Init(&why)) {
    if (error) *error = "renderer: " + why;
    Shutdown();
    return false;
  }
  overlay_.Init(DIDOVI_OVERLAY_FONT);  // without it the labels are not painted (logged)

  Screen::Set(w, h, WindowDisplayDpi());
  map_.game_w = w;
  map_.game_h = h;
  UpdateMapping();

  // Chosen once: voices live on the device that made them.
  bool audio_up = false, device_open = false;
  {
    QuietStderr quiet;
    audio_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    device_open = audio_up && audio_.Open(&why);
  }
  if (!audio_up) {
    log::Warning(std::string("no audio (") + SDL_GetError() + "); playing silently");
    audio_in_use_ = virtual_audio_.get();
  } else if (!device_open) {
    log::Warning("no audio device (" + why + "); playing silently");
    audio_in_use_ = virtual_audio_.get();
  } else {
    audio_in_use_ = &audio_;
  }

  keep_frame_ = !config.screenshot.empty();
  pacing_ = false;
  return true;
}

void SdlBackend::Shutdown() {
  if (!sdl_up_) return;
  audio_.Close();  // voices stay valid; nothing plays any more
  if (context_ != nullptr) {
    SDL_GL_MakeCurrent(window_, context_);
    overlay_.Shutdown();
    renderer_.Shutdown();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
  sdl_up_ = false;
  for (InFlight& f : in_flight_) f = InFlight{};
  frame_live_ = false;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void SdlBackend::UpdateMapping() {
  if (window_ == nullptr) return;
  SDL_GetWindowSize(window_, &map_.window_w, &map_.window_h);
  SDL_GL_GetDrawableSize(window_, &map_.drawable_w, &map_.drawable_h);
  map_.picture = sdl::Letterbox(map_.game_w, map_.game_h, map_.drawable_w, map_.drawable_h);
}

// The diagonal dots per inch of the display the window is on; 0 when SDL
// does not know them.
float SdlBackend::WindowDisplayDpi() const {
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) != 0) return 0;
  return std::isfinite(ddpi) && ddpi > 0 ? ddpi : 0;
}

void SdlBackend::PollEvents(std::vector<AppEvent>& events) {
  if (!sdl_up_) return;
  UpdateMapping();
  InputState& state = Input::state();
  input_.BeginFrame(state);
  const size_t first = events.size();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT) UpdateMapping();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
      Screen::dpi = WindowDisplayDpi();  // moved to another monitor
    if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && audio_in_use_ == &audio_ &&
        e.adevice.which == audio_.device_id())
      audio_.DeviceLost();
    input_.Handle(e, map_, events);
  }
  input_.EndFrame(state);
  // A scripted run plays its events over the window's own input.
  if (!script_.empty()) script_.Apply(Time::frameCount() - 1, Screen::height, false, state, events);
  for (size_t i = first; i < events.size(); ++i) {
    if (events[i] == AppEvent::Pause) audio_.SetPaused(true);
    if (events[i] == AppEvent::Resume) audio_.SetPaused(false);
  }
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

void SdlBackend::Render(const Camera* camera, const std::vector<MeshRenderer*>& sorted) {
  if (context_ == nullptr) return;
  renderer_.RenderFrame(camera, sorted, map_.picture, map_.drawable_w, map_.drawable_h);
  frame_live_ = true;
}

void SdlBackend::PaintOverlay(std::span<const GuiLabel> labels) {
  if (context_ == nullptr || !frame_live_) return;
  overlay_.Paint(labels, map_.picture, map_.game_w, map_.game_h);
}

void SdlBackend::CollectPictures() {
  for (int slot = 0; slot < sdl::GlRenderer::kReadbackSlots; ++slot) {
    if (!renderer_.ReadbackBusy(slot)) continue;
    InFlight& f = in_flight_[slot];
    if (!renderer_.ReadbackArrived(slot, f.frames >= kPictureWaitFrames)) {
      ++f.frames;
      continue;
    }
    int w = 0, h = 0;
    const uint8_t* rows = renderer_.MapReadback(slot, &w, &h);
    Picture pic;
    if (rows != nullptr) {  // GL rows lie bottom-up
      pic.top = rows + static_cast<ptrdiff_t>(h - 1) * w * 4;
      pic.width = w;
      pic.height = h;
      pic.stride = -static_cast<ptrdiff_t>(w) * 4;
    }
    const uint32_t id = f.id;
    f = InFlight{};
    Capture::Deliver(id, pic);  // while the buffer is still mapped
    renderer_.FinishReadback(slot);
  }
}

void SdlBackend::StartPictures() {
  // Ids first: a failed start delivers at once, and its callback may ask again.
  uint32_t failed[16];
  int failed_count = 0;
  uint32_t id = 0;
  const int n = Capture::PendingPictureCount();
  for (int i = 0; i < n; ++i) {
    const PictureRequest* r = Capture::PendingPicture(i, &id);
    if (r == nullptr) break;
    // Screen pixels to drawable pixels inside the picture rectangle.
    sdl::PixelRect src = map_.picture;
    if (r->source.width > 0 && r->source.height > 0 && map_.game_w > 0 && map_.game_h > 0) {
      const double kx = static_cast<double>(map_.picture.width) / map_.game_w;
      const double ky = static_cast<double>(map_.picture.height) / map_.game_h;
      src.x = map_.picture.x + static_cast<int>(r->source.x * kx + 0.5);
      src.y = map_.picture.y + static_cast<int>(r->source.y * ky + 0.5);
      src.width = static_cast<int>(r->source.width * kx + 0.5);
      src.height = static_cast<int>(r->source.height * ky + 0.5);
    }
    const int slot = frame_live_ ? renderer_.StartReadback(src, r->width, r->height) : -1;
    if (slot >= 0) {
      in_flight_[slot] = InFlight{id, 0};
    } else if (failed_count < 16) {
      failed[failed_count++] = id;
    }
  }
  Capture::ClearPendingPictures();
  for (int i = 0; i < failed_count; ++i) Capture::Deliver(failed[i], Picture{});
}

void SdlBackend::ServeCaptures() {
  if (context_ == nullptr) return;
  CollectPictures();
  StartPictures();
  if (!frame_live_) return;
  // The picture lands in the texture on the GPU and, as with the headless
  // backend, in the target's pixels for whoever reads them on the CPU.
  for (int i = 0; i < Capture::PendingCount(); ++i) {
    RenderTexture* target = Capture::Pending(i);
    if (target != nullptr && renderer_.CaptureInto(*target, map_.picture))
      renderer_.ReadTexture(*target, target->pixels);
  }
}

void SdlBackend::Present(int target_fps) {
  if (context_ == nullptr) return;
  if (keep_frame_ && frame_live_ &&
      renderer_.ReadFramebuffer({0, 0, map_.drawable_w, map_.drawable_h}, kept_)) {
    kept_w_ = map_.drawable_w;
    kept_h_ = map_.drawable_h;
  }
  SDL_GL_SwapWindow(window_);
  frame_live_ = false;
  HoldFrameRate(target_fps);
}

void SdlBackend::HoldFrameRate(int target_fps) {
  using clock = std::chrono::steady_clock;
  if (target_fps <= 0) {
    pacing_ = false;
    return;
  }
  const auto period = std::chrono::nanoseconds(1000000000LL / target_fps);
  const auto now = clock::now();
  // Frames are due on a fixed grid; after a long stall the grid starts anew
  // instead of racing to catch up.
  if (!pacing_ || now - next_frame_ > period) {
    next_frame_ = now + period;
    pacing_ = true;
    return;
  }
  if (next_frame_ > now) std::this_thread::sleep_until(next_frame_);
  next_frame_ += period;
}

bool SdlBackend::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (context_ != nullptr && frame_live_) {
    width = map_.drawable_w;
    height = map_.drawable_h;
    return renderer_.ReadFramebuffer({0, 0, width, height}, rgba);
  }
  if (kept_.empty()) return false;
  rgba = kept_;
  width = kept_w_;
  height = kept_h_;
  return true;
}

bool SdlBackend::SetClipboardText(const std::string& text) {
  if (!sdl_up_) return false;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log::Warning(std::string("clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlBackend::OpenUrl(const std::string& url) {
  if (!sdl_up_) return false;
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Warning("cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlBackend::ReadTexture(const RenderTexture& tex, std::vector<uint8_t>& rgba) {
  if (context_ == nullptr) return false;
  return renderer_.ReadTexture(tex, rgba);
}

void SdlBackend::ReleaseTexture(Texture& tex) {
  if (context_ != nullptr) renderer_.ReleaseTexture(tex);
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace engine
