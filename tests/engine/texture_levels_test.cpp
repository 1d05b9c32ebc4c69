// The mip chain built on the CPU: how many levels of which sizes, where they
// lie in the buffer, rows in texture order, and the rounded 2 x 2 mean.
#include <gtest/gtest.h>

#include <vector>

#include "engine/texture_levels.h"

using engine::BuildTextureLevels;
using engine::TextureLevels;

namespace {

TEST(TextureLevels, ChainRunsDownToOnePixelHalvingEachSide) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  } cases[] = {
      {1, 1, {{1, 1}}},
      {4, 1, {{4, 1}, {2, 1}, {1, 1}}},
      {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
      {2048, 1024, {{2048, 1024}, {1024, 512}, {512, 256}, {256, 128}, {128, 64}, {64, 32}, {32, 16},
                    {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image(static_cast<size_t>(c.w) * c.h * 4, 7);
    TextureLevels chain;
    BuildTextureLevels(image.data(), c.w, c.h, chain);
    ASSERT_EQ(chain.count, static_cast<int>(c.sizes.size())) << c.w << "x" << c.h;
    size_t offset = 0;
    for (int i = 0; i < chain.count; ++i) {
      EXPECT_EQ(chain.levels[i].width, c.sizes[i].first) << c.w << "x" << c.h << " level " << i;
      EXPECT_EQ(chain.levels[i].height, c.sizes[i].second) << c.w << "x" << c.h << " level " << i;
      EXPECT_EQ(chain.levels[i].offset, offset);
      offset += static_cast<size_t>(c.sizes[i].first) * c.sizes[i].second * 4;
    }
    EXPECT_EQ(chain.bytes.size(), offset);
    EXPECT_EQ(chain.bytes, std::vector<uint8_t>(offset, 7)) << "a flat image stays flat all the way down";
    EXPECT_TRUE(chain.Fits(c.w, c.h));
    EXPECT_FALSE(chain.Fits(c.w + 1, c.h));
  }
  TextureLevels none;
  std::vector<uint8_t> pixel(4, 0);
  BuildTextureLevels(pixel.data(), 0, 1, none);
  EXPECT_TRUE(none.empty());
  BuildTextureLevels(pixel.data(), 16385, 1, none);
  EXPECT_TRUE(none.empty());
}

TEST(TextureLevels, LevelsAreBottomRowFirstAndRoundedMeans) {
  // 3 x 2 image, one channel worth looking at (red); the rest 0 and alpha 255.
  //   top row:    10 20 99
  //   bottom row: 31 40 99
  // Level 1 is 1 x 1: the mean of the left 2 x 2 block, (10+20+31+40+2)/4 =
  // 25 (101/4 = 25.25); the odd third column is left out.
  const int red[2][3] = {{10, 20, 99}, {31, 40, 99}};
  std::vector<uint8_t> image(3 * 2 * 4, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      image[(y * 3 + x) * 4] = static_cast<uint8_t>(red[y][x]);
      image[(y * 3 + x) * 4 + 3] = 255;
    }
  TextureLevels chain;
  BuildTextureLevels(image.data(), 3, 2, chain);
  ASSERT_EQ(chain.count, 2);
  const uint8_t* l0 = chain.data(0);
  EXPECT_EQ(l0[0], 31) << "row 0 of level 0 is the image's bottom row";
  EXPECT_EQ(l0[3 * 4], 10);
  const uint8_t* l1 = chain.data(1);
  EXPECT_EQ(l1[0], 25);
  EXPECT_EQ(l1[1], 0);
  EXPECT_EQ(l1[3], 255);

  // Means round to nearest, halves up: 1.25 -> 1, 1.5 -> 2, 1.75 -> 2, 254.75 -> 255, 0.25 -> 0.
  const struct {
    uint8_t a, b, c, d, mean;
  } rounding[] = {{1, 1, 1, 2, 1}, {1, 1, 2, 2, 2}, {1, 2, 2, 2, 2}, {255, 255, 255, 254, 255}, {0, 0, 0, 1, 0}};
  for (const auto& r : rounding) {
    std::vector<uint8_t> block = {r.a, 0, 0, 0, r.b, 0, 0, 0, r.c, 0, 0, 0, r.d, 0, 0, 0};
    BuildTextureLevels(block.data(), 2, 2, chain);
    ASSERT_EQ(chain.count, 2);
    EXPECT_EQ(chain.data(1)[0], r.mean) << int(r.a) << " " << int(r.b) << " " << int(r.c) << " " << int(r.d);
  }
}

}  // namespace
