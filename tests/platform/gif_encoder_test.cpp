// The GIF encoder: what giflib's decoder reads back from a real encoding
// (size, frames, delay, loop, pixels close to the source), and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gif_encoder.h"
#include "support/gif_frames.h"

namespace didovi::test {
namespace {

std::string Write(const std::string& bytes, const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

TEST(GifEncoder, DecodesToTheSourceFramesLoopingWithTheirDelay) {
  const int w = 96, h = 120, n = 12;
  std::vector<std::vector<uint8_t>> src(n);
  for (int i = 0; i < n; ++i) SyntheticPicture(i, w, h, src[static_cast<size_t>(i)]);
  std::vector<float> progress;
  std::string bytes, error;
  ASSERT_TRUE(EncodeGif(
      n, w, h,
      [&](int i, uint8_t* rgba) {
        std::copy(src[static_cast<size_t>(i)].begin(), src[static_cast<size_t>(i)].end(), rgba);
        return true;
      },
      GifEncodeSettings{}, [&](float p) { progress.push_back(p); }, &bytes, &error))
      << error;
  ASSERT_EQ(bytes.compare(0, 6, "GIF89a"), 0);
  const std::string path = Write(bytes, "didovi_gif_encoder_roundtrip.gif");
  const DecodedGif gif = ReadGif(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.width, w);
  EXPECT_EQ(gif.height, h);
  EXPECT_EQ(gif.loop, 0);
  ASSERT_EQ(gif.frames.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(gif.delays[static_cast<size_t>(i)], 14);
    EXPECT_GT(Psnr(gif.frames[static_cast<size_t>(i)], src[static_cast<size_t>(i)]), 32.0) << "frame " << i;
  }
  ASSERT_EQ(progress.size(), static_cast<size_t>(n));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // Differencing: the later frames carry less than a whole picture each.
  std::string single;
  ASSERT_TRUE(EncodeGif(
      1, w, h, [&](int, uint8_t* rgba) { std::copy(src[0].begin(), src[0].end(), rgba); return true; },
      GifEncodeSettings{}, {}, &single, &error));
  EXPECT_LT(bytes.size(), single.size() * n / 2);
}

TEST(GifEncoder, AnUnchangedFrameIsOneTransparentPixel) {
  const int w = 40, h = 30;
  std::vector<uint8_t> pic;
  SyntheticPicture(3, w, h, pic);
  std::string bytes, error;
  ASSERT_TRUE(EncodeGif(
      3, w, h, [&](int, uint8_t* rgba) { std::copy(pic.begin(), pic.end(), rgba); return true; },
      GifEncodeSettings{}, {}, &bytes, &error));
  const std::string path = Write(bytes, "didovi_gif_encoder_still.gif");
  const DecodedGif gif = ReadGif(path);
  std::filesystem::remove(path);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[2], gif.frames[0]);
  EXPECT_GT(Psnr(gif.frames[2], pic), 32.0);
}

TEST(GifEncoder, RefusesNothingToEncodeAndAFrameThatCannotBeRead) {
  std::string bytes = "old", error;
  EXPECT_FALSE(EncodeGif(0, 10, 10, [](int, uint8_t*) { return true; }, {}, {}, &bytes, &error));
  EXPECT_NE(error.find("no frames"), std::string::npos);
  EXPECT_FALSE(EncodeGif(
      3, 10, 10, [](int i, uint8_t* rgba) { std::fill(rgba, rgba + 400, 255); return i < 2; }, {}, {}, &bytes,
      &error));
  EXPECT_NE(error.find("frame 3"), std::string::npos) << error;
  EXPECT_TRUE(bytes.empty()) << "nothing half-written is handed back";
}

TEST(GifEncoder, QualityMapsOntoTheQuantisersRange) {
  EXPECT_EQ(GifQualityTarget(1), 0);
  EXPECT_EQ(GifQualityTarget(85), 84);
  EXPECT_EQ(GifQualityTarget(100), 100);
  EXPECT_EQ(GifQualityTarget(500), 100);
}

}  // namespace
}  // namespace didovi::test
