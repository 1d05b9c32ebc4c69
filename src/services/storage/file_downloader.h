// file_downloader.h - downloads files into a cache folder, three at a time.
//
// FileDownloader::Instance() (created on first use) fetches a URL into the
// folder "FileDownloader" of the data folder, named after the URL, and hands
// out the local path; a file found there from an earlier run is used as it
// is. Every URL asked for gets one entry: callers that ask for the same URL
// share its one transfer, and a URL whose transfer failed (no answer at all)
// gives no path for the rest of the run. An HTTP error status is an answer:
// its body is cached like any other. At most MaxConcurrentDownloads transfers
// run at once; the others wait for a free slot. Textures and sprites are made
// from downloaded images and kept in memory until RemoveFromCache.
//
// Everything runs on the main thread as tasks (engine/routine.h); waits block
// nothing. An error inside an operation (the cache cannot be written) fails
// that call's task with the error; callers waiting on the same URL then get
// no path, and its slot is freed so the limit recovers.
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
  engine::Signal slot_freed_;
  int transfers_started_ = 0;
};

}  // namespace Corvix
