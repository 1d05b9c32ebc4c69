// mobile_services.h - the mobile-services package.
//
// On a phone this package records the screen for replays, encodes GIFs,
// shares files and texts and asks the store for its review prompt. Here:
//
//   recorder   GifRecorder (gif_recorder.h): pictures of the drawn frame
//              through the engine's end-of-frame capture into a rolling
//              buffer; stopping gives the clip
//   export     a clip becomes "<file name>.gif" in the data folder, encoded
//              on a worker thread of its own (gif_encoder.h), written under
//              a temporary name and renamed; progress, completion and
//              failure reach the caller on the main thread
//   sharing    the desktop's way: the text goes to the clipboard, a file is
//              opened in the desktop's viewer for it; a run without a
//              window logs both
//   Init       remembered, for the host's "initialised unless it is" check
#pragma once
#include <functional>
#include <string>

#include "platform/gif_encoder.h"
#include "platform/gif_recorder.h"

namespace didovi {

class MobileServices {
 public:
  static bool IsInitialized();
  static void Init();

  // ---- Replay recorder ----
  using Recorder = GifRecorder;
  using RecorderSettings = GifRecorder::Settings;
  using Clip = GifClip;
  // Set up for the engine's screen size, with the engine's capture as the
  // source unless the test gives its own.
  static void SetupRecorder(Recorder& recorder, const RecorderSettings& settings, GifFrameSource* source = nullptr);
  static void StartRecording(Recorder& recorder);
  // Stops and returns the buffered frames.
  static Clip StopRecording(Recorder& recorder);
  static bool IsRecording(const Recorder& recorder);
  static int FrameCount(const Clip& clip);

  // ---- GIF export ----
  enum class ThreadPriority { Low, Normal, High };
  struct ExportCallbacks {
    std::function<void(float)> progress;                 // 0..1
    std::function<void(const std::string&)> completed;   // the file's path
    std::function<void(const std::string&)> failed;      // why; no file is left
  };
  // Exports `clip` to "<file_name>.gif" in the data folder. The callbacks
  // run on the main thread in later frames, never inside this call. An
  // export belongs to `owner`; CancelExports(owner) stops it (its callbacks
  // are not called any more).
  static void ExportGif(const void* owner, const Clip& clip, const std::string& file_name, int loop, int quality,
                        ThreadPriority priority, ExportCallbacks callbacks);
  static void CancelExports(const void* owner);
  static int ExportsRunning();
  // Settings of every later export (tests and the benchmark change them).
  static GifEncodeSettings& encode_settings();

  // ---- Sharing ----
  static void ShareText(const std::string& text);
  static void ShareFile(const std::string& path, const std::string& text);

  // Counts for tests.
  static int init_count();
  static void Reset();
};

}  // namespace didovi
