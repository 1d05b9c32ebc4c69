// The debug-mode checker: the build kind, the stored switch, the advertising
// id, the enciphered list fetched from a loopback HTTPS file host whose
// certificate only this test trusts, and every way the check can fail.
#include "host/debug_mode_checker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/settings_file.h"
#include "engine/web.h"
#include "platform/aes.h"
#include "support/absent_libcrypto.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/tls_loopback.h"

namespace {

using didovi::Aes;
using didovi::DebugModeChecker;

const std::string kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kIvHex = "f0e0d0c0b0a090807060504030201000";
const std::string kAdId = "ad-7f3e";

std::string Encipher(const std::string& plain, const std::string& key_hex = kKeyHex) {
  std::string cipher, error;
  EXPECT_TRUE(Aes::Encipher256Cbc(DebugModeChecker::StringToByteArray(key_hex),
                                  DebugModeChecker::StringToByteArray(kIvHex), plain, &cipher, &error))
      << error;
  return cipher;
}

std::vector<uint8_t> Bytes(const std::string& hex) { return DebugModeChecker::StringToByteArray(hex); }

// The cipher itself, pinned by the known answer of NIST SP 800-38A, F.2.5 and
// F.2.6 (CBC-AES256): four blocks under its key and vector. The list carries
// PKCS7 padding, so a fifth block follows: the full padding block
// (sixteen 0x10) enciphered after the four, as `openssl enc -aes-256-cbc`
// writes it. The other tests encipher with the project's own routine; this
// one holds that routine to the standard.
TEST(DebugModeCheckerCipher, IsAes256CbcByTheStandardsKnownAnswer) {
  const std::vector<uint8_t> key = Bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::vector<uint8_t> iv = Bytes("000102030405060708090a0b0c0d0e0f");
  const std::vector<uint8_t> plain = Bytes(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::vector<uint8_t> cipher = Bytes(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"
      "3f461796d6b0d6b2e0c2a72b4d80e644");  // the padding block
  const std::string plain_text(plain.begin(), plain.end()), cipher_text(cipher.begin(), cipher.end());
  std::string out, error;
  ASSERT_TRUE(Aes::Decipher256Cbc(key, iv, cipher_text, &out, &error)) << error;
  EXPECT_EQ(out, plain_text);
  ASSERT_TRUE(Aes::Encipher256Cbc(key, iv, plain_text, &out, &error)) << error;
  EXPECT_EQ(out, cipher_text);
}

// Without libcrypto the cipher fails in both directions with the loader's
// reason and hands back nothing.
TEST(DebugModeCheckerCipher, WithoutLibcryptoItSaysWhyAndGivesNothing) {
  didovi::test::AbsentLibcrypto absent;
  for (auto run : {&Aes::Decipher256Cbc, &Aes::Encipher256Cbc}) {
    std::string out = "untouched", error;
    EXPECT_FALSE(run(Bytes(kKeyHex), Bytes(kIvHex), std::string(32, 'x'), &out, &error));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(error.rfind("libdidovi-absent.so.1 could not be loaded: ", 0), 0u) << error;
  }
}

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
    c.data_dir = dir_;
    std::string err;
    ASSERT_TRUE(engine::Engine::Init(c, engine::CreateHeadlessBackend(), &err)) << err;
    tls_.server.Get("/valid_ids", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      ++hits_;
      res.status = status_;
      res.set_content(body_, "application/octet-stream");
    });
    ASSERT_TRUE(tls_.Start()) << tls_.error();
    engine::Web::settings().ca_file = tls_.CaFile();
  }
  void TearDown() override {
    tls_.Stop();
    engine::Engine::Shutdown();
    engine::Web::settings() = engine::WebSettings{};
    engine::SettingsFile::Clear();
    engine::log::SetHook({});
    std::filesystem::remove_all(dir_);
  }

  void Serve(int status, std::string body) {
    std::lock_guard<std::mutex> lock(mu_);
    status_ = status;
    body_ = std::move(body);
  }

  struct Options {
    std::string ad_id = kAdId;
    std::string key = kKeyHex;
    std::string iv = kIvHex;
    std::string url;  // "": the loopback file host
    bool debug_build = false;
  };
  // A checker on a fresh object, created with these settings.
  DebugModeChecker* Start(const Options& o) {
    const nlohmann::json settings = {
        {"DebugModeChecker", {{"FileHostUrl", o.url.empty() ? tls_.Url("/") : o.url}, {"Key", o.key}, {"IV", o.iv}}}};
    engine::SettingsFile::LoadText(settings.dump());
    engine::SceneObject* obj = engine::Scene::CreateObject("checker");
    // The build kind and the id source must be in place before the creation step asks for them.
    struct Seeded : DebugModeChecker {
      explicit Seeded(const Options& o) {
        isDebugBuild = [debug = o.debug_build] { return debug; };
        requestAdId = [id = o.ad_id](engine::Device::AdIdCallback cb) {
          cb(id, true, "");
          return true;
        };
      }
    };
    return obj->AddComponent<Seeded>(o);
  }

  // Runs frames until the check has ended (an error, or the list compared) or the time is up.
  void RunCheck(int limit_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (errors_ == 0 && !Logged("Valid Debug Ids JSON:") && std::chrono::steady_clock::now() < until) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame();
  }
  void Reset() {
    lines_.clear();
    errors_ = 0;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : lines_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int Hits() {
    std::lock_guard<std::mutex> lock(mu_);
    return hits_;
  }

  std::string dir_;
  testsupport::TlsLoopbackServer tls_;
  std::mutex mu_;
  int status_ = 200;
  std::string body_;
  int hits_ = 0;
  std::vector<std::string> lines_;
  int errors_ = 0;
};

// ----------------------------------------------------------------------------
// Hexadecimal settings
// ----------------------------------------------------------------------------
TEST(DebugModeCheckerHex, StringToByteArrayIsLenient) {
  struct Case {
    std::string hex;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"", {}},
      {"00ff10", {0x00, 0xff, 0x10}},
      {"AbCd", {0xab, 0xcd}},
      {"abc", {0xab}},       // a last odd digit is ignored
      {"zz01", {0x00, 0x01}},  // a pair that is not hexadecimal gives 0
  };
  for (const Case& c : cases) EXPECT_EQ(DebugModeChecker::StringToByteArray(c.hex), c.bytes) << c.hex;
}

TEST(DebugModeCheckerHex, ParseHexBytesTakesExactHexadecimalOnly) {
  struct Case {
    std::string hex;
    size_t bytes;
    bool ok;
    std::vector<uint8_t> out;
  } cases[] = {
      {"00ff10", 3, true, {0x00, 0xff, 0x10}},
      {"AbCd", 2, true, {0xab, 0xcd}},
      {"", 0, true, {}},
      {"abc", 1, false, {}},     // an odd last digit is not dropped
      {"abc", 2, false, {}},
      {"abcd", 1, false, {}},    // too long
      {"ab", 2, false, {}},      // too short
      {"zz01", 2, false, {}},    // not hexadecimal
      {"0g", 1, false, {}},
      {"+1", 1, false, {}},
      {"0x", 1, false, {}},
      {" 1", 1, false, {}},
      {std::string("0\0", 2), 1, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {0x55};
    EXPECT_EQ(DebugModeChecker::ParseHexBytes(c.hex, c.bytes, &out), c.ok) << c.hex;
    EXPECT_EQ(out, c.ok ? c.out : std::vector<uint8_t>{0x55}) << c.hex;
  }
}

TEST(DebugModeCheckerAddress, OnlyHttps) {
  EXPECT_TRUE(DebugModeChecker::AllowedAddress("https://files.example.com/"));
  EXPECT_TRUE(DebugModeChecker::AllowedAddress("https://127.0.0.1:8443/"));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress("http://127.0.0.1:8080/"));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress("http://files.example.com/"));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress(""));
  EXPECT_FALSE(DebugModeChecker::AllowedAddress("https://"));
}

// ----------------------------------------------------------------------------
// States before any download
// ----------------------------------------------------------------------------
TEST_F(DebugModeCheckerTest, ADebugBuildIsOnWithoutAnyRequest) {
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  Serve(200, Encipher("{\"ids\": [\"someone\"]}"));
  Options o;
  o.debug_build = true;
  DebugModeChecker* c = Start(o);
  RunCheck(300);
  EXPECT_TRUE(c->DebugEnabled());
  EXPECT_EQ(Hits(), 0);
  EXPECT_FALSE(Logged("GOT AD ID:"));
}

TEST_F(DebugModeCheckerTest, WithoutTheStoredSwitchNothingIsAskedAndDebugStaysOff) {
  Serve(200, Encipher("{\"ids\": [\"" + kAdId + "\"]}"));
  DebugModeChecker* c = Start({});
  RunCheck(300);
  EXPECT_FALSE(c->DebugEnabled());
  EXPECT_EQ(Hits(), 0);
  EXPECT_FALSE(Logged("GOT AD ID:"));
}

TEST_F(DebugModeCheckerTest, AnEmptyAdvertisingIdEndsTheCheckWithoutADownload) {
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  Serve(200, Encipher("{\"ids\": [\"\"]}"));
  Options o;
  o.ad_id = "";
  DebugModeChecker* c = Start(o);
  RunCheck(300);
  EXPECT_TRUE(Logged("GOT AD ID:"));
  EXPECT_TRUE(Logged("(hidden, 0 characters)"));
  EXPECT_EQ(Hits(), 0);
  EXPECT_FALSE(c->DebugEnabled());
}

// A key, vector or address the check cannot use: one error line, no request,
// even when the file host would serve a list that names this device under
// what a lenient reading of the setting makes of it.
TEST_F(DebugModeCheckerTest, BadSettingsAreRefusedBeforeAnyRequest) {
  struct Case {
    const char* what;
    std::string key, iv, url;
  } cases[] = {
      {"a key with an odd last digit", kKeyHex + "a", kIvHex, ""},
      {"a key one digit short", kKeyHex.substr(1), kIvHex, ""},
      {"a key two digits short", kKeyHex.substr(2), kIvHex, ""},
      {"a key two digits long", kKeyHex + "00", kIvHex, ""},
      {"a key with a digit that is not hexadecimal", "zz" + kKeyHex.substr(2), kIvHex, ""},
      {"no key", "", kIvHex, ""},
      {"a vector one digit short", kKeyHex, kIvHex.substr(1), ""},
      {"a vector with a digit that is not hexadecimal", kKeyHex, "g" + kIvHex.substr(1), ""},
      {"a plain http address", kKeyHex, kIvHex, "plain"},
  };
  // A plain-http file host that would serve a good list naming this device.
  testsupport::LoopbackServer plain;
  std::atomic<int> plain_hits{0};
  const std::string good_list = Encipher("{\"ids\": [\"" + kAdId + "\"]}");
  plain.server.Get("/valid_ids", [&](const httplib::Request&, httplib::Response& res) {
    ++plain_hits;
    res.set_content(good_list, "application/octet-stream");
  });
  ASSERT_TRUE(plain.Start());
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  for (const Case& k : cases) {
    Reset();
    std::string cipher, error;
    Aes::Encipher256Cbc(DebugModeChecker::StringToByteArray(k.key), DebugModeChecker::StringToByteArray(k.iv),
                        "{\"ids\": [\"" + kAdId + "\"]}", &cipher, &error);
    Serve(200, cipher);
    Options o;
    o.key = k.key;
    o.iv = k.iv;
    o.url = k.url == "plain" ? plain.Url("/") : k.url;
    DebugModeChecker* c = Start(o);
    RunCheck(300);
    EXPECT_FALSE(c->DebugEnabled()) << k.what;
    EXPECT_EQ(Hits() + plain_hits, 0) << k.what;
    EXPECT_EQ(errors_, 1) << k.what;
    EXPECT_FALSE(Logged("Start Fetching")) << k.what;
  }
}

// ----------------------------------------------------------------------------
// The download and what it holds
// ----------------------------------------------------------------------------
TEST_F(DebugModeCheckerTest, TheListDecidesAndEveryBadReplyLeavesDebugOff) {
  const std::string device_id = engine::Device::UniqueId();
  const std::string names_ad = "{\"ids\": [\"someone\", \"" + kAdId + "\"]}";
  const std::string names_ad_cipher = Encipher(names_ad);
  // A list that names this device but is larger than the cap.
  std::string big = "{\"ids\": [\"" + kAdId + "\"";
  while (big.size() <= DebugModeChecker::MaxListBytes) big += ", \"someone-else-with-a-long-id\"";
  big += "]}";
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool on;
    const char* error;  // the error line's telling part; nullptr: no error
  } cases[] = {
      {"listed by advertising id", 200, names_ad_cipher, true, nullptr},
      {"listed by device id", 200, Encipher("{\"ids\": [\"someone\", \"" + device_id + "\"]}"), true, nullptr},
      {"not listed", 200, Encipher("{\"ids\": [\"someone\", 7, \"\"]}"), false, nullptr},
      {"status 404 with a list that names the device", 404, names_ad_cipher, false, "status 404"},
      {"status 500 with a list that names the device", 500, names_ad_cipher, false, "status 500"},
      {"a body over the cap that names the device", 200, Encipher(big), false, "larger than 65536 bytes"},
      {"a body cut inside a block", 200, names_ad_cipher.substr(0, names_ad_cipher.size() - 5), false,
       "does not decipher"},
      {"a body cut by a whole block", 200, names_ad_cipher.substr(0, names_ad_cipher.size() - 16), false,
       "does not decipher"},
      {"an empty body", 200, "", false, "does not decipher"},
      {"enciphered with another key", 200, Encipher(names_ad, std::string(64, 'e')), false, "does not decipher"},
      {"not JSON", 200, Encipher("not json"), false, "is not {\"ids\""},
      {"ids that are not a list", 200, Encipher("{\"ids\": \"" + kAdId + "\"}"), false, "is not {\"ids\""},
  };
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  for (const Case& k : cases) {
    Reset();
    Serve(k.status, k.body);
    const int before = Hits();
    DebugModeChecker* c = Start({});
    RunCheck();
    EXPECT_EQ(Hits(), before + 1) << k.what;
    EXPECT_EQ(c->DebugEnabled(), k.on) << k.what;
    EXPECT_EQ(c->adId, kAdId) << k.what;
    EXPECT_EQ(errors_, k.error ? 1 : 0) << k.what;
    if (k.error) {
      EXPECT_TRUE(Logged(k.error)) << k.what << ": no error line saying " << k.error;
    }
    // Neither the advertising id, nor the device id, nor any id of the list reaches the log.
    for (const std::string& line : lines_) {
      EXPECT_EQ(line.find(kAdId), std::string::npos) << k.what << ": " << line;
      EXPECT_EQ(line.find(device_id), std::string::npos) << k.what << ": " << line;
      EXPECT_EQ(line.find("someone"), std::string::npos) << k.what << ": " << line;
    }
  }
}

TEST_F(DebugModeCheckerTest, TheLogShowsTheIdsLengthAndTheListsCount) {
  engine::Prefs::SetInt(DebugModeChecker::PrefsKey, 1);
  Serve(200, Encipher("{\"ids\": [\"someone\", \"" + kAdId + "\", \"another\"]}"));
  DebugModeChecker* c = Start({});
  RunCheck();
  EXPECT_TRUE(c->DebugEnabled());
  EXPECT_TRUE(Logged("GOT AD ID:"));
  EXPECT_TRUE(Logged("(hidden, 7 characters)"));
  EXPECT_TRUE(Logged("DebugModeChecker: Start Fetching Valid Debug Ids."));
  EXPECT_TRUE(Logged("DebugModeChecker: Valid Debug Ids JSON: 3 ids"));
}

}  // namespace
