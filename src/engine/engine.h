// engine.h - the engine loop and the program's settings.
//
// Engine::Init picks up the settings, starts time, the random source, the
// data folder, the preference store and the backend; the caller then builds
// its scene and calls Engine::Run (or RunFrame in tests). One frame:
//
//   1. events (input snapshot, pause/resume/focus/quit)
//   2. first-frame steps of components new since the last frame
//   3. frame steps
//   4. due routines and tasks; web transfers polled
//   5. late-frame steps
//   6. rendering by render queue (stable by creation order)
//   7. overlay steps (immediate-mode labels, gui.h)
//   8. end-of-frame captures and routines waiting for the end of frame
//   9. present, frame-rate limit
//
// Quit (window closed, a script's quit line, --frames reached, Engine::Quit)
// finishes the current frame, then runs OnQuitting everywhere and saves the
// preference store, as a phone app does when it is closed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"

namespace engine {

struct EngineConfig {
  bool headless = false;
  int64_t frames = -1;     // stop after this many frames; -1 = run until quit
  bool seed_set = false;
  uint64_t seed = 0;
  std::string data_dir;    // "" = the XDG default
  std::string resource_dir;  // "" = the build's resource folder
  int width = 540, height = 960;
  std::string script;      // headless input script
  std::string screenshot;  // write the last frame here as PNG before quitting
  std::string settings;    // the scene's settings file (JSON); "" = built-in values
  bool debug_keys = false;  // --debug-keys: the game's developer keys (QGame::DebugKeysUpdate)
  // Headless runs advance a manual clock by exactly 1/60 s per frame, so a run
  // is the same on every machine. Set false to use the real clock.
  bool fixed_step = true;
  // Resource textures the first frame shows ("atlas_hi"): a window run
  // starts decoding them on a worker thread before the backend starts, so
  // the decoding overlaps the window and GL start. Headless runs ignore it.
  std::vector<std::string> decode_ahead;
  // Resource clips the scene loads at start ("Music/main_menu"): a window
  // run reads them on a worker thread while the backend starts.
  std::vector<std::string> load_ahead_clips;
};

// Parses argv. Returns false with a message for bad arguments; sets
// `help` for --help (the usage text is in `message` then).
bool ParseCommandLine(int argc, char** argv, EngineConfig& config, bool& help, std::string& message);

class Engine {
 public:
  static bool Init(const EngineConfig& config, std::unique_ptr<Backend> backend, std::string* error);
  static void RunFrame();
  // Frames until quit; then the quitting steps. Returns the exit code.
  static int Run();
  static void Quit();
  static bool quit_requested();
  // Quitting steps (once) and preference save; then the backend shuts down.
  static void Shutdown();

  static Backend& backend();
  static bool initialized();
  static const EngineConfig& config();
  static AudioDevice& audio();
};

}  // namespace engine
