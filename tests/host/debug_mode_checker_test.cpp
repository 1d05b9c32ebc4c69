// The debug-mode checker: the stored switch, the advertising id, the
// enciphered list fetched from a loopback file host, and its failures.
#include "host/debug_mode_checker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/settings_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/aes.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace {

using didovi::Aes;
using didovi::DebugModeChecker;

const std::string kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kIvHex = "f0e0d0c0b0a090807060504030201000";

class DebugModeCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = didovi::test::MakeTempDir("debugcheck");
    engine::log::SetHook([this](engine::log::Level l, std::string_view m) {
      lines_.emplace_back(m);
      if (l == engine::log::Level::Error) ++errors_;
    });
    engine::EngineConfig c;
    c.headless = true;
    c.fixed_step = false;  // the download waits in real time
    c.data_dir = dir_.string();
    std::string err;
    ASSERT_TRUE(engine::Engine::Init(c, engine::CreateHeadlessBackend(), &err)) << err;
    server_.server.Get("/valid_ids", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content(body_, "application/octet-stream");
    });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    engine::SettingsFile::Clear();
    engine::log::SetHook({});
    std::filesystem::remove_all(dir_);
  }

  void ServeList(const std::string& json, const std::string& key_hex = kKeyHex) {
    std::string error;
    ASSERT_TRUE(Aes::Encipher256Cbc(DebugModeChecker::StringToByteArray(key_hex),
                                    DebugModeChecker::StringToByteArray(kIvHex), json, &body_, &error))
        << error;
  }

  // A checker on a fresh object whose advertising id is `ad_id`.
  DebugModeChecker* Start(const std::string& ad_id) {
    engine::SettingsFile::LoadText("{\"DebugModeChecker\": {\"FileHostUrl\": \"" + server_.Url("/") +
                                   "\", \"Key\": \"" + kKeyHex + "\", \"IV\": \"" + kIvHex + "\"}}");
    engine::SceneObject* obj = engine::Scene::CreateObject("checker");
    // The id source must be in place before the creation step asks for it.
    struct Seeded : DebugModeChecker {
      explicit Seeded(std::string id) {
        requestAdId = [id](engine::Device::AdIdCallback cb) {
          cb(id, true, "");
          return true;
        };
      }
    };
    return obj->AddComponent<Seeded>(ad_id);
  }

  void RunUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame();
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : lines_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir_;
  testsupport::LoopbackServer server_;
  std::string body_;
  std::atomic<int> hits_{0};
  std::vector<std::string> lines_;
  int errors_ = 0;
};

TEST(DebugModeCheckerHex, StringToByteArray) {
  struct Case {
    std::string hex;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"", {}},
      {"00ff10", {0x00, 0xff, 0x10}},
      {"AbCd", {0xab, 0xcd}},
      {"abc", {0xab}},  // a last odd digit is ignored
  };
  for (const Case& c : cases) EXPECT_EQ(DebugModeChecker::StringToByteArray(c.hex), c.bytes) << c.hex;
}

TEST_F(DebugModeCheckerTest, WithoutTheStoredSwitchNothingIsAskedAndDebugStaysOff) {
  ASSERT_FALSE(engine::Device::IsDebugBuild()) << "these tests run on release builds";
  DebugModeChecker* c = Start("ad-1");
  RunUntil([] { return false; }, 300);
  EXPECT_FALSE(c->DebugEnabled());
  EXPECT_EQ(hits_, 0);
  EXPECT_FALSE(Logged("GOT AD ID:"));
}

TEST_F(DebugModeCheckerTest, AnEmptyAdvertisingIdEndsTheCheckWithoutADownload) {
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  DebugModeChecker* c = Start("");
  RunUntil([] { return false; }, 300);
  EXPECT_TRUE(Logged("GOT AD ID:"));
  EXPECT_TRUE(Logged("\"\""));
  EXPECT_EQ(hits_, 0);
  EXPECT_FALSE(c->DebugEnabled());
}

TEST_F(DebugModeCheckerTest, ListedIdsTurnDebugOn) {
  struct Case {
    std::string list;
    bool on;
  } cases[] = {
      {"{\"ids\": [\"someone\", \"ad-1\"]}", true},
      {"{\"ids\": [\"" + engine::Device::UniqueId() + "\"]}", true},  // the device id, not the ad id
      {"{\"ids\": [\"someone\"]}", false},
  };
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  for (const Case& k : cases) {
    ServeList(k.list);
    const int before = hits_;
    DebugModeChecker* c = Start("ad-1");
    RunUntil([&] { return hits_ > before && Logged("Valid Debug Ids JSON"); });
    EXPECT_EQ(c->DebugEnabled(), k.on) << k.list;
    EXPECT_EQ(c->adId, "ad-1");
    lines_.clear();
  }
}

TEST_F(DebugModeCheckerTest, FailuresLeaveDebugOffWithAnError) {
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  // Enciphered with another key: the padding does not check out.
  ServeList("{\"ids\": [\"ad-1\"]}", std::string(64, 'e'));
  DebugModeChecker* c = Start("ad-1");
  RunUntil([&] { return errors_ > 0; });
  EXPECT_FALSE(c->DebugEnabled());
  EXPECT_TRUE(Logged("does not decipher"));

  errors_ = 0;
  ServeList("not json");
  c = Start("ad-1");
  RunUntil([&] { return errors_ > 0; });
  EXPECT_FALSE(c->DebugEnabled());
}

TEST(DebugModeCheckerAddress, OnlyHttpsOrThisMachine) {
  EXPECT_TRUE(DebugModeChecker::AllowedAddress("https://files.example.com/"));
  EXPECT_TRUE(DebugModeChecker::AllowedAddress("http://127.0.0.1:8080/"));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress("http://files.example.com/"));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress(""));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress("https://"));
}

}  // namespace
