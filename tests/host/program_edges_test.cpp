// The program at its edges: stopped by a signal, a data folder or save file
// that cannot be written, a missing atlas, inputs that are too large, and
// every numeric setting at the ends of its range.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_file.h"
#include "host/engine_manager.h"
#include "host/engine_render_layer.h"
#include "host/game_scene.h"
#include "platform/save_store.h"
#include "support/core_fixture.h"
#include "support/image_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct ProgramEdges : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("didovi_program_edges_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Quote(const std::string& s) { return "'" + s + "'"; }
  std::string Log() const {
    std::ifstream in(dir / "run.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Exit status of a headless run with `args`; its output goes to run.log.
  int Run(const std::string& args, const std::string& resources = DIDOVI_RESOURCE_DIR) const {
    const std::string cmd = Quote(std::string(DIDOVI_BINARY_DIR) + "/didovi") + " --headless --seed 3 --resources " +
                            Quote(resources) + " " + args + " > " + Quote((dir / "run.log").string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool SaveWhole(const fs::path& folder) const {
    platform::SaveStore store({.folder = folder.string()});
    store.Read();
    int32_t launches = 0;
    return store.GetInt("GSES", launches) == platform::SaveGet::Found && launches == 1;
  }
};

TEST_F(ProgramEdges, SigintAndSigtermQuitAHeadlessRunWithItsSaves) {
  for (int sig : {SIGINT, SIGTERM}) {
    const fs::path data = dir / ("data" + std::to_string(sig));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string bin = std::string(DIDOVI_BINARY_DIR) + "/didovi";
      const std::string data_s = data.string();
      execl(bin.c_str(), bin.c_str(), "--headless", "--data-dir", data_s.c_str(), "--resources", DIDOVI_RESOURCE_DIR,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the game is up and running frames
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed the run instead of ending it";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SaveWhole(data)) << "signal " << sig << ": the quitting save is missing";
  }
}

TEST_F(ProgramEdges, AFailedSaveEndsTheRunWithStatusOne) {
  // A data folder that cannot exist (below a plain file).
  std::ofstream(dir / "plain") << "x";
  EXPECT_EQ(Run("--frames 30 --data-dir " + Quote((dir / "plain" / "data").string())), 1) << Log();
  EXPECT_NE(Log().find("progress was not kept"), std::string::npos) << Log();
  // A usable folder whose save file cannot be replaced.
  fs::create_directories(dir / "data" / "GameSaveData.txt");
  EXPECT_EQ(Run("--frames 30 --data-dir " + Quote((dir / "data").string())), 1) << Log();
  // And the same run with a working folder ends well.
  EXPECT_EQ(Run("--frames 30 --data-dir " + Quote((dir / "good").string())), 0) << Log();
  EXPECT_TRUE(SaveWhole(dir / "good"));
}

TEST_F(ProgramEdges, AMissingAtlasStopsStartUpNamingTheFile) {
  const fs::path res = dir / "resources";
  fs::create_directories(res);
  for (const auto& e : fs::directory_iterator(DIDOVI_RESOURCE_DIR))
    if (e.path().filename() != "atlas_hi.png") fs::create_symlink(e.path(), res / e.path().filename());
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data").string()), res.string()), 1);
  EXPECT_NE(Log().find("cannot load the atlas " + (res / "atlas_hi.png").string()), std::string::npos) << Log();
  // A file that is there but is no picture stops it the same way.
  std::ofstream(res / "atlas_hi.png") << "not a png";
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data").string()), res.string()), 1);
  EXPECT_NE(Log().find("atlas_hi.png"), std::string::npos) << Log();
}

// A valid picture of the wrong size would draw every sprite from the wrong
// place: start-up stops, naming the file and its size.
TEST_F(ProgramEdges, AnAtlasOfTheWrongSizeStopsStartUpNamingTheFile) {
  const fs::path res = dir / "resources";
  fs::create_directories(res);
  for (const auto& e : fs::directory_iterator(DIDOVI_RESOURCE_DIR))
    if (e.path().filename() != "atlas_hi.png") fs::create_symlink(e.path(), res / e.path().filename());
  const struct {
    int w, h;
  } sizes[] = {{2048, 512}, {1, 1}, {4096, 2048}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    std::ofstream(res / "atlas_hi.png", std::ios::binary)
        << didovi::test::PngBytes(size.w, size.h, {255, 255, 255}, {0, 0, 0});
    EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data").string()), res.string()), 1) << Log();
    EXPECT_NE(Log().find("the atlas " + (res / "atlas_hi.png").string() + " is " + std::to_string(size.w) + " x " +
                         std::to_string(size.h) + ", not 2048 x 1024"),
              std::string::npos)
        << Log();
  }
  // The low-resolution atlas (quality levels 0 to 3) is held to half the size.
  fs::remove(res / "atlas_hi.png");
  fs::create_symlink(fs::path(DIDOVI_RESOURCE_DIR) / "atlas_hi.png", res / "atlas_hi.png");
  fs::remove(res / "atlas_low.png");
  std::ofstream(res / "atlas_low.png", std::ios::binary) << didovi::test::PngBytes(2048, 1024, {9, 9, 9}, {0, 0, 0});
  std::ofstream(dir / "low.json") << R"({"EngineManager": {"ipowerful": 0}})";
  EXPECT_EQ(Run("--frames 5 --settings " + Quote((dir / "low.json").string()) + " --data-dir " +
                    Quote((dir / "data").string()),
                res.string()),
            1)
      << Log();
  EXPECT_NE(Log().find("atlas_low.png is 2048 x 1024, not 1024 x 512"), std::string::npos) << Log();
  // The real pair starts.
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data").string())), 0) << Log();
}

TEST_F(ProgramEdges, EndlessOrHugeInputsAreRefusedWithAClearLine) {
  EXPECT_EQ(Run("--frames 5 --script /dev/zero --data-dir " + Quote((dir / "data").string())), 1);
  EXPECT_NE(Log().find("larger than"), std::string::npos) << Log();
  // A save file that is an endless stream: not read, the game starts fresh
  // and its save replaces the link with a real file.
  fs::create_directories(dir / "data2");
  fs::create_symlink("/dev/zero", dir / "data2" / "GameSaveData.txt");
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data2").string())), 0) << Log();
  EXPECT_NE(Log().find("is not a regular file (a device); not read"), std::string::npos) << Log();
  EXPECT_TRUE(SaveWhole(dir / "data2"));
  // A bad line's long word is echoed cut short.
  std::ofstream(dir / "long.txt") << "0 " << std::string(5'000'000, 'w') << "\n";
  EXPECT_EQ(Run("--frames 5 --script " + Quote((dir / "long.txt").string())), 1);
  EXPECT_LT(Log().size(), 2000u);
  EXPECT_NE(Log().find("line 1: unknown event \"wwww"), std::string::npos) << Log();
}

// A headless screen past the fixed cap is refused in one line with status 1;
// the cap itself runs.
TEST_F(ProgramEdges, AHeadlessScreenBeyondTheCapIsRefusedInOneLine) {
  for (const char* size : {"8193x100", "100x16384"}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Run(std::string("--frames 2 --window ") + size + " --data-dir " + Quote((dir / "data").string())), 1);
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(std::string("--window ") + size + " is larger than a headless run allows (at most 8192x8192)"),
              std::string::npos)
        << log;
  }
  EXPECT_EQ(Run("--frames 2 --window 8192x8192 --data-dir " + Quote((dir / "data").string())), 0) << Log();
}

TEST_F(ProgramEdges, AScriptWithAByteOrderMarkRunsLikeOneWithout) {
  std::ofstream(dir / "bom.txt") << "\xEF\xBB\xBF" << "0 down 270 480\n2 up\n";
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data").string()) + " --script " +
                Quote((dir / "bom.txt").string())),
            0)
      << Log();
}

// Every numeric member of the settings file at the ends of its type's range
// (and at 0 and -1): the scene is built and runs its first frames without
// undefined behaviour (the sanitizer build stops at any), and the render
// layers end with size steps a 16-bit mesh can index.
TEST(SettingsExtremes, EveryNumericSettingAtEitherEndOfItsRangeStartsAndRuns) {
  const std::string i32[] = {"-2147483648", "-1", "0", "2147483647"};
  const std::string i64[] = {"-9223372036854775808", "0", "9223372036854775807"};
  const std::string f32[] = {"-3.4028234e38", "-1", "0", "3.4028234e38"};
  struct Member {
    const char* component;
    const char* field;
    const std::string* values;
    size_t count;
    bool wrapped = false;  // the field is a member of a one-entry list of objects
  };
  const Member members[] = {
      {"EngineManager", "ipowerful", i32, 4},
      {"EngineRenderLayer", "X_QUADS_MIN", i32, 4},
      {"EngineRenderLayer", "X_QUADS_STEP", i32, 4},
      {"EngineRenderLayer", "X_STEPS", i32, 4},
      {"PushNotifications", "initializationDelay", f32, 4},
      {"AdManager", "bannerPosition", i32, 4},
      {"AdManager", "interstitialPrefetchDelay", f32, 4},
      {"AdManager", "interstitialAutoRequestInSeconds", f32, 4},
      {"AdManager", "rewardedVideoPrefetchDelay", f32, 4},
      {"AdManager", "rewardedVideoAutoRequestInSeconds", f32, 4},
      {"AdManager", "adCallbackTimeoutInSeconds", f32, 4},
      {"EngineServiceClientHost", "FailOnRequestNumber", i32, 4},
      {"EngineServiceClientHost", "ConnectTimeoutMs", i32, 4},
      {"EngineServiceClientHost", "TimeoutMs", i32, 4},
      {"AdUnitsConfig", "defaultAds", i64, 3, true},
  };
  const std::string dir = didovi::test::MakeTempDir("settings_extremes");
  ASSERT_FALSE(dir.empty());
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  for (const Member& m : members) {
    for (size_t i = 0; i < m.count; ++i) {
      const std::string& v = m.values[i];
      const std::string value = m.wrapped ? "[{\"Id\": " + v + ", \"Placement\": \"app_open\"}]" : v;
      const std::string text = std::string("{\"") + m.component + "\": {\"" + m.field + "\": " + value + "}}";
      SCOPED_TRACE(text);
      didovi::test::ResetAllStatics();
      engine::EngineConfig config;
      config.headless = true;
      config.seed_set = true;
      config.seed = 3;
      config.data_dir = dir + "/data";
      config.resource_dir = DIDOVI_RESOURCE_DIR;
      std::string error;
      ASSERT_TRUE(engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) << error;
      ASSERT_TRUE(engine::SettingsFile::LoadText(text));
      didovi::SceneSettings settings;
      didovi::ApplySettingsFile(settings);
      didovi::EngineManager* host = didovi::BuildGameScene(settings, &error);
      ASSERT_NE(host, nullptr) << error;
      EXPECT_EQ(engine::SettingsFile::ReportUnused(), 0);
      for (int f = 0; f < 20; ++f) engine::Engine::RunFrame();
      for (const didovi::EngineRenderLayer* layer : host->render_layer_script) {
        EXPECT_GE(layer->MXnumQuads, 1);
        EXPECT_LE(layer->MXnumQuads, 65536 / 4);
        EXPECT_EQ(layer->MXnumQuads, layer->X_QUADS_MIN + int64_t{layer->X_QUADS_STEP} * (layer->X_STEPS - 1));
      }
      engine::Engine::Shutdown();
      engine::SettingsFile::Clear();
    }
  }
  engine::log::SetHook({});
  didovi::test::ResetAllStatics();
  fs::remove_all(dir);
}

// Size steps at the edge of what 16-bit indices reach (16384 quads): the
// largest step that fits is kept whole, one quad more gives the defaults
// (with the quality level's doubling kept), and a step of 0 is a fixed size.
TEST(SettingsExtremes, RenderLayerStepsAtTheEdgeOfA16BitMesh) {
  const struct {
    int32_t quads_min, quads_step, steps, multiplier, capacity;
  } cases[] = {
      {256, 0, 10, 1, 256},       {4, 1820, 10, 1, 16384},  {5, 1820, 10, 1, 1408},
      {4, 910, 10, 2, 16384},     {5, 910, 10, 2, 2560},    {16384, 0, 1, 2, 16384},
      {16385, 0, 1, 1, 1408},     {256, 128, 10, 2, 2560},
  };
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.quads_min) + " + " + std::to_string(c.quads_step) + " x " + std::to_string(c.steps) +
                 ", multiplier " + std::to_string(c.multiplier));
    engine::SceneObject* obj = engine::Scene::CreateObject("layer");
    didovi::EngineRenderLayer* layer = obj->AddComponent<didovi::EngineRenderLayer>();
    layer->X_QUADS_MIN = c.quads_min;
    layer->X_QUADS_STEP = c.quads_step;
    layer->X_STEPS = c.steps;
    layer->InitRenderLayer(0, c.multiplier);
    EXPECT_EQ(layer->MXnumQuads, c.capacity);
    layer->EndDrawing(c.capacity);  // a full batch hands over every quad
    EXPECT_EQ(layer->numTotalQuads, c.capacity);
    engine::Scene::Clear();
  }
  engine::log::SetHook({});
}

}  // namespace
