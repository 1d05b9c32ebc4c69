// The program at its edges: stopped by a signal, a data folder or save file
// that cannot be written, a missing atlas, inputs that are too large.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/save_store.h"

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

TEST_F(ProgramEdges, EndlessOrHugeInputsAreRefusedWithAClearLine) {
  EXPECT_EQ(Run("--frames 5 --script /dev/zero --data-dir " + Quote((dir / "data").string())), 1);
  EXPECT_NE(Log().find("larger than"), std::string::npos) << Log();
  // A save file that is an endless stream: refused, the game starts fresh
  // and its save replaces the link with a real file.
  fs::create_directories(dir / "data2");
  fs::create_symlink("/dev/zero", dir / "data2" / "GameSaveData.txt");
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data2").string())), 0) << Log();
  EXPECT_NE(Log().find("larger than"), std::string::npos) << Log();
  EXPECT_TRUE(SaveWhole(dir / "data2"));
  // A bad line's long word is echoed cut short.
  std::ofstream(dir / "long.txt") << "0 " << std::string(5'000'000, 'w') << "\n";
  EXPECT_EQ(Run("--frames 5 --script " + Quote((dir / "long.txt").string())), 1);
  EXPECT_LT(Log().size(), 2000u);
  EXPECT_NE(Log().find("line 1: unknown event \"wwww"), std::string::npos) << Log();
}

TEST_F(ProgramEdges, AScriptWithAByteOrderMarkRunsLikeOneWithout) {
  std::ofstream(dir / "bom.txt") << "\xEF\xBB\xBF" << "0 down 270 480\n2 up\n";
  EXPECT_EQ(Run("--frames 5 --data-dir " + Quote((dir / "data").string()) + " --script " +
                Quote((dir / "bom.txt").string())),
            0)
      << Log();
}

}  // namespace
