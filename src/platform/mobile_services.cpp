// mobile_services.cpp - recorder calls, the export thread and sharing (see mobile_services.h).
#include "platform/mobile_services.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/desktop.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/screen.h"

namespace didovi {

namespace {
// Runs GIF exports on worker threads and passes recorder and sharing calls on to the recorder and
// the desktop. ExportGif lists a job and starts its thread; RunExport encodes, writes the file and
// posts the outcome back through the engine's scheduler. The job list and the settings have no
// lock and are not touched by the worker, which shares only the job's atomic flags with the main
// thread.
bool g_initialized = false;
int g_init_count = 0;
GifEncodeSettings g_encode;

// One export under way. The thread holds the job; the main-thread callbacks
// check `cancelled` before they run, so a cancelled export stays silent.
struct ExportJob {
  // Compared as an address only, never dereferenced.
  const void* owner = nullptr;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  // Has to be joined before the job is destroyed: destroying a joinable std::thread ends the
  // program.
  std::thread thread;
};
std::vector<std::shared_ptr<ExportJob>>& Jobs() {
  static std::vector<std::shared_ptr<ExportJob>> jobs;
  return jobs;
}

// Joins only threads that have set `finished`, their last step, so the caller hardly waits.
void ReapFinished() {
  auto& jobs = Jobs();
  for (size_t i = 0; i < jobs.size();) {
    if (jobs[i]->finished) {
      if (jobs[i]->thread.joinable()) jobs[i]->thread.join();
      // The next job moves into place i, so i stays as it is.
      jobs.erase(jobs.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// The arguments are copies held by the worker, so ExportGif can return at once and later changes
// to the shared settings do not reach a running export.
void RunExport(std::shared_ptr<ExportJob> job, GifClip clip, std::string path, GifEncodeSettings settings,
               MobileServices::ExportCallbacks cb) {
  std::string bytes, error;
  const int count = MobileServices::FrameCount(clip);
  const int w = clip ? clip->width : 0, h = clip ? clip->height : 0;
  // Hands the encoder one frame at a time. The cancel check here lets a cancelled export stop
  // between frames; a frame of another size than the clip is refused, since the encoder was given
  // one size for all.
  auto read = [&](int i, uint8_t* rgba) {
    if (job->cancelled) return false;
    const GifFrame* f = clip->frames[static_cast<size_t>(i)];
    return f != nullptr && f->width == w && f->height == h && f->Unpack(rgba);
  };
  auto progress = [&](float p) {
    if (!cb.progress) return;
    // The lambda holds the job, so the flag outlives the job's place in the list; it is tested
    // when the function runs, not when it is posted.
    engine::Scheduler::PostFunction([job, fn = cb.progress, p] {
      if (!job->cancelled) fn(p);
    });
  };
  bool ok = EncodeGif(count, w, h, read, settings, progress, &bytes, &error);
  // Reached only with the whole GIF in memory, so a failed encoding writes nothing.
  if (ok && !engine::Files::WriteAtomic(path, bytes)) {
    ok = false;
    error = "the file " + path + " could not be written";
  }
  bytes.clear();
  clip.reset();  // the frames go back to the pool as soon as they are done with
  if (ok) {
    engine::Scheduler::PostFunction([job, fn = cb.completed, path] {
      if (!job->cancelled && fn) fn(path);
    });
  } else {
    engine::Scheduler::PostFunction([job, fn = cb.failed, error] {
      if (!job->cancelled && fn) fn(error);
    });
  }
  // Set last, after the outcome is posted: from here on the job may be joined and dropped from the
  // list.
  job->finished = true;
}
}  // namespace

bool MobileServices::IsInitialized() { return g_initialized; }

void MobileServices::Init() {
  g_initialized = true;
  g_init_count += 1;
  engine::log::Info("Mobile services: initialised");
}

// ---- Recorder ----

void MobileServices::SetupRecorder(Recorder& recorder, const RecorderSettings& settings, GifFrameSource* source) {
  recorder.Setup(settings, engine::Screen::width, engine::Screen::height, source);
  engine::log::Info("Mobile services: recorder set up (" + std::to_string(recorder.width()) + "x" +
                    std::to_string(recorder.height()) + ", " + std::to_string(settings.fps) + " fps, " +
                    std::to_string(recorder.capacity()) + " frames)");
}

void MobileServices::StartRecording(Recorder& recorder) { recorder.Start(); }
MobileServices::Clip MobileServices::StopRecording(Recorder& recorder) { return recorder.Stop(); }
bool MobileServices::IsRecording(const Recorder& recorder) { return recorder.IsRecording(); }
// A null clip counts as 0 frames, which RunExport and the log line rely on.
int MobileServices::FrameCount(const Clip& clip) { return clip ? static_cast<int>(clip->frames.size()) : 0; }

// ---- Export ----

void MobileServices::ExportGif(const void* owner, const Clip& clip, const std::string& file_name, int loop,
                               int quality, ThreadPriority /*priority: the thread's default*/,
                               ExportCallbacks callbacks) {
  ReapFinished();
  // A copy, so this call's loop and quality leave the shared settings unchanged.
  GifEncodeSettings settings = g_encode;
  settings.loop = loop;
  settings.quality = quality;
  const std::string path = engine::Files::Join(engine::Files::PersistentDataPath(), file_name + ".gif");
  engine::log::Info("Mobile services: exporting " + std::to_string(FrameCount(clip)) + " frames to " + path);
  auto job = std::make_shared<ExportJob>();
  job->owner = owner;
  Jobs().push_back(job);
  job->thread = std::thread(RunExport, job, clip, path, settings, std::move(callbacks));
}

// A null owner matches every job. The call blocks until each matching worker has returned.
void MobileServices::CancelExports(const void* owner) {
  auto& jobs = Jobs();
  for (size_t i = 0; i < jobs.size();) {
    if (owner == nullptr || jobs[i]->owner == owner) {
      // Set before the join; otherwise the join would wait for the whole encoding.
      jobs[i]->cancelled = true;
      if (jobs[i]->thread.joinable()) jobs[i]->thread.join();
      jobs.erase(jobs.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

int MobileServices::ExportsRunning() {
  int n = 0;
  // Finished jobs can still be listed until the next reap, so the list's size would count too
  // many.
  for (const auto& j : Jobs()) n += j->finished ? 0 : 1;
  return n;
}

GifEncodeSettings& MobileServices::encode_settings() { return g_encode; }

// ---- Sharing ----

void MobileServices::ShareText(const std::string& text) {
  engine::log::Info("Mobile services: share text \"" + text + "\"");
  engine::Desktop::SetClipboardText(text);
}

void MobileServices::ShareFile(const std::string& path, const std::string& text) {
  engine::log::Info("Mobile services: share file \"" + path + "\" with \"" + text + "\"");
  engine::Desktop::SetClipboardText(text);
  engine::Desktop::OpenUrl(engine::Desktop::FileUrl(path));
}

int MobileServices::init_count() { return g_init_count; }

void MobileServices::Reset() {
  // Comes first, so no worker is left running when the state is cleared.
  CancelExports(nullptr);
  g_initialized = false;
  g_init_count = 0;
  g_encode = GifEncodeSettings{};
}

}  // namespace didovi
