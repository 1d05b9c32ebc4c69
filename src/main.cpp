// Didovi: the program. Parses the command line, starts the engine with the
// headless or the SDL backend, builds the scene and runs it.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/settings_file.h"
#include "engine/web.h"
#include "host/game_scene.h"
#include "platform/save_writer.h"
#ifdef DIDOVI_HAVE_SDL
#include "engine/sdl/sdl_backend.h"
#endif

namespace {

// The one place where the game's scene is put together: the scene's values
// and then the objects (see host/game_scene.h). False when start-up stopped.
bool BuildScene() {
  didovi::SceneSettings settings;
  didovi::ApplySettingsFile(settings);
  std::string error;
  if (didovi::BuildGameScene(settings, &error) == nullptr) {
    std::fprintf(stderr, "didovi: the game could not start: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The start-up benchmark's probe: with DIDOVI_EXIT_AFTER_FIRST_FRAME=1 in
// the environment a window run presents one frame, prints the moment that
// frame was handed to the window ("first_frame_ns N", CLOCK_MONOTONIC, the
// clock of the process that started this one) and ends at once, without the
// quitting steps, so that a run is timed from its exec to its first frame.
bool FirstFrameProbe() {
  const char* v = std::getenv("DIDOVI_EXIT_AFTER_FIRST_FRAME");
  return v != nullptr && v[0] == '1' && v[1] == '\0';
}

[[noreturn]] void PresentFirstFrameAndExit() {
  engine::Engine::RunFrame();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("first_frame_ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
  std::_Exit(0);
}

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  engine::EngineConfig config;
  bool help = false;
  std::string message;
  if (!engine::ParseCommandLine(argc, argv, config, help, message)) {
    std::fprintf(stderr, "didovi: %s\n", message.c_str());
    return 2;
  }
  if (help) {
    std::fputs(message.c_str(), stdout);
    return 0;
  }

  std::unique_ptr<engine::Backend> backend;
  if (config.headless) {
    backend = engine::CreateHeadlessBackend();
  } else {
#ifdef DIDOVI_HAVE_SDL
    if (!HaveDisplay()) {
      std::fprintf(stderr, "didovi: no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless\n");
      return 1;
    }
    backend = engine::CreateSdlBackend();
#else
    (void)HaveDisplay;
    std::fprintf(stderr, "didovi: this build has no window backend; run with --headless\n");
    return 1;
#endif
  }

  // The atlas of the default quality level is decoded, and the clips read,
  // while the window opens.
  config.decode_ahead = {didovi::SceneSettings{}.texture_hi};
  config.load_ahead_clips = didovi::StartupClips(didovi::SceneSettings{});
  std::string error;
  if (!engine::Engine::Init(config, std::move(backend), &error)) {
    const bool script_error = error.rfind("script ", 0) == 0 || error.rfind("cannot read the script", 0) == 0;
    const bool size_error = error.rfind("--window ", 0) == 0;
    if (config.headless || script_error || size_error) {
      std::fprintf(stderr, "didovi: %s\n", error.c_str());
    } else if (error.rfind("no usable display", 0) == 0) {
      std::fprintf(stderr, "didovi: %s; run with --headless\n", error.c_str());
    } else {
      std::fprintf(stderr, "didovi: cannot open a window (%s); run with --headless\n", error.c_str());
    }
    return 1;
  }
  engine::SettingsFile::Load(config.settings);
  engine::Web::ApplySettings();
  // Saves go to disk on the writer's thread; quitting waits for the last.
  platform::SaveWriter& saves = platform::SaveWriter::Shared();
  saves.Start();
  if (!BuildScene()) {
    engine::Engine::Shutdown();
    saves.Stop();
    return 1;
  }
  engine::SettingsFile::ReportUnused();
  if (!config.headless && FirstFrameProbe()) PresentFirstFrameAndExit();
  int status = engine::Engine::Run();
  saves.Stop();
  if (saves.failed()) {
    std::fprintf(stderr, "didovi: %d save(s) could not be written; progress was not kept\n", saves.failures());
    status = 1;
  }
  if (engine::Prefs::WriteFailed()) {
    std::fprintf(stderr, "didovi: %d preference write(s) failed; the preferences were not kept\n",
                 engine::Prefs::WriteFailures());
    status = 1;
  }
  return status;
}
