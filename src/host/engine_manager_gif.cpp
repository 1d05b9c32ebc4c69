// engine_manager_gif.cpp - the host's side of the replay.
//
// States: idle, recording, stop pending (recording with stop_delay > 0) and
// restart pending (idle with start_delayed). The recorder, the GIF encoder
// and the gallery copy belong to the mobile-services and gallery packages;
// the host decides when to start, stop and restart, keeps the finished clip
// (which the preview shows), names the exported file after the local date
// and time, and tells the player when an export or its gallery copy failed.
//
// The screenshot share and the GIF hosting uploads live here too: they go
// through the same capture and share calls.
#include <algorithm>
#include <string>

#include "core/qgame.h"
#include "engine/capture.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/replay_preview.h"
#include "platform/gallery.h"
#include "platform/giphy_upload.h"

namespace didovi {

namespace {
struct RecorderRow {
  float below_ratio;
  int width;
  float seconds;
};
// Wider screens record wider pictures and keep a little more time.
constexpr RecorderRow kRecorderRows[] = {{0.55f, 340, 7.5f}, {0.7f, 380, 8.0f}, {1e30f, 420, 8.5f}};
constexpr int kRecorderFps = 7;
constexpr int kExportLoop = 0;
constexpr int kExportQuality = 85;
}  // namespace

// ============================================================================
// Recording
// ============================================================================

void EngineManager::InitRecorder() {
  MobileServices::RecorderSettings rs;
  for (const RecorderRow& row : kRecorderRows) {
    if (ratio < row.below_ratio) {
      rs.width = row.width;
      rs.buffer_seconds = row.seconds;
      break;
    }
  }
  rs.auto_height = true;
  rs.height = rs.width;
  rs.fps = kRecorderFps;
  MobileServices::SetupRecorder(gif_recorder, rs, gif_frame_source);
  if (!gif_preview) gif_preview = std::make_unique<ReplayPreview>();
  if (!giphy) giphy = std::make_unique<GiphyUploader>();
  if (game) {
    game->gif_preview = gif_preview.get();
    game->ss_tex = &screenshot_texture;
  }
}

void EngineManager::StartRecording() {
  if (stop_delay > 0) {
    // A move while the last one was waiting to be kept: drop that recording.
    gif_recorder.Discard();
    stop_delay = 0;
    start_delayed = true;
    start_delay_frames = 2;
    return;
  }
  if (!MobileServices::IsRecording(gif_recorder)) MobileServices::StartRecording(gif_recorder);
}

void EngineManager::StopRecording(float delay) { stop_delay = delay; }

void EngineManager::GIFUpdate() {
  gif_recorder.Tick(engine::Time::deltaTime());
  if (giphy) giphy->Poll();
  if (stop_delay > 0) {
    stop_delay -= engine::Time::deltaTime();
    if (stop_delay <= 0 && MobileServices::IsRecording(gif_recorder)) {
      StopRecordingNow();
      gif_last_frame_count = MobileServices::FrameCount(gif_clip);
    }
  }
  // Counts down to the restart and rests at 0 (it would wrap after a year of frames).
  if (start_delay_frames > 0) start_delay_frames -= 1;
  if (start_delay_frames <= 0 && start_delayed) {
    start_delayed = false;
    MobileServices::StartRecording(gif_recorder);
  }
}

void EngineManager::StopRecordingNow() {
  gif_clip = MobileServices::StopRecording(gif_recorder);
  has_gif_clip = true;
  if (gif_preview) gif_preview->SetClip(gif_clip);
  gif_export_complete = false;
  gif_upload_complete = false;
  if (game) game->gif_export_started = false;
}

bool EngineManager::CanShareGIF() const {
  return has_gif_clip && !MobileServices::IsRecording(gif_recorder) && gif_last_frame_count > 4;
}

// ============================================================================
// Export and gallery copy
// ============================================================================

std::string EngineManager::ExportFileName(const engine::DateTime& t) {
  return std::string(QGame::GAME_NAME) + "_" + std::to_string(t.Month()) + "_" + std::to_string(t.Day()) + "_" +
         std::to_string(t.Hour()) + "_" + std::to_string(t.Second());
}

void EngineManager::ExportRecording() {
  if (!has_gif_clip) return;
  gif_progress = 0;
  gif_export_error.clear();
  MobileServices::ExportCallbacks cb;
  cb.progress = [this](float p) { OnGifExportProgress(p); };
  cb.completed = [this](const std::string& path) { OnGifExportCompleted(path); };
  cb.failed = [this](const std::string& why) { OnGifExportFailed(why); };
  MobileServices::ExportGif(this, gif_clip, ExportFileName(engine::Time::NowLocal()), kExportLoop, kExportQuality,
                            MobileServices::ThreadPriority::Normal, std::move(cb));
}

void EngineManager::OnGifExportProgress(float progress) {
  gif_progress = std::max(gif_progress, static_cast<int32_t>(progress * 100.0f));
}

void EngineManager::OnGifExportCompleted(const std::string& path) {
  if (path.empty()) return OnGifExportFailed("the export gave no file");
  gif_export_complete = true;
  gif_path = path;
  engine::log::Info("Replay exported to " + path);
  std::string why;
  gif_gallery_path = Gallery::CopyToAlbum(path, "DCIM", "RaziroVED{0}.gif", &why);
  if (gif_gallery_path.empty()) {
    // The exported file stays where it is; only the gallery has no copy.
    engine::log::Error("Replay: the gallery copy failed (" + why + "); the GIF stays at " + path);
    if (game) game->CreatePopup("GALLERY COPY FAILED", "GIF KEPT IN THE GAME FOLDER", 3, 325, true);
  }
}

void EngineManager::OnGifExportFailed(const std::string& error) {
  gif_export_error = error.empty() ? "unknown error" : error;
  engine::log::Error("Replay: the GIF export failed: " + gif_export_error);
  gif_export_complete = false;
  gif_progress = 0;
  if (game) {
    game->gif_export_started = false;  // EXPORT GIF can be tried again
    game->CreatePopup("EXPORT FAILED", "PLEASE TRY AGAIN", 3, 325, true);
  }
}

// ============================================================================
// GIF hosting uploads
// ============================================================================

namespace {
GiphyUploadParams UploadParams(const EngineManager& host, const std::string& content) {
  GiphyUploadParams p;
  p.local_file_path = host.gif_path;
  p.tags = content;
  return p;
}
}  // namespace

void EngineManager::UploadToGiphyWithBetaKey(const std::string& content) {
  GiphyUploadParams p = UploadParams(*this, content);
  p.api_key = settings.giphy_beta_api_key;
  giphy->Start(settings.giphy_upload_url, settings.giphy_page_url, p,
               {[this](float v) { OnGiphyUploadProgress(v); }, [this](const std::string& u) { OnGiphyUploadCompleted(u); },
                [this](const std::string& e) { OnGiphyUploadFailed(e); }});
}

void EngineManager::UploadToGiphyWithProductionKey(const std::string& content) {
  GiphyUploadParams p = UploadParams(*this, content);
  p.user_name = settings.giphy_user_name;
  p.api_key = settings.giphy_api_key;
  giphy->Start(settings.giphy_upload_url, settings.giphy_page_url, p,
               {[this](float v) { OnGiphyUploadProgress(v); }, [this](const std::string& u) { OnGiphyUploadCompleted(u); },
                [this](const std::string& e) { OnGiphyUploadFailed(e); }});
}

void EngineManager::OnGiphyUploadProgress(float progress) { OnGifExportProgress(progress); }

void EngineManager::OnGiphyUploadCompleted(const std::string& url) {
  giphy_url = url;
  gif_upload_complete = true;
}

void EngineManager::OnGiphyUploadFailed(const std::string& error) {
  engine::log::Error("Uploading to Giphy has failed with error: " + error);
  gif_upload_err_msg = error;
  gif_upload_error = true;
}

// ============================================================================
// Screenshot
// ============================================================================

engine::ScreenRect EngineManager::ScreenshotRect(float x, float y, float w, float h) {
  const float sw = static_cast<float>(engine::Screen::width), sh = static_cast<float>(engine::Screen::height);
  const float W = EngineCamera::WIDTH, H = EngineCamera::HEIGHT;
  engine::ScreenRect r;
  if (!(W > 0) || !(H > 0)) return r;
  const float left = (x / (2 * W) + 0.5f - w / (2 * W)) * sw;
  const float bottom = (y / (-2 * H) + 0.5f - h / (2 * H)) * sh;
  const float width = w / W * sw;
  const float height = h / H * sh;
  r.x = static_cast<int>(std::clamp(left, 0.0f, sw));
  r.y = static_cast<int>(std::clamp(bottom, 0.0f, sh));
  r.width = static_cast<int>(std::clamp(width, 0.0f, sw));
  r.height = static_cast<int>(std::clamp(height, 0.0f, sh));
  // What lies outside the screen is not there to read.
  r.width = std::min(r.width, engine::Screen::width - r.x);
  r.height = std::min(r.height, engine::Screen::height - r.y);
  return r;
}

engine::Routine EngineManager::CRTakeScreenshot(float x, float y, float w, float h) {
  co_await engine::WaitEndOfFrame();
  const engine::ScreenRect rect = ScreenshotRect(x, y, w, h);
  if (rect.width <= 0 || rect.height <= 0) {
    engine::log::Warning("Screenshot: the box lies outside the screen");
    co_return;
  }
  engine::PictureRequest req;
  req.owner = this;
  req.source = rect;
  req.width = rect.width;
  req.height = rect.height;
  req.ready = [this](const engine::Picture& p) {
    if (p.top == nullptr) {
      engine::log::Warning("Screenshot: the frame could not be read");
      return;
    }
    screenshot_texture.name = "ss_tex";
    screenshot_texture.width = p.width;
    screenshot_texture.height = p.height;
    const size_t row = static_cast<size_t>(p.width) * 4;
    screenshot_texture.pixels.resize(row * p.height);
    for (int r = 0; r < p.height; ++r) std::copy(p.Row(r), p.Row(r) + row, screenshot_texture.pixels.data() + row * r);
    screenshot_texture.dirty = true;
  };
  engine::Capture::RequestPicture(std::move(req));
}

// ============================================================================
// Shut-down
// ============================================================================

void EngineManager::ShutdownReplay() {
  // Nothing of an export or a read-back may call back into a host that is gone.
  MobileServices::CancelExports(this);
  engine::Capture::ForgetPictures(this);
  if (giphy) giphy->Abort();
  if (game) {
    game->gif_preview = nullptr;
    game->ss_tex = nullptr;
  }
}

}  // namespace didovi
