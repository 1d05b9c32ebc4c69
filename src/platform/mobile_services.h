// mobile_services.h - the mobile-services package.
//
// On a phone this package records the screen for replays, encodes GIFs,
// shares files and texts and asks the store for its review prompt. The
// desktop build keeps its calls and logs what it is asked: initialisation is
// remembered, a recorder records nothing and its clips have no frames, an
// export fails at once, and shares are only logged.
#pragma once
#include <functional>
#include <string>

namespace didovi {

class MobileServices {
 public:
  static bool IsInitialized();
  static void Init();

  // ---- Replay recorder ----
  struct RecorderSettings {
    bool auto_height = true;
    int width = 0;
    int fps = 0;
    float buffer_seconds = 0;
  };
  struct Clip {
    int frame_count = 0;
  };
  struct Recorder {
    RecorderSettings settings;
    bool recording = false;
  };
  static void SetupRecorder(Recorder& recorder, const RecorderSettings& settings);
  static void StartRecording(Recorder& recorder);
  // Stops and returns the buffered frames (none on the desktop).
  static Clip StopRecording(Recorder& recorder);
  static bool IsRecording(const Recorder& recorder);
  // Exports a clip as a GIF; completes at once with an empty path on the desktop.
  static void ExportGif(const Clip& clip, const std::string& file_name, int loop, int quality,
                        std::function<void(float)> progress, std::function<void(const std::string&)> done);

  // ---- Sharing ----
  static void ShareText(const std::string& text);
  static void ShareFile(const std::string& path, const std::string& text);

  // Counts for tests.
  static int init_count();
  static void Reset();
};

}  // namespace didovi
