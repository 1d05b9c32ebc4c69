// The host's replay recorder: when a move's recording is kept, thrown away
// or restarted, the export's file name and its progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/qgame.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "host_fixture.h"
#include "platform/gallery.h"

namespace didovi {
namespace {

class ReplayTest : public HostEngineTest {
 protected:
  void SetUp() override {
    EngineManager::ResetStatics();
    HostEngineTest::SetUp();
    std::string error;
    host = BuildGameScene(SceneSettings{}, &error);
    ASSERT_NE(host, nullptr) << error;
  }
  bool Recording() const { return MobileServices::IsRecording(host->gif_recorder); }
  EngineManager* host = nullptr;
};

TEST_F(ReplayTest, QuietBoardAfterTheStopDelayKeepsTheClip) {
  host->StartRecording();
  EXPECT_TRUE(Recording());
  host->StartRecording();  // a second release keeps the buffer rolling
  EXPECT_TRUE(Recording());
  host->game->gif_export_started = true;
  host->StopRecording(1.25f);
  RunSeconds(1.0f);
  EXPECT_TRUE(Recording());
  EXPECT_FALSE(host->has_gif_clip);
  RunSeconds(0.5f);
  EXPECT_FALSE(Recording());
  EXPECT_TRUE(host->has_gif_clip);
  EXPECT_FALSE(host->game->gif_export_started);
  // 1.5 s at 7 pictures a second (black ones: the headless run has no picture).
  EXPECT_GE(host->gif_last_frame_count, 9);
  EXPECT_TRUE(host->CanShareGIF());
}

TEST_F(ReplayTest, ReleaseWhileAStopIsPendingDiscardsAndRestartsTwoFramesLater) {
  host->StartRecording();
  host->StopRecording(1.25f);
  RunSeconds(1.0f);
  host->StartRecording();
  EXPECT_FALSE(Recording());
  EXPECT_FALSE(host->has_gif_clip);
  EXPECT_TRUE(host->start_delayed);
  RunFrames(1);
  EXPECT_FALSE(Recording());
  RunFrames(1);
  EXPECT_TRUE(Recording());
  EXPECT_FALSE(host->start_delayed);
}

TEST_F(ReplayTest, StopDueWhileIdleKeepsNothing) {
  host->StopRecording(0.1f);
  RunSeconds(0.5f);
  EXPECT_FALSE(host->has_gif_clip);
}

TEST_F(ReplayTest, SpawnAsksForTheDelayedStop) {
  host->StartRecording();
  host->game->StopReplayRecording(1.25f);
  EXPECT_FLOAT_EQ(host->stop_delay, 1.25f);
}

TEST_F(ReplayTest, ExportProgressNeverGoesBack) {
  const float steps[] = {0.5f, 0.3f, 0.999f};
  const int expect[] = {50, 50, 99};
  for (int i = 0; i < 3; ++i) {
    host->OnGifExportProgress(steps[i]);
    EXPECT_EQ(host->gif_progress, expect[i]);
  }
}

TEST(ReplayName, MonthDayHourSecondWithoutPadding) {
  struct Case {
    int64_t utc_seconds;
    const char* name;
  };
  // 2026-07-03 14:05:09 and 2027-01-01 09:00:00 UTC.
  const Case cases[] = {{1783087509, "DIDOVI_7_3_14_9"}, {1798794000, "DIDOVI_1_1_9_0"}};
  for (const Case& c : cases) {
    engine::DateTime t;
    t.ticks = c.utc_seconds * 10000000;
    EXPECT_EQ(EngineManager::ExportFileName(t), c.name);
  }
}

TEST_F(ReplayTest, GalleryCopyTakesTheSmallestFreeNumber) {
  const std::filesystem::path src = data_dir() / "clip.gif";
  { std::FILE* f = std::fopen(src.c_str(), "wb"); std::fputs("GIF89a", f); std::fclose(f); }
  const std::string first = Gallery::CopyToAlbum(src.string(), "DCIM", "RaziroVED{0}.gif");
  const std::string second = Gallery::CopyToAlbum(src.string(), "DCIM", "RaziroVED{0}.gif");
  EXPECT_EQ(std::filesystem::path(first).filename(), "RaziroVED1.gif");
  EXPECT_EQ(std::filesystem::path(second).filename(), "RaziroVED2.gif");
  EXPECT_EQ(Gallery::CopyToAlbum((data_dir() / "missing.gif").string(), "DCIM", "RaziroVED{0}.gif"), "");
}

}  // namespace
}  // namespace didovi
