// engine.cpp - start-up, the frame loop, quitting and the command line.
#include "engine/engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <signal.h>
#include <random>
#include <unistd.h>

#include "engine/audio.h"
#include "engine/capture.h"
#include "engine/files.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/png_file.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/web.h"

namespace engine {

// ============================================================================
// State
// ============================================================================
namespace {
// Used both for the manual clock's advance in RunFrame and for Time's fixed delta; the two must
// stay equal.
constexpr double kFixedStep = 1.0 / 60.0;

// The one state behind the static Engine methods. Time holds a pointer to manual_clock during a
// fixed-step run, so the clock lives here and not in Init. The events and sorted vectors are
// refilled each frame and kept to reuse their memory.
struct EngineState {
  bool initialized = false;
  bool quit = false;
  bool shut_down = true;
  int64_t frames_run = 0;
  EngineConfig config;
  std::unique_ptr<Backend> backend;
  ManualClock manual_clock;
  std::vector<AppEvent> events;
  std::vector<MeshRenderer*> sorted;
  bool screenshot_failed = false;
};

// SIGINT and SIGTERM, in a window run as in a headless one: the run ends
// after the current frame with the quitting steps and the saves, as closing
// the window does. Installed over whatever the process inherited, so a game
// started in the background (which inherits SIGINT ignored) still stops.
volatile std::sig_atomic_t g_stop_signal = 0;
// A signal handler may do very little, so this one just sets a flag; RunFrame reads it after the
// events and turns it into a normal quit.
extern "C" void OnStopSignal(int) { g_stop_signal = 1; }
void CatchStopSignals() {
  g_stop_signal = 0;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

// Made on first use and not deleted, so code that runs during static destruction can still reach
// it.
EngineState& E() {
  static EngineState* s = new EngineState();
  return *s;
}

AudioDevice& FallbackAudio() {
  static std::unique_ptr<AudioDevice> d = CreateVirtualAudioDevice();
  return *d;
}

// Two 32-bit draws fill the high and low halves, and the steady clock's count is mixed in, so the
// seed does not rest on random_device alone.
uint64_t FreshSeed() {
  std::random_device rd;
  return (uint64_t{rd()} << 32) ^ rd() ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The build's resource folder: next to the program, or one folder up (tests).
std::string DefaultResourceDir() {
  // readlink writes no closing zero, so the string below is built from the returned length.
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    std::string dir(buf, static_cast<size_t>(n));
    dir.resize(dir.find_last_of('/'));
    // Looks beside the program and then up to two folders above it: for /opt/game/bin/didovi these
    // are /opt/game/bin, /opt/game and /opt. The root itself is not tried. With no match the
    // relative name is returned, which depends on the working directory.
    for (int up = 0; up < 3; ++up) {
      if (Files::Exists(dir + "/resources")) return dir + "/resources";
      const size_t slash = dir.find_last_of('/');
      if (slash == std::string::npos || slash == 0) break;
      dir.resize(slash);
    }
  }
  return "resources";
}

}  // namespace

// ============================================================================
// Command line
// ============================================================================
static const char kUsage[] =
    "usage: didovi [options]\n"
    "  --headless          run without a window or sound (input from --script)\n"
    "  --frames N          stop after N frames\n"
    "  --seed S            seed of the random source (a number)\n"
    "  --data-dir D        folder for saves and preferences\n"
    "                      (default $XDG_DATA_HOME/didovi or ~/.local/share/didovi)\n"
    "  --window WxH        window size in pixels (default 540x960; also the headless screen)\n"
    "  --script FILE       input script, one event a line (a window run adds it to\n"
    "                      the mouse; a headless run takes all its input from it):\n"
    "                        F down X Y | F move X Y | F up | F key escape |\n"
    "                        F pause | F resume | F focus | F blur | F quit\n"
    "                      (F = frame from 0, X Y = pixels from the top left)\n"
    "  --screenshot PATH   write the last frame as PNG when the run ends\n"
    "  --resources D       folder of the game's resources (default: the build's)\n"
    "  --settings FILE     the scene's settings (JSON: addresses, ids, keys, switches)\n"
    "  --debug-keys        the developer keys: C palette, G drop, D clear full rows,\n"
    "                      N new blocks, F board step on/off, L difficulty\n"
    "  --help              show this text\n";

// Options are stored in config as they are read, so after a false return it may hold the earlier
// ones. A repeated option overwrites its earlier value. --help ends the parsing at once, whatever
// follows it.
bool ParseCommandLine(int argc, char** argv, EngineConfig& config, bool& help, std::string& message) {
  help = false;
  // Moves i onto the value, so that the loop does not read it as an option. The value is taken as
  // it stands, even if it starts with dashes: "--frames --headless" fails on the number, not on a
  // lacking value.
  auto need = [&](int& i, const std::string& flag, std::string& value) {
    if (i + 1 >= argc) {
      message = flag + " needs a value";
      return false;
    }
    value = argv[++i];
    return true;
  };
  // Digits only, so signs and spaces are refused before strtoll could accept them. 19 digits is
  // the length of the largest 64-bit value; a 19-digit number above it comes back from strtoll as
  // that maximum. `out` may be changed even when the range test fails.
  auto parse_int = [](const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s.size() > 19) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return out >= lo && out <= hi;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
      message = kUsage;
      return true;
    } else if (a == "--headless") {
      config.headless = true;
    } else if (a == "--debug-keys") {
      config.debug_keys = true;
    } else if (a == "--frames") {
      long long n;
      if (!need(i, a, v)) return false;
      // Zero is allowed: Run then goes straight to Shutdown without a frame.
      if (!parse_int(v, 0, INT64_MAX, n)) {
        message = "--frames needs a whole number of frames, not \"" + v + "\"";
        return false;
      }
      config.frames = n;
    } else if (a == "--seed") {
      if (!need(i, a, v)) return false;
      // The largest seed has 20 digits. A 20-digit number above it, such as 99999999999999999999,
      // passes this test and is caught by ERANGE below.
      bool digits = !v.empty() && v.size() <= 20;
      for (char c : v) digits = digits && c >= '0' && c <= '9';
      // strtoull leaves errno alone when it succeeds, so an old ERANGE would otherwise refuse a
      // good seed.
      errno = 0;
      const unsigned long long s = digits ? std::strtoull(v.c_str(), nullptr, 10) : 0;
      if (!digits || errno == ERANGE) {
        message = "--seed needs a number from 0 to 18446744073709551615, not \"" + v + "\"";
        return false;
      }
      config.seed_set = true;
      config.seed = s;
    } else if (a == "--data-dir") {
      if (!need(i, a, v)) return false;
      // An empty data_dir in the config means the default folder, so an empty value is refused
      // here instead of quietly choosing it.
      if (v.empty()) {
        message = "--data-dir needs a folder";
        return false;
      }
      config.data_dir = v;
    } else if (a == "--resources") {
      if (!need(i, a, v)) return false;
      config.resource_dir = v;
    } else if (a == "--window") {
      if (!need(i, a, v)) return false;
      // Splits at the first x. "540x" fails on its empty height, and "540x960x2" fails because
      // "960x2" is not all digits.
      const size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !parse_int(v.substr(0, x), 1, 16384, w) ||
          !parse_int(v.substr(x + 1), 1, 16384, h)) {
        message = "--window needs WIDTHxHEIGHT in pixels (like 540x960), not \"" + v + "\"";
        return false;
      }
      config.width = static_cast<int>(w);
      config.height = static_cast<int>(h);
    } else if (a == "--script") {
      if (!need(i, a, v)) return false;
      config.script = v;
    } else if (a == "--settings") {
      if (!need(i, a, v)) return false;
      if (v.empty()) {
        message = "--settings needs a file";
        return false;
      }
      config.settings = v;
    } else if (a == "--screenshot") {
      if (!need(i, a, v)) return false;
      config.screenshot = v;
    } else {
      message = "unknown option \"" + a + "\" (see --help)";
      return false;
    }
  }
  return true;
}

// ============================================================================
// Engine
// ============================================================================
bool Engine::Init(const EngineConfig& config, std::unique_ptr<Backend> backend, std::string* error) {
  EngineState& s = E();
  // A second Init ends the running engine first, with its quitting steps and saves, before its
  // state is overwritten.
  if (s.initialized) Shutdown();
  if (!backend) {
    if (error) *error = "no backend";
    return false;
  }
  s.config = config;
  Gui::Reset();
  s.quit = false;
  s.frames_run = 0;
  s.events.clear();
  s.events.reserve(32);
  s.sorted.clear();
  s.sorted.reserve(64);

  // Time first: everything after may read it. A window run given a seed and
  // a script steps the same fixed time as a headless run, so it repeats it.
  const bool repeatable = config.headless || (config.seed_set && !config.script.empty());
  // The manual clock starts at the computer's present date and offset, so the steps repeat from
  // run to run but the calendar time does not. In other runs a null clock and a zero delta undo
  // what an earlier Init may have set.
  if (repeatable && config.fixed_step) {
    s.manual_clock = ManualClock{};
    s.manual_clock.utc = RealClock().UtcNow();
    s.manual_clock.offset_minutes = RealClock().LocalOffsetMinutes();
    Time::SetClock(&s.manual_clock);
    Time::SetFixedDelta(static_cast<float>(kFixedStep));
  } else {
    Time::SetClock(nullptr);
    Time::SetFixedDelta(0);
  }
  Time::Start();
  Time::targetFrameRate = -1;
  const uint64_t seed = config.seed_set ? config.seed : FreshSeed();
  Random::Seed(seed);
  // A seed drawn by chance is logged, as it could not be found again afterwards.
  if (!config.seed_set) log::Info("random seed " + std::to_string(seed) + " (repeat the run with --seed " + std::to_string(seed) + ")");
  Random::Reset();
  Scheduler::Clear();
  Input::state() = InputState{};
  Screen::Set(config.width, config.height, 0);

  // Both folders must be set before the first use below: resources are loaded from the root, and
  // Prefs::Load reads the stored preferences.
  Files::SetPersistentDataPath(config.data_dir);
  Resources::SetRoot(config.resource_dir.empty() ? DefaultResourceDir() : config.resource_dir);
  if (!config.headless)
    for (const std::string& name : config.decode_ahead)
      if (Texture* tex = Resources::LoadTexture(name)) tex->DecodeAhead();
  if (!config.headless) Resources::LoadAudioClipsAhead(config.load_ahead_clips);
  Prefs::Load();

  std::string why;
  // On failure the backend is still owned by the parameter and goes with it, and initialized stays
  // false. The clock is reset so that Time does not go on using the manual one. A backend that
  // gives no reason gets a general message.
  if (!backend->Init(s.config, &why)) {
    if (error) *error = why.empty() ? std::string(backend->name()) + " backend failed to start" : why;
    Time::SetClock(nullptr);
    return false;
  }
  s.backend = std::move(backend);
  // Started after the backend is up, so that a failed Init leaves no writer thread behind.
  Prefs::StartWriter();  // from here on the preferences are written on their own thread
  s.screenshot_failed = false;
  CatchStopSignals();
  s.initialized = true;
  s.shut_down = false;
  return true;
}

void Engine::RunFrame() {
  EngineState& s = E();
  if (!s.initialized) return;
  Backend& b = *s.backend;

  // 1. Time and events.
  if (s.frames_run > 0 && &Time::clock() == &s.manual_clock) s.manual_clock.Advance(kFixedStep);
  // The manual clock has been advanced just above, except before the first frame: frame 0 runs at
  // the start time and frame 60 one second later.
  Time::BeginFrame();
  Input::BeginFrame();
  s.events.clear();
  b.PollEvents(s.events);
  for (AppEvent e : s.events) {
    switch (e) {
      case AppEvent::Pause:
        Scene::BroadcastPause(true);
        // The app may be killed in the background: what changed, and a
        // write that failed, go to the writer now.
        Prefs::Flush(true);
        break;
      case AppEvent::Resume: Scene::BroadcastPause(false); break;
      case AppEvent::FocusGained: Scene::BroadcastFocus(true); break;
      case AppEvent::FocusLost: Scene::BroadcastFocus(false); break;
      // Only a flag: the frame still runs through to its end, and Run stops before the next one.
      case AppEvent::Quit: s.quit = true; break;
    }
  }
  if (g_stop_signal) s.quit = true;

  // 2-5. Steps, routines and tasks.
  Scene::RunFirstFrameSteps();
  Scene::RunFrameSteps();
  Web::Poll();
  Scheduler::RunDue();
  Scene::RunLateFrameSteps();

  // 6. Rendering by render queue, equal queues in creation order.
  s.sorted.clear();
  for (MeshRenderer* r : MeshRenderer::all()) {
    // The sort below reads material without a test, so renderers lacking one must be dropped here.
    if (!r->enabled || !r->material || !r->object() || r->object()->destroyed()) continue;
    s.sorted.push_back(r);
  }
  // std::sort does not keep equal elements in place, so creation order breaks the ties. Queue and
  // order pairs (3000, 1), (2000, 5), (2000, 2) are drawn as (2000, 2), (2000, 5), (3000, 1).
  std::sort(s.sorted.begin(), s.sorted.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
    if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
    return a->order < b->order;
  });
  b.Render(Camera::main(), s.sorted);

  // 7-8. Overlay, captures, end of frame.
  Gui::BeginOverlay();
  Scene::RunOverlaySteps();
  // After Render, so that the labels lie over the scene, and before ServeCaptures, so that
  // captures are served once the overlay is painted.
  b.PaintOverlay(Gui::Labels());
  // Every frame: read-backs started in earlier frames are collected here.
  b.ServeCaptures();
  // Cleared once served, so that a request is not answered again next frame. The end-of-frame
  // routines run after this, so their new requests are not wiped and wait for the next frame.
  Capture::ClearPending();
  Capture::ClearPendingPictures();
  Scheduler::RunEndOfFrame();
  // The frame's preference changes, as one write on the writer's thread
  // (before the present, which may wait for the display).
  Prefs::Flush();

  // 9. Sound, present.
  AudioSource::PushAll();
  b.audio().FrameUpdate(Time::deltaTime());
  b.Present(Time::targetFrameRate);
  // Web requests come later: libcurl loads on its own thread once the first
  // frame is out, never before it.
  if (s.frames_run == 0) Web::LoadAhead();
  // Last, because the steps, the renderer list and the overlay of this frame may still refer to
  // destroyed objects. The pointers left in s.sorted are not read again before the next frame
  // clears it.
  Scene::CollectDestroyed();

  // Counted at the end, so frames_run is the index of the current frame, from 0, everywhere above.
  // With --frames 1 it becomes 1 here and the run quits.
  ++s.frames_run;
  if (s.config.frames >= 0 && s.frames_run >= s.config.frames) s.quit = true;
}

// The loop tests the frame limit itself because RunFrame tests it only after a frame, too late for
// a limit of 0. The exit code is 1 without a successful Init or when the PNG could not be written;
// a backend with no picture logs a warning and leaves it 0.
int Engine::Run() {
  EngineState& s = E();
  if (!s.initialized) return 1;
  while (!s.quit && !(s.config.frames >= 0 && s.frames_run >= s.config.frames)) RunFrame();
  Shutdown();
  return s.screenshot_failed ? 1 : 0;
}

// Takes effect at the end of the current frame. Init clears the flag, so a call made before Init
// is lost.
void Engine::Quit() { E().quit = true; }
bool Engine::quit_requested() { return E().quit; }

void Engine::Shutdown() {
  EngineState& s = E();
  // Makes a repeated call harmless, such as one after Run, which has already shut down.
  if (!s.initialized) return;
  if (!s.shut_down) {
    s.shut_down = true;
    Scene::BroadcastQuitting();
    // After the quitting steps, so that preferences they change are written too.
    Prefs::StopWriter();  // the last changes written, the thread joined
    if (!s.config.screenshot.empty()) {
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      // The picture must be read while the backend still runs. Four bytes a pixel: 540x960 needs
      // 2073600. Casting w first makes the whole product a size_t, so it cannot overflow an int.
      if (s.backend->ReadFrame(rgba, w, h) && w > 0 && h > 0 && rgba.size() == static_cast<size_t>(w) * h * 4) {
        s.screenshot_failed = !WritePngFile(s.config.screenshot, rgba, w, h);
      } else {
        log::Warning(std::string("screenshot: the ") + s.backend->name() + " backend has no picture to write");
      }
    }
  }
  // The scene, transfers, routines, captures and cached resources go before the backend, since
  // while they are released Engine::audio() still hands out the backend's device.
  Scene::Clear();
  Web::Shutdown();
  Scheduler::Clear();
  Capture::CancelAll();
  Resources::ClearCache();
  s.backend->Shutdown();
  s.backend.reset();
  s.initialized = false;
  // Time lets go of manual_clock, which the next Init overwrites.
  Time::SetClock(nullptr);
  Time::SetFixedDelta(0);
}

// Valid only between a successful Init and Shutdown; outside that the pointer is null. Test
// initialized() first.
Backend& Engine::backend() { return *E().backend; }
bool Engine::initialized() { return E().initialized; }
// Refers to the engine's own copy, which outlives Shutdown and is replaced by the next Init.
const EngineConfig& Engine::config() { return E().config; }
AudioDevice& Engine::audio() {
  EngineState& s = E();
  // Without a running backend the caller gets a virtual device, made on first use, so code that
  // plays sound needs no test of its own.
  return s.initialized ? s.backend->audio() : FallbackAudio();
}

}  // namespace engine
