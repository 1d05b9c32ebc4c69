// The file downloader against a loopback server: the cache path, the limit
// of three transfers, shared and failed transfers, textures.
#include "services/storage/file_downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace {

using Corvix::FileDownloader;

// A tiny valid PNG: 3 x 2 pixels, RGBA.
std::string PngBytes() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00,
      0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00,
      0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42,
      0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(png), sizeof png);
}

class FileDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = didovi::test::MakeTempDir("downloader");
    engine::log::SetHook([](engine::log::Level, std::string_view) {});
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
    server_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.server.Get("/img/a.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(PngBytes(), "image/png");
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

  std::filesystem::path dir_;
  testsupport::LoopbackServer server_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  int hits_ = 0, running_ = 0, max_running_ = 0;
};

TEST_F(FileDownloaderTest, CachePathIsTheUrlWithItsExtension) {
  FileDownloader& d = FileDownloader::Instance();
  EXPECT_EQ(d.DownloadPath, engine::Files::Join(engine::Files::PersistentDataPath(), "FileDownloader"));
  EXPECT_EQ(d.LocalFilenameForUrl("http://h.com/img/a.png"),
            engine::Files::Join(d.DownloadPath, "http___h_com_img_a_png.png"));
  EXPECT_EQ(d.LocalFilenameForUrl("http://h.com/v1.2/data"), engine::Files::Join(d.DownloadPath, "http___h_com_v1_2_data"));
  EXPECT_FALSE(d.FileAlreadyDownloaded(""));
  EXPECT_FALSE(d.RemoveFromCache("  "));
  EXPECT_FALSE(d.RemoveFromCache("http://h.com/never"));
}

TEST_F(FileDownloaderTest, ALocalPathIsReturnedWithoutATransfer) {
  FileDownloader& d = FileDownloader::Instance();
  auto t = d.DownloadFile("/tmp/some/file.txt");
  ASSERT_TRUE(t.done());
  EXPECT_EQ(*const_cast<engine::Task<std::optional<std::string>>&>(t).await_resume(), "/tmp/some/file.txt");
  EXPECT_EQ(d.transfersStarted(), 0);
}

TEST_F(FileDownloaderTest, AtMostThreeTransfersRunAndTheRestFollowAsSlotsFree) {
  FileDownloader& d = FileDownloader::Instance();
  std::vector<engine::Task<std::optional<std::string>>> tasks;
  for (int i = 0; i < 5; ++i) tasks.push_back(d.DownloadFile(server_.Url("/files/f" + std::to_string(i))));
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
  auto a = d.DownloadFile(server_.Url("/files/shared"));
  auto b = d.DownloadFile(server_.Url("/files/shared"));
  RunUntilDone(a);
  RunUntilDone(b);
  EXPECT_EQ(Hits(), 1);
  EXPECT_EQ(a.await_resume(), b.await_resume());
  EXPECT_TRUE(d.FileAlreadyDownloaded(server_.Url("/files/shared")));

  // A later run finds the file in the cache.
  FileDownloader::ResetStatics();
  auto c = FileDownloader::Instance().DownloadFile(server_.Url("/files/shared"));
  RunUntilDone(c);
  EXPECT_EQ(Hits(), 1);
  EXPECT_TRUE(c.await_resume().has_value());
}

TEST_F(FileDownloaderTest, AFailedTransferStaysFailedAndAnErrorStatusIsCached) {
  FileDownloader& d = FileDownloader::Instance();
  const std::string refused = "http://127.0.0.1:1/nothing.png";
  auto t1 = d.DownloadTexture(refused);
  auto t2 = d.DownloadTexture(refused);
  RunUntilDone(t1);
  RunUntilDone(t2);
  EXPECT_EQ(t1.await_resume(), nullptr);
  EXPECT_EQ(t2.await_resume(), nullptr);
  const int started = d.transfersStarted();
  auto again = d.DownloadFile(refused);
  RunUntilDone(again);
  EXPECT_FALSE(again.await_resume().has_value());
  EXPECT_EQ(d.transfersStarted(), started);  // no second transfer

  auto missing = d.DownloadFile(server_.Url("/missing"));
  RunUntilDone(missing);
  std::optional<std::string> path = missing.await_resume();
  ASSERT_TRUE(path);
  std::string text;
  ASSERT_TRUE(engine::Files::ReadAll(*path, text));
  EXPECT_EQ(text, "not here");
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

  auto again = d.DownloadTexture(url);
  RunUntilDone(again);
  EXPECT_EQ(again.await_resume(), sprite->texture);  // from memory
  EXPECT_TRUE(d.RemoveFromCache(url));
  EXPECT_FALSE(d.RemoveFromCache(url));
}

}  // namespace
