// The file downloader against a loopback server: the cache path, only web
// addresses fetched, the limit of three transfers, shared transfers, failed
// ones (an error status, a dropped connection, no server, a cache that cannot
// be written) completing their callers without a path and caching nothing,
// textures from PNG and JPEG.
#include "services/storage/file_downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/absent_libcrypto.h"
#include "support/image_bytes.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace {

using Corvix::FileDownloader;

using didovi::test::Rgb;
using PathTask = engine::Task<std::optional<std::string>>;
constexpr Rgb kRed{230, 20, 20};
constexpr Rgb kBlue{20, 20, 230};

// The JPEG with the width and height of its first frame header replaced.
std::string WithJpegFrameSize(std::string jpeg, int width, int height) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    const auto m = static_cast<unsigned char>(jpeg[i + 1]);
    if (static_cast<unsigned char>(jpeg[i]) == 0xff && (m == 0xc0 || m == 0xc2)) {
      jpeg[i + 5] = static_cast<char>(height >> 8);
      jpeg[i + 6] = static_cast<char>(height & 255);
      jpeg[i + 7] = static_cast<char>(width >> 8);
      jpeg[i + 8] = static_cast<char>(width & 255);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// The JPEG with an APP1 (Exif) segment right after its start that holds
// `inner`, as a camera's picture holds its thumbnail.
std::string WithExifHolding(const std::string& jpeg, const std::string& inner) {
  const std::string payload = std::string("Exif\0\0", 6) + inner;
  const size_t length = payload.size() + 2;
  const char segment[4] = {'\xff', '\xe1', static_cast<char>(length >> 8), static_cast<char>(length & 255)};
  return jpeg.substr(0, 2) + std::string(segment, 4) + payload + jpeg.substr(2);
}

// A downloader whose image decoding runs out of memory `failures` times.
class OutOfMemoryDownloader : public FileDownloader {
 public:
  int failures = 1, decodes = 0;

 protected:
  std::unique_ptr<engine::Texture> DecodeImage(const std::string& path) override {
    ++decodes;
    if (failures-- > 0) throw std::bad_alloc();
    return FileDownloader::DecodeImage(path);
  }
};

class FileDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = didovi::test::MakeTempDir("downloader");
    engine::log::SetHook([this](engine::log::Level, std::string_view m) {
      std::lock_guard<std::mutex> lock(mu_);
      log_.emplace_back(m);
    });
    engine::EngineConfig c;
    c.headless = true;
    c.fixed_step = false;  // transfers take real time
    c.data_dir = dir_.string();
    std::string err;
    ASSERT_TRUE(engine::Engine::Init(c, engine::CreateHeadlessBackend(), &err)) << err;
    FileDownloader::ResetStatics();
    server_.server.Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::unique_lock<std::mutex> lock(mu_);
        ++hits_;
        ++running_;
        max_running_ = std::max(max_running_, running_);
        cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
        --running_;
      }
      res.set_content("body of " + req.matches[1].str(), "text/plain");
    });
    server_.server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1].str());
      res.set_content("status body", "text/plain");
    });
    server_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    // Sends the headers and a little of the body, then closes the connection.
    server_.server.Get("/dropped", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("partial", 7);
        return false;
      });
    });
    server_.server.Get("/img/a.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(didovi::test::PngBytes(3, 2, kRed, kBlue), "image/png");
    });
    server_.server.Get("/img/b.jpg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(didovi::test::JpegBytes(16, 8, kRed, kBlue), "image/jpeg");
    });
    server_.server.Get("/img/not_an_image.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>hello</html>", "text/html");
    });
    // A 16 x 8 JPEG whose frame header says 16384 x 16384.
    server_.server.Get("/img/huge.jpg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(WithJpegFrameSize(didovi::test::JpegBytes(16, 8, kRed, kBlue), 16384, 16384), "image/jpeg");
    });
    // A 16 x 8 JPEG whose Exif thumbnail claims 16384 x 16384.
    server_.server.Get("/img/thumbnail.jpg", [](const httplib::Request&, httplib::Response& res) {
      const std::string thumb = WithJpegFrameSize(didovi::test::JpegBytes(16, 8, kBlue, kRed), 16384, 16384);
      res.set_content(WithExifHolding(didovi::test::JpegBytes(16, 8, kRed, kBlue), thumb), "image/jpeg");
    });
    // As many pixels as the budget allows, and one row more.
    server_.server.Get("/img/budget.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(didovi::test::PngBytes(2048, 1024, kRed, kBlue), "image/png");
    });
    server_.server.Get("/img/over_budget.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(didovi::test::PngBytes(2048, 1025, kRed, kBlue), "image/png");
    });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    Release();
    FileDownloader::ResetStatics();
    engine::Engine::Shutdown();
    engine::log::SetHook({});
    std::filesystem::remove_all(dir_);
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mu_);
    released_ = true;
    cv_.notify_all();
  }
  template <class T>
  void RunUntilDone(const engine::Task<T>& t) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!t.done() && std::chrono::steady_clock::now() < until) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void RunFor(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  int Hits() {
    std::lock_guard<std::mutex> lock(mu_);
    return hits_;
  }
  int LinesWith(const std::string& part) {
    std::lock_guard<std::mutex> lock(mu_);
    int n = 0;
    for (const std::string& l : log_) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // The files in the cache folder (none when it does not exist).
  int CachedFiles() {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(FileDownloader::Instance().DownloadPath, ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  }

  std::filesystem::path dir_;
  testsupport::LoopbackServer server_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  int hits_ = 0, running_ = 0, max_running_ = 0;
  std::vector<std::string> log_;
};

TEST_F(FileDownloaderTest, CachePathIsTheUrlWithItsExtension) {
  FileDownloader& d = FileDownloader::Instance();
  EXPECT_EQ(d.DownloadPath, engine::Files::Join(engine::Files::PersistentDataPath(), "FileDownloader"));
  // The readable URL, the first 32 digits of its SHA-256, its extension: the
  // same name in every run, so a file cached once is found again.
  EXPECT_EQ(d.LocalFilenameForUrl("http://h.com/img/a.png"),
            engine::Files::Join(d.DownloadPath, "http___h_com_img_a_png-1e05d6d4db715148deef4255b281f483.png"));
  EXPECT_EQ(d.LocalFilenameForUrl("http://h.com/v1.2/data"),
            engine::Files::Join(d.DownloadPath, "http___h_com_v1_2_data-bf55552344642ad083aa614180375f42"));
  // An extension of up to 16 characters (its dot included) is kept; a longer one is left out.
  EXPECT_EQ(d.LocalFilenameForUrl("http://h.com/f.abcdefghijklmno"),
            engine::Files::Join(d.DownloadPath,
                                "http___h_com_f_abcdefghijklmno-af2bf323435a05d3034c05ce450ca5b2.abcdefghijklmno"));
  EXPECT_EQ(d.LocalFilenameForUrl("http://h.com/f.abcdefghijklmnop"),
            engine::Files::Join(d.DownloadPath, "http___h_com_f_abcdefghijklmnop-99134fdf5ef554945847e7e5d5cb1f06"));
  EXPECT_FALSE(d.FileAlreadyDownloaded(""));
  EXPECT_FALSE(d.RemoveFromCache("  "));
  EXPECT_FALSE(d.RemoveFromCache("http://h.com/never"));
}

// A URL from outside never names a local file: no "file:" address, no bare
// path, no other scheme; each gives no path at once with one log line.
TEST_F(FileDownloaderTest, OnlyWebAddressesAreFetched) {
  const std::string local = dir_.string() + "/secret.txt";
  std::ofstream(local) << "local data";
  const std::string cases[] = {local, "file://" + local, "FILE:" + local, "ftp://127.0.0.1/x", "secret.txt", ""};
  FileDownloader& d = FileDownloader::Instance();
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    const int before = LinesWith("no http or https address");
    PathTask t = d.DownloadFile(url);
    ASSERT_TRUE(t.done());
    EXPECT_FALSE(t.await_resume().has_value());
    EXPECT_EQ(LinesWith("no http or https address"), before + 1);
  }
  auto tex = d.DownloadTexture("file://" + local);
  RunUntilDone(tex);
  EXPECT_EQ(tex.await_resume(), nullptr);
  EXPECT_EQ(d.transfersStarted(), 0);
  EXPECT_EQ(CachedFiles(), 0);
}

TEST_F(FileDownloaderTest, AtMostThreeTransfersRunAndTheRestFollowAsSlotsFree) {
  FileDownloader& d = FileDownloader::Instance();
  std::vector<engine::Task<std::optional<std::string>>> tasks;
  for (int i = 0; i < 5; ++i) tasks.push_back(d.DownloadFile(server_.Url("/files/f" + std::to_string(i))));
  // Three requests reach the server (however slow the build), then a fourth gets time to follow: it must not.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Hits() < 3 && std::chrono::steady_clock::now() < until) RunFor(10);
  RunFor(300);
  EXPECT_EQ(d.activeCount(), 3u);
  EXPECT_EQ(Hits(), 3);
  Release();
  for (auto& t : tasks) RunUntilDone(t);
  EXPECT_EQ(Hits(), 5);
  EXPECT_LE(max_running_, 3);
  for (int i = 0; i < 5; ++i) {
    std::optional<std::string> path = tasks[i].await_resume();
    ASSERT_TRUE(path);
    std::string text;
    ASSERT_TRUE(engine::Files::ReadAll(*path, text));
    EXPECT_EQ(text, "body of f" + std::to_string(i));
  }
  EXPECT_EQ(d.activeCount(), 0u);
}

TEST_F(FileDownloaderTest, CallersOfOneUrlShareOneTransfer) {
  FileDownloader& d = FileDownloader::Instance();
  Release();
  std::vector<float> progress;
  auto a = d.DownloadFile(server_.Url("/files/shared"), [&](float p) { progress.push_back(p); });
  auto b = d.DownloadFile(server_.Url("/files/shared"));
  RunUntilDone(a);
  RunUntilDone(b);
  EXPECT_EQ(Hits(), 1);
  std::optional<std::string> path = a.await_resume();
  ASSERT_TRUE(path);
  EXPECT_EQ(path, b.await_resume());
  EXPECT_EQ(*path, d.LocalFilenameForUrl(server_.Url("/files/shared")));
  EXPECT_TRUE(d.FileAlreadyDownloaded(server_.Url("/files/shared")));
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);

  // A second call reads the cache at once.
  auto again = d.DownloadFile(server_.Url("/files/shared"));
  ASSERT_TRUE(again.done());
  EXPECT_EQ(again.await_resume(), path);
  EXPECT_EQ(d.transfersStarted(), 1);

  // A later run finds the file in the cache.
  FileDownloader::ResetStatics();
  auto c = FileDownloader::Instance().DownloadFile(server_.Url("/files/shared"));
  RunUntilDone(c);
  EXPECT_EQ(Hits(), 1);
  EXPECT_TRUE(c.await_resume().has_value());
}

// An error status, a connection dropped half-way and no server at all:
// every caller of each URL gets no path, nothing enters the cache, the URL
// stays failed for the run, and the three slots are free again for a fourth
// download.
TEST_F(FileDownloaderTest, FailuresCompleteTheirCallersWithoutAPathAndFreeTheirSlots) {
  Release();
  FileDownloader& d = FileDownloader::Instance();
  const std::string urls[] = {server_.Url("/missing"), server_.Url("/dropped"), "http://127.0.0.1:1/nothing.png"};
  std::vector<PathTask> files;
  std::vector<engine::Task<std::shared_ptr<engine::Texture>>> textures;
  for (const std::string& url : urls) {
    files.push_back(d.DownloadFile(url));
    textures.push_back(d.DownloadTexture(url));
  }
  EXPECT_EQ(d.activeCount(), 3u);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(urls[i]);
    RunUntilDone(files[i]);
    RunUntilDone(textures[i]);
    ASSERT_TRUE(files[i].done() && textures[i].done());
    EXPECT_FALSE(files[i].await_resume().has_value());
    EXPECT_EQ(textures[i].await_resume(), nullptr);
    EXPECT_FALSE(d.FileAlreadyDownloaded(urls[i]));
  }
  EXPECT_EQ(LinesWith("answered HTTP 404"), 1);
  EXPECT_EQ(LinesWith("failed: "), 2);  // the dropped connection and the refused one
  EXPECT_EQ(CachedFiles(), 0);
  EXPECT_EQ(d.activeCount(), 0u);
  const int started = d.transfersStarted();
  EXPECT_EQ(started, 3);

  auto fourth = d.DownloadFile(server_.Url("/files/fourth"));
  RunUntilDone(fourth);
  ASSERT_TRUE(fourth.done());
  EXPECT_TRUE(fourth.await_resume().has_value());

  for (const std::string& url : urls) {
    auto again = d.DownloadFile(url);
    ASSERT_TRUE(again.done());  // failed for the rest of the run: no new transfer
    EXPECT_FALSE(again.await_resume().has_value());
  }
  EXPECT_EQ(d.transfersStarted(), started + 1);
}

// Only a reply of the 2xx range is an answer worth caching.
TEST_F(FileDownloaderTest, OnlyASuccessfulReplyIsCached) {
  struct Case {
    int status;
    bool cached;
  };
  const Case cases[] = {{200, true}, {203, true}, {299, true}, {300, false}, {404, false}, {500, false}};
  FileDownloader& d = FileDownloader::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string url = server_.Url("/status/" + std::to_string(c.status));
    auto t = d.DownloadFile(url);
    RunUntilDone(t);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.await_resume().has_value(), c.cached);
    EXPECT_EQ(d.FileAlreadyDownloaded(url), c.cached);
  }
}

// A cache that cannot be written: the callers get no path with an error
// line, the slot is freed, and a later call tries again.
TEST_F(FileDownloaderTest, ACacheThatCannotBeWrittenGivesNoPathAndIsTriedAgain) {
  Release();
  FileDownloader& d = FileDownloader::Instance();
  const std::string blocker = dir_.string() + "/blocker";
  std::ofstream(blocker) << "a file where the cache folder should be";
  const std::string folder = d.DownloadPath;
  d.DownloadPath = blocker + "/FileDownloader";
  const std::string url = server_.Url("/files/later");
  auto a = d.DownloadFile(url);
  auto b = d.DownloadFile(url);
  RunUntilDone(a);
  RunUntilDone(b);
  ASSERT_TRUE(a.done() && b.done());
  EXPECT_FALSE(a.await_resume().has_value());
  EXPECT_FALSE(b.await_resume().has_value());
  EXPECT_EQ(LinesWith("cannot be written"), 1);
  EXPECT_EQ(d.activeCount(), 0u);

  d.DownloadPath = folder;
  auto c = d.DownloadFile(url);
  RunUntilDone(c);
  std::optional<std::string> path = c.await_resume();
  ASSERT_TRUE(path);
  std::string text;
  ASSERT_TRUE(engine::Files::ReadAll(*path, text));
  EXPECT_EQ(text, "body of later");
  EXPECT_EQ(Hits(), 2);
}

// Without libcrypto there is no cache name: the download fails at once with
// the reason in an error line, and nothing is fetched or cached.
TEST_F(FileDownloaderTest, WithoutLibcryptoADownloadFailsBeforeAnythingIsFetched) {
  didovi::test::AbsentLibcrypto absent;
  Release();
  FileDownloader& d = FileDownloader::Instance();
  const std::string url = server_.Url("/files/a.png");
  EXPECT_EQ(d.LocalFilenameForUrl(url), "");
  EXPECT_FALSE(d.FileAlreadyDownloaded(url));
  PathTask file = d.DownloadFile(url);
  ASSERT_TRUE(file.done());
  EXPECT_FALSE(file.await_resume().has_value());
  auto tex = d.DownloadTexture(url);
  RunUntilDone(tex);
  EXPECT_EQ(tex.await_resume(), nullptr);
  EXPECT_EQ(LinesWith("libdidovi-absent.so.1 could not be loaded"), 2);
  EXPECT_EQ(d.transfersStarted(), 0);
  EXPECT_EQ(Hits(), 0);
  EXPECT_EQ(CachedFiles(), 0);
}

TEST_F(FileDownloaderTest, TexturesAndSpritesComeFromTheImageAndStayUntilRemoved) {
  FileDownloader& d = FileDownloader::Instance();
  const std::string url = server_.Url("/img/a.png");
  auto s = d.DownloadSprite(url);
  RunUntilDone(s);
  std::optional<Corvix::Sprite> sprite = s.await_resume();
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(sprite->texture);
  EXPECT_EQ(sprite->texture->width, 3);
  EXPECT_EQ(sprite->texture->height, 2);
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 3, 2}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);
  EXPECT_FLOAT_EQ(sprite->pivot.x, 0);
  EXPECT_FLOAT_EQ(sprite->pivot.y, 0);

  auto again = d.DownloadTexture(url);
  RunUntilDone(again);
  EXPECT_EQ(again.await_resume(), sprite->texture);  // from memory
  EXPECT_TRUE(d.RemoveFromCache(url));
  EXPECT_FALSE(d.RemoveFromCache(url));

  // Once removed, the texture is made again from the cached file.
  auto fresh = d.DownloadTexture(url);
  RunUntilDone(fresh);
  ASSERT_TRUE(fresh.await_resume());
  EXPECT_NE(fresh.await_resume(), sprite->texture);
  EXPECT_EQ(d.transfersStarted(), 1);
}

TEST_F(FileDownloaderTest, AJpegBecomesATextureAndOtherFilesGiveNone) {
  FileDownloader& d = FileDownloader::Instance();
  auto jpeg = d.DownloadTexture(server_.Url("/img/b.jpg"));
  auto other = d.DownloadTexture(server_.Url("/img/not_an_image.png"));
  RunUntilDone(jpeg);
  RunUntilDone(other);
  std::shared_ptr<engine::Texture> tex = jpeg.await_resume();
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 16);
  EXPECT_EQ(tex->height, 8);
  EXPECT_EQ(tex->name, server_.Url("/img/b.jpg"));
  EXPECT_EQ(other.await_resume(), nullptr);
  EXPECT_EQ(LinesWith("neither a PNG nor a JPEG"), 1);
}

// URLs whose readable names are alike (the '/' and the '.' both become
// '_') have files of their own, in this run and the next.
TEST_F(FileDownloaderTest, UrlsWithTheSameReadableNameHaveFilesOfTheirOwn) {
  Release();
  const std::string urls[] = {server_.Url("/files/a/b.png"), server_.Url("/files/a.b.png")};
  ASSERT_NE(FileDownloader::Instance().LocalFilenameForUrl(urls[0]),
            FileDownloader::Instance().LocalFilenameForUrl(urls[1]));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    FileDownloader::ResetStatics();
    for (const std::string& url : urls) {
      auto t = FileDownloader::Instance().DownloadFile(url);
      RunUntilDone(t);
      std::optional<std::string> path = t.await_resume();
      ASSERT_TRUE(path);
      std::string text;
      ASSERT_TRUE(engine::Files::ReadAll(*path, text));
      EXPECT_EQ(text, "body of " + url.substr(url.find("/files/") + 7));
    }
  }
  EXPECT_EQ(Hits(), 2);  // the second run reads both from the cache
}

// A URL far longer than a file name may be is cached under a shortened name
// and found there again.
TEST_F(FileDownloaderTest, ALongUrlIsCachedUnderAShortName) {
  Release();
  const std::string url = server_.Url("/files/" + std::string(400, 'x') + ".png");
  const std::string path = FileDownloader::Instance().LocalFilenameForUrl(url);
  // The readable URL's first 120 characters, '-', 32 digits of its digest, ".png".
  EXPECT_EQ(std::filesystem::path(path).filename().string().size(), 120u + 1 + 32 + 4);
  for (int call = 0; call < 2; ++call) {
    FileDownloader::ResetStatics();
    auto t = FileDownloader::Instance().DownloadFile(url);
    RunUntilDone(t);
    EXPECT_EQ(t.await_resume(), path);
  }
  EXPECT_EQ(Hits(), 1);
  EXPECT_EQ(LinesWith("cannot be written"), 0);
}

// The decoding of a downloaded image runs out of memory: every caller of the
// URL completes once, with no texture; a later call decodes again.
TEST_F(FileDownloaderTest, ADecodeThatFailsCompletesEveryCaller) {
  OutOfMemoryDownloader d;
  d.DownloadPath = FileDownloader::Instance().DownloadPath;
  const std::string url = server_.Url("/img/a.png");
  auto first = d.DownloadTexture(url);
  auto second = d.DownloadSprite(url);
  auto third = d.DownloadTexture(url);
  RunUntilDone(first);
  RunUntilDone(second);
  RunUntilDone(third);
  ASSERT_TRUE(first.done() && second.done() && third.done());
  EXPECT_EQ(first.await_resume(), nullptr);
  EXPECT_FALSE(second.await_resume().has_value());
  EXPECT_EQ(third.await_resume(), nullptr);
  EXPECT_EQ(d.decodes, 1);
  EXPECT_EQ(LinesWith("no texture from"), 1);

  auto later = d.DownloadTexture(url);
  RunUntilDone(later);
  const std::shared_ptr<engine::Texture> tex = later.await_resume();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, 3);
  EXPECT_EQ(d.decodes, 2);
  EXPECT_EQ(d.transfersStarted(), 1);
}

// A texture that could not be made for want of its file (the cache could not
// be written, the cached file could not be read) is not kept as none: every
// caller then gets none, and once the cause is gone a later call makes it.
TEST_F(FileDownloaderTest, ATextureWithoutItsFileIsTriedAgainByALaterCall) {
  FileDownloader& d = FileDownloader::Instance();
  const std::string blocker = dir_.string() + "/blocker";
  std::ofstream(blocker) << "a file where the cache folder should be";
  const std::string folder = d.DownloadPath;
  const std::string png = server_.Url("/img/a.png"), jpg = server_.Url("/img/b.jpg");
  struct Case {
    const char* what;
    std::string url;
    std::function<void()> fail, heal;
  };
  const Case cases[] = {
      {"a cache that cannot be written", png, [&] { d.DownloadPath = blocker + "/FileDownloader"; },
       [&] { d.DownloadPath = folder; }},
      {"a cached file that cannot be read", jpg,
       [&] { std::filesystem::create_directories(d.LocalFilenameForUrl(jpg)); },
       [&] { std::filesystem::remove(d.LocalFilenameForUrl(jpg)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fail();
    auto first = d.DownloadTexture(c.url);
    auto waiting = d.DownloadTexture(c.url);
    RunUntilDone(first);
    RunUntilDone(waiting);
    ASSERT_TRUE(first.done() && waiting.done());
    EXPECT_EQ(first.await_resume(), nullptr);
    EXPECT_EQ(waiting.await_resume(), nullptr);
    c.heal();
    auto later = d.DownloadTexture(c.url);
    RunUntilDone(later);
    ASSERT_TRUE(later.done());
    EXPECT_NE(later.await_resume(), nullptr);
  }
}

// An image is made into a texture only up to the budget of pixels, told by
// its header before anything is decoded.
TEST_F(FileDownloaderTest, AnImageOverThePixelBudgetGivesNoTexture) {
  struct Case {
    const char* path;
    int width;  // 0: refused
  };
  const Case cases[] = {
      {"/img/budget.png", 2048},
      {"/img/over_budget.png", 0},
      {"/img/huge.jpg", 0},
      {"/img/thumbnail.jpg", 16},  // the size is the image's own, not its thumbnail's
  };
  FileDownloader& d = FileDownloader::Instance();
  EXPECT_EQ(d.MaxImagePixels, 2048 * 1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int refusals = LinesWith("pixels; no texture is made");
    auto t = d.DownloadTexture(server_.Url(c.path));
    RunUntilDone(t);
    ASSERT_TRUE(t.done());
    std::shared_ptr<engine::Texture> tex = t.await_resume();
    EXPECT_EQ(tex ? tex->width : 0, c.width);
    EXPECT_EQ(LinesWith("pixels; no texture is made") - refusals, c.width ? 0 : 1);
  }
  EXPECT_EQ(LinesWith("16384 x 16384 pixels is larger than 2097152 pixels"), 1);
}

}  // namespace
