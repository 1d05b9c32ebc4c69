// file_downloader.h - downloads files into a cache folder, three at a time.
//
// FileDownloader::Instance() (created on first use) fetches an http or https
// URL into the folder "FileDownloader" of the data folder, named after the
// URL, and hands out the local path; a file found there from an earlier run
// is used as it is. Nothing else is fetched: a "file:" address or a bare path
// gives no path (and a log line), so a URL from outside never reads a local
// file.
//
// Every URL asked for gets one entry: callers that ask for the same URL share
// its one transfer. Only a 2xx reply is cached, written whole or not at all
// (temp file, fsync, rename); a URL whose transfer failed (no answer, or an
// HTTP error status) gives no path for the rest of the run. Every caller is
// completed exactly once, with the path or with no path, and a transfer's
// slot is freed however it ends. At most MaxConcurrentDownloads transfers run
// at once; the others wait for a free slot.
//
// Textures (decoded from PNG or JPEG by the engine) and sprites are made from
// downloaded images and kept in memory until RemoveFromCache; a file that is
// neither image gives no texture.
//
// Everything runs on the main thread as tasks (engine/routine.h); waits block
// nothing. A cache file that cannot be written is an error line and no path;
// a later call for that URL tries again.
//
// Nothing in the game calls it yet.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/render.h"
#include "engine/routine.h"
#include "engine/types.h"

namespace Corvix {

using ProgressCallback = std::function<void(float)>;

// A rectangle of a texture drawn as one picture.
struct Sprite {
  std::shared_ptr<engine::Texture> texture;
  engine::Rect rect;
  engine::Vec2 pivot;
  float pixelsPerUnit = 100;
};

struct FileDownloadTask {
  ProgressCallback progressCallback;
  engine::Signal done;               // set when `path` is final
  std::optional<std::string> path;   // none: the transfer failed
};

class FileDownloader {
 public:
  static FileDownloader& Instance();
  static void ResetStatics();

  std::string DownloadPath;  // the cache folder
  int MaxConcurrentDownloads = 3;

  FileDownloader();

  // <DownloadPath>/<URL with '.', ':' and '/' as '_'><the URL's extension>.
  std::string LocalFilenameForUrl(const std::string& url) const;
  bool FileAlreadyDownloaded(const std::string& url) const;
  engine::Task<std::optional<std::string>> DownloadFile(std::string url, ProgressCallback progress = {});
  engine::Task<std::shared_ptr<engine::Texture>> DownloadTexture(std::string url, ProgressCallback progress = {});
  engine::Task<std::optional<Sprite>> DownloadSprite(std::string url, ProgressCallback progress = {});
  bool RemoveFromCache(const std::string& url);

  // Entries and transfers, for tests.
  size_t activeCount() const { return activeDownloads.size(); }
  int transfersStarted() const { return transfers_started_; }

  // Progress texts ("Downloading", "Starting download" ...) go here; by
  // default nowhere.
  std::function<void(const std::string&)> logHook;

 protected:
  engine::Task<std::optional<std::string>> PushFileOntoQueue(std::string url, ProgressCallback progress);
  void Log(const std::string& text) {
    if (logHook) logHook(text);
  }

 private:
  struct TextureEntry {
    engine::Signal done;
    std::shared_ptr<engine::Texture> texture;
  };
  std::map<std::string, std::shared_ptr<FileDownloadTask>> downloadingFiles;
  std::set<std::shared_ptr<FileDownloadTask>> activeDownloads;
  std::map<std::string, std::shared_ptr<TextureEntry>> downloadingTextures;
  // Completes the task's callers with `path` and frees its slot; a second
  // call for a completed task does nothing.
  void Finish(const std::shared_ptr<FileDownloadTask>& task, std::optional<std::string> path);

  engine::Signal slot_freed_;
  int transfers_started_ = 0;
};

}  // namespace Corvix
