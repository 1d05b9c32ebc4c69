// The host's replay recorder: when a move's recording is kept, thrown away
// or restarted, the export's file name and its progress.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/qgame.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "host_fixture.h"
#include "engine/capture.h"
#include "engine/time.h"
#include "platform/gallery.h"
#include "ui/ui_manager.h"
#include "support/gif_frames.h"
#include "support/temp_dir.h"

namespace didovi {
namespace {

// Runs the whole host headless and follows a replay from StartRecording through a delayed stop to
// a kept clip, then through its export as a GIF, the copy into the gallery, the preview and
// sharing. Most steps only set a request on the host, and the frames run afterwards carry it out,
// so the tests alternate between calls and RunFrames or RunSeconds. Results are read from the
// host's public fields, such as has_gif_clip, gif_export_complete and gif_export_error. Tests that
// need real pictures use the derived fixture, which swaps the recorder's source and the home
// folder.
class ReplayTest : public HostEngineTest {
 protected:
  void SetUp() override {
    // The host keeps static state that outlasts a test, so it is reset before the engine and the
    // scene are built.
    EngineManager::ResetStatics();
    HostEngineTest::SetUp();
    std::string error;
    host = BuildGameScene(SceneSettings{}, &error);
    ASSERT_NE(host, nullptr) << error;
  }
  // Asks the recorder itself, so a host flag that disagrees with it cannot hide a recording that
  // is still running or never began.
  bool Recording() const { return MobileServices::IsRecording(host->gif_recorder); }
  EngineManager* host = nullptr;
};

TEST_F(ReplayTest, QuietBoardAfterTheStopDelayKeepsTheClip) {
  host->StartRecording();
  EXPECT_TRUE(Recording());
  host->StartRecording();  // a second release keeps the buffer rolling
  EXPECT_TRUE(Recording());
  // Set by hand to show that keeping a new clip clears it.
  host->game->gif_export_started = true;
  // The delay of 1.25 s falls between the two checks, at 1.0 s and 1.5 s: the first must find the
  // recorder running and the second must find the clip.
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

// A release normally leaves a running recording alone. With a stop pending it ends the old move
// instead: the buffer is thrown away without becoming a clip, and a new recording begins after a
// countdown of two frames.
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

// The delay runs out although nothing was recorded, and that must not produce an empty clip that
// looks shareable.
TEST_F(ReplayTest, StopDueWhileIdleKeepsNothing) {
  host->StopRecording(0.1f);
  RunSeconds(0.5f);
  EXPECT_FALSE(host->has_gif_clip);
}

TEST_F(ReplayTest, SpawnAsksForTheDelayedStop) {
  host->StartRecording();
  host->game->StopReplayRecording(1.25f);
  // No frame has run since the request, so the delay still has its full value.
  EXPECT_FLOAT_EQ(host->stop_delay, 1.25f);
}

TEST_F(ReplayTest, ExportProgressNeverGoesBack) {
  const float steps[] = {0.5f, 0.3f, 0.999f};
  // The fraction becomes a percentage that is cut, not rounded, and can only rise: 0.3 would be 30
  // and leaves 50 standing, and 0.999 gives 99. A finished export shows 100.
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
    // Ticks are 100 ns long, 10,000,000 to a second. The name takes month, day, hour and second
    // but no minutes, so 14:05:09 ends in 14_9.
    t.ticks = c.utc_seconds * 10000000;
    EXPECT_EQ(EngineManager::ExportFileName(t), c.name);
  }
}

// ---------------------------------------------------------------------------
// Recording with pictures of the test's own, exporting, the gallery
// ---------------------------------------------------------------------------

// A host whose recorder records synthetic pictures, and a home folder of the
// test's own for the gallery.
class ReplayExportTest : public ReplayTest {
 protected:
  void SetUp() override {
    ReplayTest::SetUp();
    // The gallery finds its folder through the environment. Pointing HOME and XDG_CONFIG_HOME into
    // the test's data folder keeps the copies out of the real user's pictures.
    home_ = data_dir() / "home";
    std::filesystem::create_directories(home_);
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    // The source must be in place before InitRecorder, which sets the recorder up again. The scene
    // built by the base fixture already made one without it.
    host->gif_frame_source = &source;
    host->InitRecorder();
  }
  void TearDown() override {
    // Comes first, so that no export is still writing when HOME changes back and the base fixture
    // takes the engine down.
    MobileServices::CancelExports(nullptr);
    setenv("HOME", saved_home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    ReplayTest::TearDown();
  }
  // Records `seconds` of a move and keeps it.
  void RecordMove(float seconds) {
    host->StartRecording();
    RunSeconds(seconds);
    host->StopRecording(0.1f);
    // Longer than the 0.1 s delay, so the stop has been carried out and the clip is there when the
    // helper returns.
    RunSeconds(0.2f);
    ASSERT_TRUE(host->has_gif_clip);
  }
  // Frames until the export has ended one way or the other (10 s at most).
  void RunExport() {
    // The limit is in real time, because an export takes real time while RunFrames advances the
    // game's frames as fast as it can.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      RunFrames(1);
      // Success and failure are reported in different fields. Waiting for the first alone would
      // make each failure test run into the time limit.
      if (host->gif_export_complete || !host->gif_export_error.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the export did not end";
  }
  std::filesystem::path Album() const { return home_ / "Pictures" / "DCIM"; }
  // Lists every entry directly in the data folder whose name starts with DIDOVI_, folders
  // included, so a leftover partial file with that prefix is found as well.
  std::vector<std::string> DataGifs() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data_dir()))
      if (e.path().filename().string().rfind("DIDOVI_", 0) == 0) out.push_back(e.path().filename().string());
    return out;
  }

  // The host holds this object's address. As a fixture member it is destroyed only after TearDown
  // has run.
  test::SyntheticSource source;
  std::filesystem::path home_;
  std::string saved_home_;
};

// Each case needs its own screen size, so it starts its own engine instead of using the fixture.
// The height follows the screen's ratio: 380 * 960 / 540 = 675.6 becomes 676, and 420 * 1024 / 768
// is exactly 560. The buffer length is rounded up: 7.5 s * 7 = 52.5 becomes 53, and 59.5 becomes
// 60.
TEST(ReplayBands, ScreenRatioChoosesWidthBufferAndHeight) {
  struct Case {
    int w, h;
    int width, height, frames;
  };
  // 7.5 s, 8 s and 8.5 s at 7 pictures a second.
  const Case cases[] = {{480, 960, 340, 680, 53}, {540, 960, 380, 676, 56}, {768, 1024, 420, 560, 60}};
  for (const Case& c : cases) {
    EngineManager::ResetStatics();
    engine::EngineConfig config;
    config.headless = true;
    config.width = c.w;
    config.height = c.h;
    config.data_dir = test::MakeTempDir("replay-bands");
    ASSERT_FALSE(config.data_dir.empty());
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    std::string error;
    ASSERT_TRUE(engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) << error;
    EngineManager* host = BuildGameScene(SceneSettings{}, &error);
    ASSERT_NE(host, nullptr) << error;
    EXPECT_EQ(host->gif_recorder.width(), c.width) << c.w << "x" << c.h;
    EXPECT_EQ(host->gif_recorder.height(), c.height) << c.w << "x" << c.h;
    EXPECT_EQ(host->gif_recorder.capacity(), c.frames) << c.w << "x" << c.h;
    host->StartRecording();
    for (int i = 0; i < 12 * 60; ++i) {  // longer than any buffer; the game's own stops held off
      host->stop_delay = 0;
      engine::Engine::RunFrame();
    }
    // Twelve seconds offer about 84 pictures, more than the largest buffer of 60. A full buffer
    // therefore drops old pictures and stays at its capacity.
    EXPECT_EQ(host->gif_recorder.buffered(), c.frames);
    // The engine stops before its data folder is deleted, and before the next case starts another
    // one in the same process.
    engine::Engine::Shutdown();
    std::filesystem::remove_all(config.data_dir);
  }
}

TEST_F(ReplayTest, TheRestartCountdownRestsAtZero) {
  host->StartRecording();
  host->StopRecording(1.25f);
  host->StartRecording();
  RunFrames(2);
  EXPECT_TRUE(Recording());
  // The countdown has already fired once. Many more frames must neither take it below zero nor
  // start it again.
  RunFrames(200);
  EXPECT_EQ(host->start_delay_frames, 0);
}

TEST_F(ReplayExportTest, ExportWritesTheClipAsALoopingGifAndCopiesItToTheGallery) {
  RecordMove(2.0f);
  const int frames = host->gif_last_frame_count;
  ASSERT_GE(frames, 14);
  // Set as if the player had pressed the export button, which the export is expected to find on.
  host->game->gif_export_started = true;
  engine::ManualClock clock;  // 09:00:00 on 1 January, local time
  clock.utc.ticks = int64_t{1798794000} * 10000000;
  engine::Clock* engine_clock = &engine::Time::clock();
  // The file name is made from the time at the call to ExportRecording, so the clock is fixed for
  // that call alone. The engine's own clock returns before any further frame runs.
  engine::Time::SetClock(&clock);
  host->ExportRecording();
  engine::Time::SetClock(engine_clock);
  RunExport();
  ASSERT_TRUE(host->gif_export_complete) << host->gif_export_error;
  EXPECT_EQ(host->gif_progress, 100);
  EXPECT_EQ(std::filesystem::path(host->gif_path), data_dir() / "DIDOVI_1_1_9_0.gif");
  EXPECT_EQ(DataGifs(), std::vector<std::string>{"DIDOVI_1_1_9_0.gif"}) << "no temporary file is left";

  const test::DecodedGif gif = test::ReadGif(host->gif_path);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.width, 380);
  EXPECT_EQ(gif.height, 676);
  EXPECT_EQ(gif.loop, 0);
  ASSERT_EQ(static_cast<int>(gif.frames.size()), frames);
  // Against the clip's own pictures (a starved machine may have dropped one
  // on the way in, so the clip's frame i need not be the source's picture i).
  std::vector<uint8_t> src(380 * 676 * 4);
  for (int i = 0; i < frames; ++i) {
    // GIF delays count hundredths of a second, and 100 / 7 = 14.3 is stored as 14. The loop value
    // 0 checked above means the GIF repeats without end.
    EXPECT_EQ(gif.delays[static_cast<size_t>(i)], 14);
    ASSERT_TRUE(host->gif_clip->frames[static_cast<size_t>(i)]->Unpack(src.data()));
    // A GIF frame has at most 256 colours, so the pictures cannot match exactly. The test asks for
    // a signal-to-noise ratio above 32 dB instead.
    EXPECT_GT(test::Psnr(gif.frames[static_cast<size_t>(i)], src), 32.0) << "frame " << i;
  }
  test::SyntheticPicture(0, 380, 676, src);
  EXPECT_GT(test::Psnr(gif.frames[0], src), 32.0) << "the first picture leads the clip";
  EXPECT_EQ(std::filesystem::path(host->gif_gallery_path), Album() / "RaziroVED1.gif");
  // Equal sizes show that the gallery received the whole file.
  EXPECT_EQ(std::filesystem::file_size(Album() / "RaziroVED1.gif"), std::filesystem::file_size(host->gif_path));
}

TEST_F(ReplayExportTest, GalleryTakesTheSmallestFreeNumberInThePicturesFolderOfTheUserDirs) {
  std::filesystem::create_directories(home_ / ".config");
  { std::FILE* f = std::fopen((home_ / ".config" / "user-dirs.dirs").c_str(), "w");
    // The pictures folder may be renamed or translated in this file, and its $HOME has to be
    // replaced by the variable's value, here the test's home.
    std::fputs("# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", f);
    std::fclose(f); }
  const std::filesystem::path album = home_ / "Bilder" / "DCIM";
  std::filesystem::create_directories(album);
  // With 1 and 3 taken, the first copy fills the gap at 2. The second finds 1 to 3 in use and gets
  // 4. An existing picture is not overwritten.
  for (const char* taken : {"RaziroVED1.gif", "RaziroVED3.gif"}) {
    std::FILE* f = std::fopen((album / taken).c_str(), "w");
    std::fclose(f);
  }
  const std::filesystem::path src = data_dir() / "clip.gif";
  { std::FILE* f = std::fopen(src.c_str(), "wb"); std::fputs("GIF89a", f); std::fclose(f); }
  EXPECT_EQ(Gallery::CopyToAlbum(src.string(), "DCIM", "RaziroVED{0}.gif"), (album / "RaziroVED2.gif").string());
  EXPECT_EQ(Gallery::CopyToAlbum(src.string(), "DCIM", "RaziroVED{0}.gif"), (album / "RaziroVED4.gif").string());
  // A source that does not exist gives an empty path instead of an error the caller would have to
  // catch.
  EXPECT_EQ(Gallery::CopyToAlbum((data_dir() / "missing.gif").string(), "DCIM", "RaziroVED{0}.gif"), "");
  // Without a user-dirs file: ~/Pictures.
  std::filesystem::remove(home_ / ".config" / "user-dirs.dirs");
  EXPECT_EQ(Gallery::PicturesFolder(), (home_ / "Pictures").string());
}

// Each way an export can fail: the player is told, EXPORT GIF can be pressed
// again, and no file (whole or partial) is left behind.
TEST_F(ReplayExportTest, AFailedExportIsReportedAndLeavesNoFile) {
  struct Case {
    const char* what;
    bool empty_clip;
    bool blocked_target;
  };
  const Case cases[] = {{"a clip without frames", true, false}, {"a file that cannot be written", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.empty_clip) {
      host->StopRecording(0.1f);
      host->StartRecording();
      // No frame runs between these three calls, so the recorder has had no chance to take a
      // picture.
      host->StopRecordingNow();  // stopped before any picture came
    } else {
      RecordMove(1.0f);
    }
    std::filesystem::remove_all(data_dir() / "DIDOVI_1_1_9_0.gif");
    // A folder with something in it stands at the export's target path. A file cannot replace it,
    // so writing fails at that point.
    if (c.blocked_target) std::filesystem::create_directories(data_dir() / "DIDOVI_1_1_9_0.gif" / "x");
    engine::ManualClock clock;
    clock.utc.ticks = int64_t{1798794000} * 10000000;
    engine::Clock* engine_clock = &engine::Time::clock();
    host->game->gif_export_started = true;
    engine::Time::SetClock(&clock);
    host->ExportRecording();
    engine::Time::SetClock(engine_clock);
    RunExport();
    EXPECT_FALSE(host->gif_export_complete);
    EXPECT_FALSE(host->gif_export_error.empty());
    EXPECT_FALSE(host->game->gif_export_started) << "EXPORT GIF is enabled again";
    EXPECT_EQ(host->gif_progress, 0);
    EXPECT_GE(CountLines(engine::log::Level::Error, "the GIF export failed"), 1);
    // In the blocked case the folder itself carries the prefix and is the one name allowed. In the
    // other case the expected name is empty, which no listed entry can equal, so any entry at all
    // fails.
    for (const std::string& name : DataGifs())
      EXPECT_EQ(name, c.blocked_target ? "DIDOVI_1_1_9_0.gif" : "") << "a stray file";
    // The gallery copy follows only a successful export, so not even the album folder may have
    // been made.
    EXPECT_FALSE(std::filesystem::exists(Album()));
    std::filesystem::remove_all(data_dir() / "DIDOVI_1_1_9_0.gif");
  }
}

TEST_F(ReplayExportTest, AFailedGalleryCopyIsReportedAndKeepsTheExportedFile) {
  std::filesystem::create_directories(home_ / "Pictures");
  { std::FILE* f = std::fopen((home_ / "Pictures" / "DCIM").c_str(), "w"); std::fclose(f); }  // not a folder
  // DCIM now exists as a plain file, so the album folder cannot be created below Pictures.
  RecordMove(1.0f);
  host->ExportRecording();
  RunExport();
  // The export counts as complete although the copy failed. The empty gallery path and the log
  // line are what tell the two outcomes apart.
  EXPECT_TRUE(host->gif_export_complete);
  EXPECT_TRUE(host->gif_gallery_path.empty());
  EXPECT_TRUE(std::filesystem::exists(host->gif_path)) << "the exported file stays";
  EXPECT_GE(CountLines(engine::log::Level::Error, "the gallery copy failed"), 1);
}

TEST_F(ReplayExportTest, ThePreviewShowsTheKeptClipFrameByFrame) {
  RecordMove(1.0f);
  QGame::GifPreviewFrames* preview = host->game->gif_preview;
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->Count(), host->gif_last_frame_count);
  std::vector<uint8_t> src(380 * 676 * 4);
  for (int i : {0, 3}) {
    engine::Texture* t = preview->Frame(i);
    ASSERT_TRUE(host->gif_clip->frames[static_cast<size_t>(i)]->Unpack(src.data()));
    ASSERT_EQ(t->width, 380);
    // Compared byte for byte, unlike the GIF's frames: the preview shows the clip's own pictures,
    // which unpack without loss.
    EXPECT_EQ(t->pixels, src) << "frame " << i;
  }
  test::SyntheticPicture(0, 380, 676, src);
  EXPECT_EQ(preview->Frame(0)->pixels, src);
}

TEST_F(ReplayTest, ThePreviewLeavesWithTheSaveReplayPanel) {
  QGame& g = *host->game;
  g.next_game_state = GameState::GS_SHARE2;
  g.menu_state = 0;
  g.menu_timer = 0;
  // The state change and the fade both need frames. After 60 of them the panel must exist and the
  // preview be nearly opaque.
  RunFrames(60);
  ASSERT_TRUE(g.ui_front->TypeExists(UIElementType::SHARE_MENU));
  EXPECT_GT(g.gif_fade, 0.9f);
  g.ui_front->DestroyAll();
  g.next_game_state = GameState::GS_OPTIONS;
  g.menu_state = 0;
  g.menu_timer = -0.5f;
  RunFrames(90);
  // The fade has to stop at exactly 0 and not merely come close to it.
  EXPECT_EQ(g.gif_fade, 0.0f);
}

TEST_F(ReplayTest, ScreenshotCapturesTheBoxIntoSsTex) {
  // The box's centre and half sizes in interface units to screen pixels.
  const engine::ScreenRect whole = EngineManager::ScreenshotRect(0, 0, EngineCamera::WIDTH, EngineCamera::HEIGHT);
  EXPECT_EQ(whole.x, 0);
  EXPECT_EQ(whole.y, 0);
  EXPECT_EQ(whole.width, 540);
  EXPECT_EQ(whole.height, 960);
  // The centre lies half a width left of and half a height above the middle, and the sizes are
  // half extents. The box thus runs from -WIDTH to 0 and from -HEIGHT to 0, a quarter of the
  // screen: 270 by 480 pixels.
  const engine::ScreenRect top_left =
      EngineManager::ScreenshotRect(-EngineCamera::WIDTH / 2, -EngineCamera::HEIGHT / 2, EngineCamera::WIDTH / 2,
                                    EngineCamera::HEIGHT / 2);
  EXPECT_EQ(top_left.x, 0);
  EXPECT_EQ(top_left.y, 480);  // bottom-left origin: the upper half
  EXPECT_EQ(top_left.width, 270);
  EXPECT_EQ(top_left.height, 480);
  host->game->ScreenshotForSharing(0, 0, 100, 100);
  // The request only asks for the picture. ss_tex is filled while later frames run.
  RunFrames(3);
  ASSERT_NE(host->game->ss_tex, nullptr);
  EXPECT_GT(host->game->ss_tex->width, 0);
  EXPECT_EQ(host->game->ss_tex->pixels.size(),
            static_cast<size_t>(host->game->ss_tex->width) * host->game->ss_tex->height * 4);
  host->game->ShareScreenshotAndMessage("Check it out!", "DIDOVI");
  EXPECT_TRUE(std::filesystem::exists(data_dir() / "quillor_ss.png"));
  // Without a desktop the share writes its file and then logs the address it would have opened,
  // which is what the test can count.
  EXPECT_EQ(CountLines(engine::log::Level::Info, "open (no desktop here): file://"), 1);
}

TEST_F(ReplayExportTest, SharingTheFileCopiesTheCaptionAndOpensTheGif) {
  RecordMove(1.0f);
  host->ExportRecording();
  RunExport();
  ASSERT_TRUE(host->gif_export_complete);
  host->game->ShareReplayFile();
  EXPECT_EQ(CountLines(engine::log::Level::Info, "clipboard (none here): "), 1);
  EXPECT_EQ(CountLines(engine::log::Level::Info, "open (no desktop here): file://" + host->gif_path), 1);
  host->game->ShareReplayText();
  // The caption starts with the platform string. Sharing the file logged it once and sharing the
  // text adds the second line.
  EXPECT_EQ(CountLines(engine::log::Level::Info, host->game->share_platform_string + " - "), 2);
}

}  // namespace
}  // namespace didovi
