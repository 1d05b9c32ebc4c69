// engine_manager_gif.cpp - the host's side of the replay.
//
// States: idle, recording, stop pending (recording with stop_delay > 0) and
// restart pending (idle with start_delayed). The recorder itself, the GIF
// encoder and the gallery belong to the mobile-services package; the host
// decides when to start, stop and restart, keeps the finished clip and names
// the exported file after the local date and time.
#include <algorithm>
#include <string>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/time.h"
#include "host/engine_manager.h"
#include "platform/gallery.h"

namespace didovi {

namespace {
struct RecorderRow {
  float below_ratio;
  int width;
  float seconds;
};
// Wider screens record wider pictures and keep a little more time.
constexpr RecorderRow kRecorderRows[] = {{0.55f, 340, 7.5f}, {0.7f, 380, 8.0f}, {1e30f, 420, 8.5f}};
}  // namespace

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
  rs.fps = 7;
  MobileServices::SetupRecorder(gif_recorder, rs);
}

void EngineManager::StartRecording() {
  if (stop_delay > 0) {
    // A move while the last one was waiting to be kept: drop that recording.
    MobileServices::StopRecording(gif_recorder);
    stop_delay = 0;
    start_delayed = true;
    start_delay_frames = 2;
    return;
  }
  if (!MobileServices::IsRecording(gif_recorder)) MobileServices::StartRecording(gif_recorder);
}

void EngineManager::StopRecording(float delay) { stop_delay = delay; }

void EngineManager::GIFUpdate() {
  if (stop_delay > 0) {
    stop_delay -= engine::Time::deltaTime();
    if (stop_delay <= 0 && MobileServices::IsRecording(gif_recorder)) {
      StopRecordingNow();
      gif_last_frame_count = gif_clip.frame_count;
    }
  }
  start_delay_frames -= 1;
  if (start_delay_frames <= 0 && start_delayed) {
    start_delayed = false;
    MobileServices::StartRecording(gif_recorder);
  }
}

void EngineManager::StopRecordingNow() {
  gif_clip = MobileServices::StopRecording(gif_recorder);
  has_gif_clip = true;
  gif_export_complete = false;
  gif_upload_complete = false;
  if (game) game->gif_export_started = false;
}

bool EngineManager::CanShareGIF() const {
  return has_gif_clip && !MobileServices::IsRecording(gif_recorder) && gif_last_frame_count > 4;
}

std::string EngineManager::ExportFileName(const engine::DateTime& t) {
  return std::string(QGame::GAME_NAME) + "_" + std::to_string(t.Month()) + "_" + std::to_string(t.Day()) + "_" +
         std::to_string(t.Hour()) + "_" + std::to_string(t.Second());
}

void EngineManager::ExportRecording() {
  if (!has_gif_clip) return;
  gif_progress = 0;
  MobileServices::ExportGif(
      gif_clip, ExportFileName(engine::Time::NowLocal()), 0, 85,
      [this](float p) { OnGifExportProgress(p); }, [this](const std::string& path) { OnGifExportCompleted(path); });
}

void EngineManager::OnGifExportProgress(float progress) {
  gif_progress = std::max(gif_progress, static_cast<int32_t>(progress * 100.0f));
}

void EngineManager::OnGifExportCompleted(const std::string& path) {
  gif_export_complete = true;
  gif_path = path;
  if (path.empty()) return;
  Gallery::CopyToAlbum(path, "DCIM", "RaziroVED{0}.gif");
}

}  // namespace didovi
