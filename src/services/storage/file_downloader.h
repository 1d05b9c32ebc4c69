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
// The cache file's name is the URL made readable ('.', ':' and '/' as '_',
// cut to its first 120 characters), a '-', the first 32 hexadecimal digits of
// the SHA-256 of the whole URL, and the URL's extension (when it has at most
// 16 characters): unique per URL and short enough for any file system. Without
// the digest (libcrypto cannot be loaded) a download fails at once with an
// error line, before anything is fetched.
//
// Textures (decoded from PNG or JPEG by the engine) and sprites are made from
// downloaded images and kept in memory until RemoveFromCache; a file that is
// neither image, or whose header gives more than MaxImagePixels pixels (read
// before anything is decoded), gives no texture and a line. A decode that
// fails with an error (out of memory, a cached file that cannot be read), or
// a URL that gives no file, gives every caller of that URL no texture, and a
// later call tries again (a URL that stays failed gives none at once).
//
// Everything runs on the main thread as tasks (engine/routine.h); waits block
// nothing. A cache file that cannot be written is an error line and no path;
// a later call for that URL tries again.
//
// Nothing in the game calls it yet.
#pragma once
#include <cstdint>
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
  // The largest image made into a texture: as many pixels as the game's own
  // atlas (2048 x 1024).
  int64_t MaxImagePixels = 2048 * 1024;

  FileDownloader();

  virtual ~FileDownloader() = default;

  // <DownloadPath>/<readable URL>-<digest><the URL's extension>; "" when
  // the digest cannot be made (libcrypto cannot be loaded: platform/crypto.h).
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
  // Decodes a cached image file (PNG or JPEG) into a texture; none, with a
  // line, for another file or one over MaxImagePixels. Throws when the file
  // cannot be read.
  virtual std::unique_ptr<engine::Texture> DecodeImage(const std::string& path);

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
