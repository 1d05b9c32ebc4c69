// qgame_share.cpp - the controller's shares: the screenshot and the replay.
//
// A screenshot is taken by the host at the end of a frame into ss_tex and
// shared as "quillor_ss.png" (written into the data folder) with a message.
// The replay screen shares either the caption, the platform text and the
// hosted address as text, or the exported GIF with the caption.

#include <string>

#include "core/qgame.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/png_file.h"
#include "host/engine_manager.h"
#include "platform/mobile_services.h"

namespace didovi {

void QGame::ScreenshotForSharing(float x, float y, float w, float h) {
  if (game_manager) game_manager->StartRoutine(game_manager->CRTakeScreenshot(x, y, w, h));
}

void QGame::ShareScreenshotAndMessage(const std::string& message, const std::string& subject) {
  if (ss_tex == nullptr || ss_tex->width <= 0 || ss_tex->height <= 0 ||
      ss_tex->pixels.size() != static_cast<size_t>(ss_tex->width) * ss_tex->height * 4) {
    engine::log::Warning("Share: there is no screenshot to share");
    return;
  }
  const std::string bytes = engine::EncodePng(ss_tex->pixels.data(), ss_tex->width, ss_tex->height);
  const std::string path = engine::Files::Join(engine::Files::PersistentDataPath(), "quillor_ss.png");
  if (bytes.empty() || !engine::Files::WriteAtomic(path, bytes)) {
    engine::log::Error("Share: the screenshot could not be written to " + path);
    return;
  }
  MobileServices::ShareFile(path, subject.empty() ? message : subject + "\n" + message);
}

void QGame::ShareReplayText() {
  const std::string link = game_manager ? game_manager->giphy_url : std::string();
  MobileServices::ShareText(GenerateGIFCaption() + share_platform_string + " - " + link);
}

void QGame::ShareReplayFile() {
  if (game_manager == nullptr || game_manager->gif_path.empty() || !game_manager->gif_export_complete) {
    engine::log::Info("Share: no exported replay to share yet");
    return;
  }
  MobileServices::ShareFile(game_manager->gif_path, GenerateGIFCaption() + share_platform_string);
}

}  // namespace didovi
