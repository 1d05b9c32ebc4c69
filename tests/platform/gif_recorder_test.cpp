// The replay recorder with pictures of its own: pictures at 7 a second of
// unscaled time, the rolling buffer dropping its oldest frame, clips taken
// over and given back, late pictures of an ended recording dropped.
#include <gtest/gtest.h>

#include "platform/gif_recorder.h"
#include "support/gif_frames.h"

namespace didovi::test {
namespace {

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GifRecorder::Settings s;
    s.width = 48;
    s.height = 48;
    s.fps = 7;
    s.buffer_seconds = 2;  // 14 frames
    recorder.Setup(s, 540, 960, &source);
  }
  void RunSeconds(float seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) recorder.Tick(1.0f / 60);
  }
  SyntheticSource source;
  GifRecorder recorder;
};

TEST_F(RecorderTest, HeightFollowsTheScreenAndTheBufferHoldsFpsTimesSeconds) {
  EXPECT_EQ(recorder.width(), 48);
  EXPECT_EQ(recorder.height(), 85);  // 48 x 960 / 540 = 85.3
  EXPECT_EQ(recorder.capacity(), 14);
}

TEST_F(RecorderTest, SevenPicturesASecondWhileRecordingOnly) {
  RunSeconds(1);
  EXPECT_EQ(source.requests, 0);
  recorder.Start();
  RunSeconds(1);
  EXPECT_EQ(source.requests, 7);
  GifClip clip = recorder.Stop();
  ASSERT_EQ(clip->frames.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(StripeRed(*clip->frames[i]), (i * 37) & 255) << "frame " << i;
  EXPECT_EQ(clip->width, 48);
  EXPECT_EQ(clip->height, 85);
  RunSeconds(1);
  EXPECT_EQ(source.requests, 7);
}

TEST_F(RecorderTest, AFullBufferDropsItsOldestFrame) {
  recorder.Start();
  RunSeconds(3);  // 21 pictures into 14 places
  EXPECT_EQ(recorder.buffered(), 14);
  GifClip clip = recorder.Stop();
  ASSERT_EQ(clip->frames.size(), 14u);
  EXPECT_EQ(StripeRed(*clip->frames.front()), (7 * 37) & 255) << "the first 7 went";
  EXPECT_EQ(StripeRed(*clip->frames.back()), (20 * 37) & 255);
}

TEST_F(RecorderTest, AStopAfterADiscardKeepsNothing) {
  recorder.Start();
  RunSeconds(1);
  recorder.Discard();
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_TRUE(recorder.Stop()->frames.empty());
  recorder.Start();  // a new recording starts empty
  RunSeconds(0.5f);
  EXPECT_EQ(recorder.Stop()->frames.size(), 4u);
}

TEST_F(RecorderTest, APictureArrivingAfterTheStopBelongsToNoClip) {
  source.hold = true;
  recorder.Start();
  RunSeconds(1);
  GifClip clip = recorder.Stop();
  source.Release(recorder.width(), recorder.height());
  recorder.Start();
  RunSeconds(0.1f);
  EXPECT_TRUE(clip->frames.empty());
  EXPECT_EQ(recorder.buffered(), 0);
}

TEST_F(RecorderTest, ClipFramesGoBackToThePoolWhenTheLastHolderLetsGo) {
  recorder.Start();
  RunSeconds(3);
  GifClip kept = recorder.Stop();
  recorder.Start();
  RunSeconds(3);
  const int created = recorder.pool()->created();
  EXPECT_LE(created, 2 * 14 + 3) << "a full buffer and a kept clip, and no more";
  GifClip second = recorder.Stop();
  kept.reset();
  recorder.Start();
  RunSeconds(3);  // the first clip's frames serve again (a frame or two may be in the packer)
  EXPECT_LE(recorder.pool()->created(), created + 2);
}

}  // namespace
}  // namespace didovi::test
