// The GIF encoder: what giflib's decoder reads back from a real encoding
// (size, frames, delay, loop, pixels close to the source, each frame's
// stored rectangle and transparency), and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gif_encoder.h"
#include "support/gif_frames.h"
#include "support/temp_dir.h"

namespace didovi::test {
namespace {

using Pictures = std::vector<std::vector<uint8_t>>;

// Encodes `pics` (w x h RGBA each) and decodes what was written.
DecodedGif EncodeAndRead(const Pictures& pics, int w, int h, const GifEncodeSettings& settings = {},
                         std::string* bytes_out = nullptr, std::vector<float>* progress = nullptr) {
  std::string bytes, error;
  // The callback copies from pics and leaves it whole, because the encoder may ask for the same
  // frame more than once: the refusal test below relies on one read for the palette and another
  // for the writing.
  const bool ok = EncodeGif(
      static_cast<int>(pics.size()), w, h,
      [&](int i, uint8_t* rgba) {
        std::copy(pics[static_cast<size_t>(i)].begin(), pics[static_cast<size_t>(i)].end(), rgba);
        return true;
      },
      settings, [&](float p) { if (progress) progress->push_back(p); }, &bytes, &error);
  DecodedGif gif;
  // A refusal travels in gif.error with no frames, and bytes_out stays untouched, so callers check
  // the error or the frame count before they index anything.
  if (!ok) {
    gif.error = "encoder: " + error;
    return gif;
  }
  if (bytes_out) *bytes_out = bytes;
  const std::string dir = MakeTempDir("gif-encoder");
  const std::string path = dir + "/clip.gif";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closed before ReadGif opens the path, since bytes still in stdio's buffer would be missing
  // from the file.
  std::fclose(f);
  gif = ReadGif(path);
  std::filesystem::remove_all(dir);
  return gif;
}

// Drops every fourth byte, the alpha, so that a source picture can be compared with a decoded
// frame by a plain ==.
std::vector<uint8_t> ToRgb(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
  return rgb;
}

// Points into the caller's vector, so it holds only while that vector lives and keeps its storage.
// With w = 40, pixel (17, 15) starts at byte (15 * 40 + 17) * 3 = 1851.
const uint8_t* Rgb(const std::vector<uint8_t>& rgb, int w, int x, int y) {
  return &rgb[(static_cast<size_t>(y) * w + x) * 3];
}

// The squared distance, with no root taken: thresholds must be squares too, and 0 means the same
// colour.
int Distance(const uint8_t* a, const uint8_t* b) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return d;
}

// A picture of soft gradients and a glow: some thousands of colours, more
// than a palette holds, as in the game's pictures.
void GradientPicture(int n, int w, int h, std::vector<uint8_t>& rgba) {
  // Sets alpha to 255 here, as the loop below writes only the first three bytes of each pixel.
  rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  const int cx = (n * 7) % w, cy = h / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      // The glow reaches 20 pixels (20 * 20 = 400) and peaks at 120. Ten pixels out, d2 = 100
      // gives 300 * 120 / 400 = 90. The centre moves 7 pixels a picture, so successive frames
      // differ.
      const int glow = d2 < 400 ? (400 - d2) * 120 / 400 : 0;
      p[0] = static_cast<uint8_t>(std::min(255, x * 255 / w / 2 + glow));
      p[1] = static_cast<uint8_t>(std::min(255, y * 255 / h / 2 + glow / 2));
      p[2] = static_cast<uint8_t>(std::min(255, 60 + (x + y) * 100 / (w + h) + glow));
    }
}

TEST(GifEncoder, DecodesToTheSourceFramesLoopingWithTheirDelay) {
  const int w = 96, h = 120, n = 12;
  Pictures src(n);
  for (int i = 0; i < n; ++i) SyntheticPicture(i, w, h, src[static_cast<size_t>(i)]);
  std::vector<float> progress;
  std::string bytes;
  const DecodedGif gif = EncodeAndRead(src, w, h, {}, &bytes, &progress);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(bytes.compare(0, 6, "GIF89a"), 0);
  EXPECT_EQ(gif.width, w);
  EXPECT_EQ(gif.height, h);
  EXPECT_EQ(gif.loop, 0);
  ASSERT_EQ(gif.frames.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // GIF counts delays in hundredths of a second: 14 under the default settings is about 7 frames
    // a second.
    EXPECT_EQ(gif.delays[static_cast<size_t>(i)], 14);
    EXPECT_EQ(gif.frames[static_cast<size_t>(i)], ToRgb(src[static_cast<size_t>(i)])) << "frame " << i << ": "
        << "a clip of fewer colours than a palette holds keeps them exactly";
  }
  // One progress call for each frame, although the frames are read twice, and the last call
  // reports exactly 1.
  ASSERT_EQ(progress.size(), static_cast<size_t>(n));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // Differencing: the later frames carry less than a whole picture each.
  std::string single;
  ASSERT_TRUE(EncodeAndRead({src[0]}, w, h, {}, &single).error.empty());
  // With n = 12 the whole clip must take less than six times the bytes of its first frame encoded
  // alone.
  EXPECT_LT(bytes.size(), single.size() * n / 2);
}

TEST(GifEncoder, AClipOfManyColoursKeepsItsQuality) {
  const int w = 120, h = 90, n = 8;
  Pictures src(n);
  for (int i = 0; i < n; ++i) GradientPicture(i, w, h, src[static_cast<size_t>(i)]);
  const DecodedGif gif = EncodeAndRead(src, w, h);
  // Fatal, because the loop indexes gif.frames up to n. With the usual peak of 255, the 39 dB
  // asked for below is a mean squared error of about 8 per channel value.
  ASSERT_EQ(gif.frames.size(), static_cast<size_t>(n)) << gif.error;
  for (int i = 0; i < n; ++i)
    EXPECT_GT(Psnr(gif.frames[static_cast<size_t>(i)], src[static_cast<size_t>(i)]), 39.0) << "frame " << i;
}

TEST(GifEncoder, AHigherQualityKeepsMoreOfThePicture) {
  const int w = 120, h = 90, n = 4;
  Pictures src(n);
  for (int i = 0; i < n; ++i) GradientPicture(i, w, h, src[static_cast<size_t>(i)]);
  auto mean_psnr = [&](int quality) {
    GifEncodeSettings s;
    s.quality = quality;
    const DecodedGif gif = EncodeAndRead(src, w, h, s);
    double sum = 0;
    // The frame count is tested in the loop condition because gtest's ASSERT macros cannot be used
    // in a lambda that returns a value; a failed encoding then averages to 0.
    for (int i = 0; i < n && gif.frames.size() == static_cast<size_t>(n); ++i)
      sum += Psnr(gif.frames[static_cast<size_t>(i)], src[static_cast<size_t>(i)]);
    return sum / n;
  };
  const double low = mean_psnr(20), mid = mean_psnr(85), best = mean_psnr(100);
  // A gain of 3 dB is about half the mean squared error. The step to 100 is only required not to
  // lose quality.
  EXPECT_GT(mid, low + 3.0);
  EXPECT_GE(best, mid);
}

TEST(GifEncoder, AnUnchangedFrameIsOneTransparentPixel) {
  const int w = 40, h = 30;
  std::vector<uint8_t> pic;
  SyntheticPicture(3, w, h, pic);
  const DecodedGif gif = EncodeAndRead({pic, pic, pic}, w, h);
  ASSERT_EQ(gif.frames.size(), 3u) << gif.error;
  EXPECT_EQ(gif.frames[0], ToRgb(pic));
  for (int i = 1; i < 3; ++i) {
    const DecodedGif::Stored& f = gif.stored[static_cast<size_t>(i)];
    // The frame is kept at the smallest size instead of being left out, so the frame count, and
    // with it the clip's timing, is unchanged.
    EXPECT_EQ(f.width * f.height, 1) << "frame " << i;
    // Must hold before the cast on the next line, where a negative value would turn into an
    // ordinary palette index such as 255.
    ASSERT_GE(f.transparent, 0) << "frame " << i;
    EXPECT_EQ(f.index, std::vector<uint8_t>{static_cast<uint8_t>(f.transparent)}) << "frame " << i;
    EXPECT_EQ(gif.frames[static_cast<size_t>(i)], gif.frames[0]) << "frame " << i;
  }
}

// One pixel changes in one channel, at a corner, an edge or inside: the next
// frame is that pixel alone, drawn near its new colour, and the rest of the
// picture stays as it was shown.
TEST(GifEncoder, AChangeOfOnePixelInOneChannelIsDrawnWherever) {
  const int w = 40, h = 30;
  struct Case {
    const char* what;
    int x, y, channel;
  };
  // The first three cases change each channel alone at an inner pixel; the other four touch each
  // border, where a search for the changed rectangle is easily off by one.
  const Case cases[] = {{"red only", 17, 15, 0},      {"green only", 17, 15, 1}, {"blue only", 17, 15, 2},
                        {"column 0", 0, 14, 0},        {"last column", w - 1, 16, 1},
                        {"row 0", 21, 0, 2},           {"last row", 9, h - 1, 0}};
  std::vector<uint8_t> base;
  SyntheticPicture(3, w, h, base);
  for (const Case& c : cases) {
    std::vector<uint8_t> next = base;
    uint8_t& v = next[(static_cast<size_t>(c.y) * w + c.x) * 4 + c.channel];
    // The byte wraps, so the channel moves by exactly 128 whatever it held: 200 becomes 328 - 256
    // = 72.
    v = static_cast<uint8_t>(v + 128);
    // The changed picture is given twice, so the third frame shows that the change neither reverts
    // nor spreads.
    const DecodedGif gif = EncodeAndRead({base, next, next}, w, h);
    ASSERT_EQ(gif.frames.size(), 3u) << c.what << ": " << gif.error;
    const DecodedGif::Stored& f = gif.stored[1];
    EXPECT_EQ(f.left, c.x) << c.what;
    EXPECT_EQ(f.top, c.y) << c.what;
    EXPECT_EQ(f.width, 1) << c.what;
    EXPECT_EQ(f.height, 1) << c.what;
    const uint8_t* now = Rgb(gif.frames[1], w, c.x, c.y);
    const uint8_t* was = &base[(static_cast<size_t>(c.y) * w + c.x) * 4];
    const uint8_t* want = &next[(static_cast<size_t>(c.y) * w + c.x) * 4];
    EXPECT_EQ(Distance(now, want), 0) << c.what;
    // The change of 128 gives 16384, well over 10000, so a pixel left at its old colour fails
    // here.
    EXPECT_GT(Distance(now, was), 100 * 100) << c.what;
    std::vector<uint8_t> rest = gif.frames[1];
    // Puts the first frame's colour back at the changed pixel; comparing the whole picture then
    // proves that no other pixel moved.
    std::copy(Rgb(gif.frames[0], w, c.x, c.y), Rgb(gif.frames[0], w, c.x, c.y) + 3,
              &rest[(static_cast<size_t>(c.y) * w + c.x) * 3]);
    EXPECT_EQ(rest, gif.frames[0]) << c.what << ": only that pixel changes";
    EXPECT_EQ(gif.frames[2], gif.frames[1]) << c.what;
  }
}

// Two pixels at opposite corners change: the frame spans the picture, and
// every pixel between them is transparent, so what was shown stays.
TEST(GifEncoder, PixelsThatStayAreTransparentWithinTheFrame) {
  const int w = 40, h = 30;
  std::vector<uint8_t> base, next;
  SyntheticPicture(3, w, h, base);
  next = base;
  // Indices 0 and 1199 are pixels (0, 0) and (39, 29), so the smallest rectangle holding both is
  // the full picture.
  for (const int at : {0, w * h - 1}) {
    next[static_cast<size_t>(at) * 4] = 250;
    next[static_cast<size_t>(at) * 4 + 1] = 250;
    next[static_cast<size_t>(at) * 4 + 2] = 250;
  }
  const DecodedGif gif = EncodeAndRead({base, next}, w, h);
  ASSERT_EQ(gif.frames.size(), 2u) << gif.error;
  const DecodedGif::Stored& f = gif.stored[1];
  ASSERT_EQ(f.width, w);
  ASSERT_EQ(f.height, h);
  ASSERT_GE(f.transparent, 0);
  int opaque = 0;
  // Counts the indices that paint something: 2 of the 1200, the other 1198 being transparent.
  for (const uint8_t i : f.index) opaque += i != f.transparent;
  EXPECT_EQ(opaque, 2);
  const uint8_t white[3] = {250, 250, 250};
  EXPECT_EQ(Distance(Rgb(gif.frames[1], w, 0, 0), white), 0);
  EXPECT_EQ(Distance(Rgb(gif.frames[1], w, w - 1, h - 1), white), 0);
}

TEST(GifEncoder, AClipOfOnePixelRowOrColumnEncodes) {
  const int sizes[][2] = {{1, 1}, {7, 1}, {1, 7}};
  for (const auto& s : sizes) {
    const int w = s[0], h = s[1];
    Pictures pics(2, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
    pics[1][0] = 0;  // the first pixel turns from white to cyan
    const DecodedGif gif = EncodeAndRead(pics, w, h);
    ASSERT_EQ(gif.frames.size(), 2u) << w << "x" << h << ": " << gif.error;
    EXPECT_EQ(gif.width, w);
    EXPECT_EQ(gif.height, h);
    // Red must have gone to 0 while green stays at 255, which shows that the second frame was
    // drawn even at these sizes.
    EXPECT_EQ(gif.frames[1][0], 0) << w << "x" << h;
    EXPECT_EQ(gif.frames[1][1], 255) << w << "x" << h;
  }
}

TEST(GifEncoder, RefusesNothingToEncodeAFrameThatCannotBeReadAndNoSize) {
  // Starting from "old" lets the checks below tell an emptied output from one that was never
  // touched.
  std::string bytes = "old", error;
  EXPECT_FALSE(EncodeGif(0, 10, 10, [](int, uint8_t*) { return true; }, {}, {}, &bytes, &error));
  EXPECT_NE(error.find("no frames"), std::string::npos);
  for (const int pass_fails : {0, 1}) {  // read once for the palette, once to write
    int reads = 0;
    bytes = "old";
    EXPECT_FALSE(EncodeGif(
        3, 10, 10,
        [&](int i, uint8_t* rgba) {
          // The buffer is 10 x 10 pixels of 4 bytes, hence 400. The fill of i * 50 makes the three
          // pictures differ.
          std::fill(rgba, rgba + 400, static_cast<uint8_t>(i * 50));
          // The && stops early, so reads counts only the requests for frame index 2. With
          // pass_fails = 0 the first request fails; with 1 the first succeeds and the second
          // fails.
          return !(i == 2 && reads++ == pass_fails);
        },
        {}, {}, &bytes, &error));
    // The message counts frames from 1, so index 2 is reported as "frame 3".
    EXPECT_NE(error.find("frame 3"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty()) << "nothing half-written is handed back";
  }
  // GIF stores width and height in 16 bits each, so 65535 is the largest side and 65536 is one too
  // many.
  for (const auto& size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{65536, 1}, std::pair{1, 65536}}) {
    // Cleared so that the message of an earlier refusal cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(EncodeGif(1, size.first, size.second, [](int, uint8_t*) { return true; }, {}, {}, &bytes, &error));
    EXPECT_NE(error.find("size"), std::string::npos) << size.first << "x" << size.second;
  }
}

// Settings out of range land on the ends, 10 and 100. The scale between is not proportional: going
// from 1 to 25 adds 40, while going from 25 to 85 adds only 42.
TEST(GifEncoder, QualityMapsOntoTheQuantisersRange) {
  EXPECT_EQ(GifQualityTarget(-5), 10);
  EXPECT_EQ(GifQualityTarget(1), 10);
  EXPECT_EQ(GifQualityTarget(25), 50);
  EXPECT_EQ(GifQualityTarget(85), 92);
  EXPECT_EQ(GifQualityTarget(100), 100);
  EXPECT_EQ(GifQualityTarget(500), 100);
}

}  // namespace
}  // namespace didovi::test
