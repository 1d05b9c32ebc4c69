// file_downloader.cpp - see file_downloader.h.
#include "services/storage/file_downloader.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/desktop.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/web.h"
#include "platform/crypto.h"

namespace Corvix {

namespace {
std::unique_ptr<FileDownloader> g_instance;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Only web addresses are fetched: a URL from outside never names a local
// file, neither by a "file:" address nor by a bare path.
bool IsWebUrl(const std::string& url) {
  return engine::HasUrlScheme(url, "http") || engine::HasUrlScheme(url, "https");
}

constexpr size_t kReadableChars = 120;   // of the URL in its cache name
constexpr size_t kDigestDigits = 32;     // of the URL's SHA-256
constexpr size_t kExtensionChars = 16;   // a longer "extension" is left out

// The first kDigestDigits hexadecimal digits of the SHA-256 of `text`; ""
// when there is no digest (*error, when given, says why).
std::string DigestDigits(const std::string& text, std::string* error) {
  const didovi::CryptoApi* c = didovi::Crypto(error);
  if (!c) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (c->Digest(text.data(), text.size(), digest, &size, c->sha256(), nullptr) != 1) {
    if (error) *error = "the SHA-256 digest failed";
    return "";
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size && out.size() < kDigestDigits; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

// <folder>/<readable URL>-<digest><the URL's extension>; "" when there is no
// digest (*error, when given, says why).
std::string CacheFile(const std::string& folder, const std::string& url, std::string* error) {
  const std::string digits = DigestDigits(url, error);
  if (digits.empty()) return "";
  std::string name = url.substr(0, kReadableChars);
  for (char& c : name)
    if (c == '.' || c == ':' || c == '/') c = '_';
  const size_t slash = url.rfind('/');
  const size_t dot = url.rfind('.');
  std::string ext;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && url.size() - dot <= kExtensionChars)
    ext = url.substr(dot);
  return engine::Files::Join(folder, name + "-" + digits + ext);
}

}  // namespace

FileDownloader& FileDownloader::Instance() {
  if (!g_instance) g_instance = std::make_unique<FileDownloader>();
  return *g_instance;
}

void FileDownloader::ResetStatics() { g_instance.reset(); }

FileDownloader::FileDownloader()
    : DownloadPath(engine::Files::Join(engine::Files::PersistentDataPath(), "FileDownloader")) {}

std::string FileDownloader::LocalFilenameForUrl(const std::string& url) const {
  return CacheFile(DownloadPath, url, nullptr);
}

bool FileDownloader::FileAlreadyDownloaded(const std::string& url) const {
  if (url.empty()) return false;
  const std::string cached = LocalFilenameForUrl(url);
  return !cached.empty() && engine::Files::Exists(cached);
}

engine::Task<std::optional<std::string>> FileDownloader::DownloadFile(std::string url, ProgressCallback progress) {
  Log("Downloading " + Quoted(url));
  if (!IsWebUrl(url)) {
    engine::log::Warning("File downloader: " + Quoted(url) + " is no http or https address; nothing is fetched");
    co_return std::nullopt;
  }
  std::string why;
  const std::string cached = CacheFile(DownloadPath, url, &why);
  if (cached.empty()) {
    engine::log::Error("File downloader: no cache file name for " + Quoted(url) + " (" + why + "); nothing is fetched");
    co_return std::nullopt;
  }
  Log("Cached path is " + Quoted(cached));
  if (engine::Files::Exists(cached)) co_return cached;
  co_return co_await PushFileOntoQueue(std::move(url), std::move(progress));
}

void FileDownloader::Finish(const std::shared_ptr<FileDownloadTask>& task, std::optional<std::string> path) {
  if (task->done.IsSet()) return;
  activeDownloads.erase(task);
  task->path = std::move(path);
  task->done.Set();
  slot_freed_.Set();
}

engine::Task<std::optional<std::string>> FileDownloader::PushFileOntoQueue(std::string url, ProgressCallback progress) {
  auto found = downloadingFiles.find(url);
  if (found != downloadingFiles.end()) {
    std::shared_ptr<FileDownloadTask> other = found->second;  // another caller's transfer
    co_await other->done;
    co_return other->path;
  }
  auto task = std::make_shared<FileDownloadTask>();
  task->progressCallback = std::move(progress);
  downloadingFiles[url] = task;
  // However this call ends (an error thrown on the way included), the task's
  // callers are completed and its slot is freed; a normal end has done so.
  struct Completer {
    FileDownloader* owner;
    std::shared_ptr<FileDownloadTask> task;
    ~Completer() { owner->Finish(task, std::nullopt); }
  } completer{this, task};

  while (static_cast<int>(activeDownloads.size()) >= MaxConcurrentDownloads) {
    slot_freed_.Reset();
    co_await slot_freed_;
  }

  Log("Starting download " + Quoted(url));
  activeDownloads.insert(task);
  ++transfers_started_;
  const double started = engine::Time::realtimeSinceStartup();
  engine::WebRequest r;
  r.method = "GET";
  r.url = url;
  std::shared_ptr<engine::WebRequest> req = engine::Web::Send(std::move(r));
  while (!req->done) {
    if (task->progressCallback) task->progressCallback(req->download_progress);
    co_await engine::Delay(100);
  }
  if (task->progressCallback) task->progressCallback(req->network_error ? req->download_progress : 1.0f);
  const double seconds = engine::Time::realtimeSinceStartup() - started;
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.3f", seconds);
  Log("Downloaded " + Quoted(url) + " " + std::to_string(req->response_body.size()) + " bytes in " + secs +
      " seconds");

  // A URL that failed (no answer, or an answer other than 2xx) gives no path
  // for the rest of the run; its error body never enters the cache.
  if (req->network_error) {
    engine::log::Warning("File downloader: " + Quoted(url) + " failed: " + req->error);
    Finish(task, std::nullopt);
    co_return std::nullopt;
  }
  if (req->status < 200 || req->status > 299) {
    engine::log::Warning("File downloader: " + Quoted(url) + " answered HTTP " + std::to_string(req->status) +
                         "; nothing is cached");
    Finish(task, std::nullopt);
    co_return std::nullopt;
  }
  const std::string cached = LocalFilenameForUrl(url);
  if (!engine::Files::MakeDirs(DownloadPath) || !engine::Files::WriteAtomic(cached, req->response_body)) {
    engine::log::Error("File downloader: the cache file " + Quoted(cached) + " cannot be written");
    downloadingFiles.erase(url);  // a later call may try again once the disk allows
    Finish(task, std::nullopt);
    co_return std::nullopt;
  }
  Finish(task, cached);
  co_return cached;
}

engine::Task<std::shared_ptr<engine::Texture>> FileDownloader::DownloadTexture(std::string url,
                                                                               ProgressCallback progress) {
  if (Blank(url)) co_return nullptr;
  auto found = downloadingTextures.find(url);
  if (found != downloadingTextures.end()) {
    std::shared_ptr<TextureEntry> entry = found->second;
    co_await entry->done;
    co_return entry->texture;
  }
  auto entry = std::make_shared<TextureEntry>();
  downloadingTextures[url] = entry;
  // However this call ends, the callers waiting for the entry are let go
  // (with none unless a texture was made).
  struct Completer {
    std::shared_ptr<TextureEntry> entry;
    ~Completer() { entry->done.Set(); }
  } completer{entry};
  // The entry goes (unless RemoveFromCache and a newer call replaced it), so
  // that a later call asks for the file again.
  const auto forget = [&] {
    auto it = downloadingTextures.find(url);
    if (it != downloadingTextures.end() && it->second == entry) downloadingTextures.erase(it);
  };
  std::optional<std::string> path;
  try {
    path = co_await DownloadFile(url, std::move(progress));
    if (path && !path->empty()) {
      entry->texture = DecodeImage(*path);
      if (entry->texture) entry->texture->name = url;
    } else {
      // No file (its cache could not be written, its transfer failed): none
      // is kept; for a URL that stays failed the file gives none at once.
      forget();
    }
  } catch (const std::exception& e) {
    // Out of memory, a cache file that cannot be read: no texture for
    // anyone now; a later call tries again.
    engine::log::Error("File downloader: no texture from " + Quoted(url) + ": " + e.what());
    entry->texture.reset();
    forget();
  }
  co_return entry->texture;
}

std::unique_ptr<engine::Texture> FileDownloader::DecodeImage(const std::string& path) {
  std::string bytes;
  if (!engine::Files::ReadStored(path, bytes))
    throw std::runtime_error("the cached file " + Quoted(path) + " cannot be read");
  // PNG or JPEG, held to the pixel budget by its header before anything is
  // decoded; none (logged) for anything else.
  return engine::Texture::DecodeImage(bytes, path, std::max<int64_t>(MaxImagePixels, 0));
}

engine::Task<std::optional<Sprite>> FileDownloader::DownloadSprite(std::string url, ProgressCallback progress) {
  std::shared_ptr<engine::Texture> tex = co_await DownloadTexture(std::move(url), std::move(progress));
  if (!tex) co_return std::nullopt;
  Sprite s;
  s.texture = tex;
  s.rect = engine::Rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  s.pivot = engine::Vec2{0, 0};
  s.pixelsPerUnit = 100;
  co_return s;
}

bool FileDownloader::RemoveFromCache(const std::string& url) {
  if (Blank(url)) return false;
  return downloadingTextures.erase(url) > 0;
}

}  // namespace Corvix
