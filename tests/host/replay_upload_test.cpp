// Uploads of the exported replay to the GIF hosting service, against a real
// server of ours on 127.0.0.1: the form it receives, the address it answers,
// and the failures the host keeps.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "host_fixture.h"
#include "support/loopback_server.h"
#include "platform/giphy_upload.h"

namespace didovi {
namespace {

// Uploads a small stand-alone file from the host to an HTTP server on the loopback address and
// checks both ends. The server keeps the last request in received_ and answers with reply_, or
// with a 403 when the key is "revoked". Build starts a host whose settings point at that server,
// and RunUntil runs frames until the host reports success or an error. The server has to be
// listening before Build asks for its address.
class ReplayUploadTest : public HostEngineTest {
 protected:
  void SetUp() override {
    EngineManager::ResetStatics();
    HostEngineTest::SetUp();
    server_.server.Post("/v1/gifs", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's own threads. The tests read received_ only after the host has
      // reported the end of the upload, when the request has been stored.
      received_ = req;
      // The upload is a multipart form, and httplib files its plain fields together with the
      // files.
      if (req.get_file_value("api_key").content == "revoked") {
        res.status = 403;
        res.set_content(R"({"meta": {"status": 403, "msg": "Forbidden"}})", "application/json");
        return;
      }
      res.set_content(reply_, "application/json");
    });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    engine::Engine::Shutdown();  // the client's connections close before the server stops
    server_.Stop();
    HostEngineTest::TearDown();
  }
  EngineManager* Build(const std::string& key) {
    SceneSettings s;
    s.giphy_upload_url = server_.Url("/v1/gifs");
    s.giphy_page_url = "https://gifs.example/";
    s.giphy_user_name = "didovi_player";
    s.giphy_api_key = key;
    s.giphy_beta_api_key = "beta-key";
    std::string error;
    EngineManager* host = BuildGameScene(s, &error);
    // A function that returns a value cannot use ASSERT_NE, which needs a void return, so the
    // check here is the non-fatal one.
    EXPECT_NE(host, nullptr) << error;
    // The path is set by hand and the file written directly, so these tests need neither a
    // recording nor an export.
    host->gif_path = (data_dir() / "DIDOVI_1_1_9_0.gif").string();
    std::FILE* f = std::fopen(host->gif_path.c_str(), "wb");
    std::fputs("GIF89a-the-replay", f);
    std::fclose(f);
    return host;
  }
  void RunUntil(EngineManager* host) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives up after 10 s of real time without reporting anything itself. Callers check the two
    // flags afterwards.
    while (!host->gif_upload_complete && !host->gif_upload_error && std::chrono::steady_clock::now() < until) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  testsupport::LoopbackServer server_;
  httplib::Request received_;
  std::string reply_ = R"({"data": {"id": "xT9IgzoKnwFNmISR8I"}, "meta": {"status": 200, "msg": "OK"}})";
};

TEST_F(ReplayUploadTest, ProductionUploadSendsTheAccountAndTheFileAndKeepsTheAddress) {
  EngineManager* host = Build("prodkey0123456789abcdefghijklmno");
  host->UploadToGiphyWithProductionKey("didovi,puzzle");
  RunUntil(host);
  ASSERT_TRUE(host->gif_upload_complete) << host->gif_upload_err_msg;
  // The address is the page address from the settings followed by the id in the server's reply.
  EXPECT_EQ(host->giphy_url, "https://gifs.example/xT9IgzoKnwFNmISR8I");
  EXPECT_EQ(received_.get_file_value("username").content, "didovi_player");
  EXPECT_EQ(received_.get_file_value("api_key").content, "prodkey0123456789abcdefghijklmno");
  EXPECT_EQ(received_.get_file_value("tags").content, "didovi,puzzle");
  const auto file = received_.get_file_value("file");
  EXPECT_EQ(file.filename, "DIDOVI_1_1_9_0.gif");
  EXPECT_EQ(file.content, "GIF89a-the-replay");
  EXPECT_EQ(host->gif_progress, 100);
  EXPECT_EQ(CountLines(engine::log::Level::Info, "prodkey"), 0) << "the key is never logged";
}

TEST_F(ReplayUploadTest, BetaUploadSendsNoUserName) {
  EngineManager* host = Build("prod");
  host->UploadToGiphyWithBetaKey("");
  RunUntil(host);
  ASSERT_TRUE(host->gif_upload_complete);
  EXPECT_EQ(received_.get_file_value("api_key").content, "beta-key");
  // The field must be missing altogether, not just empty, although the settings do contain a user
  // name.
  EXPECT_FALSE(received_.has_file("username"));
}

TEST_F(ReplayUploadTest, FailuresAreLoggedAndKept) {
  struct Case {
    const char* what;
    const char* key;
    const char* reply;
    const char* message;
  };
  const Case cases[] = {
      {"a refused key", "revoked", nullptr, "HTTP 403: Forbidden"},
      {"a reply without an id", "ok", R"({"data": {}})", "the reply names no uploaded GIF"},
      {"a reply that is not JSON", "ok", "<html>", "the reply names no uploaded GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Shutdown();
    // Only the base fixture is set up again: each case gets a fresh engine and host while the
    // server keeps running with its handler.
    HostEngineTest::SetUp();
    if (c.reply) reply_ = c.reply;
    EngineManager* host = Build(c.key);
    host->UploadToGiphyWithProductionKey("");
    RunUntil(host);
    // The last two cases arrive with a successful HTTP status, so the status alone does not count
    // as an upload. A reply without an id is an error too.
    EXPECT_TRUE(host->gif_upload_error);
    EXPECT_FALSE(host->gif_upload_complete);
    EXPECT_EQ(host->gif_upload_err_msg, c.message);
    EXPECT_TRUE(host->giphy_url.empty());
    EXPECT_GE(CountLines(engine::log::Level::Error, std::string("Uploading to Giphy has failed with error: ") + c.message), 1);
  }
}

TEST_F(ReplayUploadTest, NoAddressSetFailsAtOnce) {
  std::string error;
  EngineManager* host = BuildGameScene(SceneSettings{}, &error);
  ASSERT_NE(host, nullptr) << error;
  host->UploadToGiphyWithBetaKey("");
  // The default settings hold no upload address. The error is set within the call itself, so no
  // frame has to run first.
  EXPECT_TRUE(host->gif_upload_error);
  EXPECT_EQ(host->gif_upload_err_msg, "no upload address is set");
}

}  // namespace
}  // namespace didovi
