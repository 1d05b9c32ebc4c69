// The atlas pictures: size, where the sprites lie and what each one must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "resource_files.h"

namespace didovi::tools::test {
namespace {

// Entry 2 traced: its rectangle is 163 x 163 at left 1398, top 564. With b = 1 the left edge is
// 1399 / 2048 = 0.68310547 and the size is 163 - 1 = 162, so the right edge is (1398 + 162) / 2048
// = 0.76171875.
TEST(AtlasLayout, MatchesTheSpriteTableExamples) {
  // Texture coordinates derived from the table exactly as the drawing code derives them.
  struct Case {
    int entry;
    // Inset in atlas pixels. It is added at the left and top and taken once from the width and
    // height, so the far edge lies at left + width - b.
    float b;
    float lt_u, lt_v, rb_u, rb_v, size_x, size_y;
  };
  const Case cases[] = {
      {2, 1, 0.68310547f, 0.44824219f, 0.76171875f, 0.29101563f, 162, 162},
      {26, 1, 0.00097656f, 0.45898438f, 0.59960938f, 0.00292969f, 1227, 468},
      {0, 0, 0.27001953f, 0.99902344f, 0.53857422f, 0.46191406f, 550, 550},
  };
  for (const Case& c : cases) {
    const AtlasRect& r = kAtlasLayout[c.entry];
    float w = float(kAtlasWidth), h = float(kAtlasHeight);
    float sx = float(r.width) - c.b, sy = float(r.height) - c.b;
    EXPECT_NEAR((float(r.left) + c.b) / w, c.lt_u, 1e-7f) << r.name;
    // Rows count down from the top of the picture while v counts up from the bottom, hence the 1 -
    // ... For entry 2, 1 - 565 / 1024 = 0.44824219.
    EXPECT_NEAR(1.0f - (float(r.top) + c.b) / h, c.lt_v, 1e-7f) << r.name;
    EXPECT_NEAR((float(r.left) + sx) / w, c.rb_u, 1e-7f) << r.name;
    EXPECT_NEAR(1.0f - (float(r.top) + sy) / h, c.rb_v, 1e-7f) << r.name;
    // Exact comparison works because both sides are small whole numbers, which a float holds
    // without rounding.
    EXPECT_EQ(sx, c.size_x);
    EXPECT_EQ(sy, c.size_y);
  }
  // Entries are looked up by index, so these names pin the table's order at two places.
  EXPECT_STREQ(kAtlasLayout[27].name, "ICON_PLAY1");
  EXPECT_STREQ(kAtlasLayout[1].name, "GAMEFONT2_0");
}

TEST(AtlasLayout, RectanglesLieInsideTheTextureAndApart) {
  for (int i = 0; i < kAtlasSpriteCount; ++i) {
    const AtlasRect& a = kAtlasLayout[i];
    EXPECT_GE(a.left, 0) << a.name;
    EXPECT_GE(a.top, 0) << a.name;
    EXPECT_LE(a.left + a.width, kAtlasWidth) << a.name;
    EXPECT_LE(a.top + a.height, kAtlasHeight) << a.name;
    // Starting at i + 1 compares each pair once and never a rectangle with itself.
    for (int j = i + 1; j < kAtlasSpriteCount; ++j) {
      const AtlasRect& b = kAtlasLayout[j];
      // Two rectangles are apart when one ends before the other begins along either axis. The "<="
      // lets them share an edge, since left + width is the first column past the rectangle.
      bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
                   b.top + b.height <= a.top;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
  }
}

// Vertex colours tint every sprite, so all are white, except the title logo:
// the main menu draws it untinted over a pale veil, so its own art is dark
// and coloured enough to read there.
TEST(AtlasPicture, BothResolutionsAreWhiteWithShapeInAlphaButTheLogo) {
  const RgbaImage& hi = atlas_hi();
  // The sizes are asserted, not just expected, because the half-size comparison at the end indexes
  // both pictures on the assumption that one is exactly twice the other.
  ASSERT_EQ(hi.width, 2048);
  ASSERT_EQ(hi.height, 1024);
  RgbaImage low;
  ASSERT_TRUE(read_rgba_png(resource("atlas_low.png"), low));
  ASSERT_EQ(low.width, 1024);
  ASSERT_EQ(low.height, 512);
  const AtlasRect& logo = kAtlasLayout[kLogo];
  for (const RgbaImage* img : {&hi, static_cast<const RgbaImage*>(&low)}) {
    // Atlas pixels per pixel of this picture along each axis. The layout table is in pixels of the
    // high atlas, so coordinates are multiplied by k before they are compared with it.
    const int k = img == &hi ? 1 : 2;
    size_t not_white = 0, logo_covered = 0, logo_dark = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        const uint8_t* p = &img->px[(size_t(y) * size_t(img->width) + size_t(x)) * 4];
        // A pixel of the low atlas takes in 2 x 2 of the high one: in the logo when any of them is.
        const bool in_logo = x * k + k > logo.left && x * k < logo.left + logo.width && y * k + k > logo.top &&
                             y * k < logo.top + logo.height;
        if (!in_logo) {
          // Alpha is not consulted, so fully transparent pixels must be white as well.
          if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++not_white;
        } else if (p[3] >= 200) {
          ++logo_covered;
          // Dark enough to stand out on a veil of brightness 0.95.
          if (std::max({p[0], p[1], p[2]}) < 110) ++logo_dark;
        }
      }
    EXPECT_EQ(not_white, 0u) << "resolution 1/" << k;
    EXPECT_GT(logo_covered, 0u);
    // Doubling the dark count asks for more than half without a division. The check above it
    // ensures there was something to count.
    EXPECT_GT(logo_dark * 2, logo_covered) << "most of the logo (its title) is dark, resolution 1/" << k;
  }
  // The low atlas is the high one at half size.
  int worst = 0;
  for (int y = 0; y < low.height; ++y)
    for (int x = 0; x < low.width; ++x) {
      // Each low pixel is compared with the mean of its 2 x 2 block. The integer division rounds
      // down, so alphas 2, 2, 3, 3 give 10 / 4 = 2 where rounding to nearest gives 3; the
      // tolerance of 1 below allows for that.
      int sum = alpha_at(hi, 2 * x, 2 * y) + alpha_at(hi, 2 * x + 1, 2 * y) + alpha_at(hi, 2 * x, 2 * y + 1) +
                alpha_at(hi, 2 * x + 1, 2 * y + 1);
      worst = std::max(worst, std::abs(alpha_at(low, x, y) - sum / 4));
    }
  EXPECT_LE(worst, 1);
}

TEST(AtlasPicture, EverySpriteHasContentInsideItsInsetAndNothingLiesOutside) {
  const RgbaImage& img = atlas_hi();
  // One flag per atlas pixel, set for those inside some sprite's rectangle. What stays 0 is
  // gutter.
  std::vector<uint8_t> owned(size_t(img.width) * size_t(img.height), 0);
  for (int i = 0; i < kAtlasSpriteCount; ++i) {
    const AtlasRect& r = kAtlasLayout[i];
    // Entry 0 is used without an inset, as in the layout examples, so its whole rectangle counts.
    int b = i == 0 ? 0 : 1;
    long covered = 0;
    for (int y = r.top; y < r.top + r.height; ++y)
      for (int x = r.left; x < r.left + r.width; ++x) {
        // The whole rectangle is owned, border included, while coverage is counted only within the
        // inset. Ink on the border is therefore not stray, but it does not help a sprite pass as
        // filled either.
        owned[size_t(y) * size_t(img.width) + size_t(x)] = 1;
        bool inside = x >= r.left + b && x < r.left + r.width - b && y >= r.top + b && y < r.top + r.height - b;
        if (inside && alpha_at(img, x, y) > 128) ++covered;
      }
    long area = long(r.width - 2 * b) * long(r.height - 2 * b);
    // At least about 2% of the inset area must be more than half opaque. For a 163 x 163 sprite
    // the area is 161 * 161 = 25921, so more than 518 pixels are needed.
    EXPECT_GT(covered, area / 50) << r.name << " is (nearly) empty";
  }
  // Runs after all rectangles are marked, and counts any alpha above 0, so even a faint smear
  // between sprites fails.
  long stray = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (!owned[size_t(y) * size_t(img.width) + size_t(x)] && alpha_at(img, x, y) != 0) ++stray;
  EXPECT_EQ(stray, 0) << "pixels drawn in the gutters between sprites";
}

// Samples of a sprite at fractions of its inner size (0..1 across the inset area).
int sample(int entry, double fx, double fy) {
  const AtlasRect& r = kAtlasLayout[entry];
  // The "- 3" makes fraction 0 land on pixel 1 and fraction 1 on pixel width - 2, the first and
  // last inside a one-pixel inset. For a width of 163, fraction 0.5 gives 1 + 80 = 81.
  int x = 1 + int(std::lround(fx * (r.width - 3))), y = 1 + int(std::lround(fy * (r.height - 3)));
  return sprite_alpha(entry, x, y);
}

TEST(AtlasPicture, SpritesHaveTheShapesTheirUsesNeed) {
  struct Case {
    int entry;
    double fx, fy;
    // Both ends are allowed values. Equal ends demand an exact alpha, and a range leaves room for
    // smoothed edges and gradients.
    int min_alpha, max_alpha;
    const char* why;
  };
  const Case cases[] = {
      {kBoxSolid0, 0.5, 0.5, 255, 255, "solid box opaque at its centre"},
      {kBoxSolid0, 0.02, 0.5, 200, 255, "solid box opaque nearly to its edge"},
      {kBoxSolid1, 0.5, 0.5, 255, 255, "cell box opaque"},
      {kBoxSolid1, 0.0, 0.0, 0, 10, "cell box rounded corner"},
      // A block's body is one band of this cross-section reaching past the
      // middle from every side: opaque across, it shows no seam or notch.
      {kBoxSolid2, 0.5, 0.5, 255, 255, "band cross-section opaque in the middle"},
      {kBoxSolid2, 0.5, 0.03, 250, 255, "band cross-section opaque nearly to its top"},
      {kBoxSolid2, 0.5, 0.97, 250, 255, "band cross-section opaque nearly to its bottom"},
      {kBoxSolid2, 0.5, 0.15, 255, 255, "band cross-section without a soft edge"},
      {kBoxSolid2, 0.0, 0.0, 0, 10, "panel corner rounded"},
      {kBoxOutline1, 0.5, 0.5, 0, 0, "frame has an empty centre"},
      {kBoxOutline2, 0.5, 0.5, 0, 0, "frame has an empty centre"},
      {kBoxOutline3, 0.5, 0.5, 0, 0, "frame has an empty centre"},
      {kGradientLeft, 0.0, 0.5, 250, 255, "opaque at the left"},
      {kGradientLeft, 1.0, 0.5, 0, 5, "clear at the right"},
      {kGradientRight, 1.0, 0.5, 250, 255, "opaque at the right"},
      {kGradientRight, 0.0, 0.5, 0, 5, "clear at the left"},
      {kGradientUp, 0.5, 0.0, 250, 255, "opaque at the top"},
      {kGradientUp, 0.5, 1.0, 0, 5, "clear at the bottom"},
      {kGradientLR, 0.5, 0.5, 245, 255, "opaque along the middle"},
      {kGradientLR, 0.0, 0.5, 0, 5, "fades to the left"},
      {kGradientLR, 1.0, 0.5, 0, 5, "fades to the right"},
      {kGradientUD, 0.5, 0.5, 245, 255, "opaque along the middle"},
      {kGradientUD, 0.5, 0.0, 0, 5, "fades up"},
      {kGradientUD, 0.5, 1.0, 0, 5, "fades down"},
      {kCircle, 0.5, 0.5, 255, 255, "disc centre"},
      {kCircle, 0.02, 0.02, 0, 0, "disc corner"},
      {kRounded3, 0.5, 0.5, 255, 255, "button cap centre"},
      {kRounded3, 0.02, 0.02, 0, 0, "button cap rounded"},
      {kRounded4, 0.5, 0.5, 255, 255, "button cap centre"},
      {kIconPlay, 0.3, 0.5, 255, 255, "play mark points right: filled at its base"},
      {kIconPlay, 0.7, 0.2, 0, 0, "play mark points right: clear above its tip"},
  };
  for (const Case& c : cases) {
    int a = sample(c.entry, c.fx, c.fy);
    EXPECT_GE(a, c.min_alpha) << kAtlasLayout[c.entry].name << ": " << c.why;
    EXPECT_LE(a, c.max_alpha) << kAtlasLayout[c.entry].name << ": " << c.why;
  }
  // Frames: the line along the middle row grows thicker from 1 to 3.
  int last = 0;
  // Counts the line's pixels in the left half of the middle row, so the right side of the frame is
  // not added in. Since `last` starts at 0 and each count must be strictly greater, the thinnest
  // frame must show a line too.
  for (int e : {kBoxOutline1, kBoxOutline2, kBoxOutline3}) {
    int line = 0;
    for (int x = 1; x < kAtlasLayout[e].width / 2; ++x) line += sprite_alpha(e, x, kAtlasLayout[e].height / 2) > 128;
    EXPECT_GT(line, last) << kAtlasLayout[e].name;
    last = line;
  }
}

TEST(AtlasPicture, HandFillLiesInsideTheHand) {
  const AtlasRect& r = kAtlasLayout[kIconHand1];
  long fill = 0, outside = 0;
  // Both hands are read at the same offsets within their own rectangles, over the size of the
  // first one. The comparison means something only while the two sprites are drawn to the same
  // placement.
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      int f = sprite_alpha(kIconHand1, x, y), h = sprite_alpha(kIconHand2, x, y);
      fill += f > 0;
      // Compared by strength and not just by presence: a fill pixel of alpha 100 over a hand pixel
      // of alpha 90 counts as outside.
      outside += f > h;
    }
  // Without this an empty fill would pass the inside check.
  EXPECT_GT(fill, 1000);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace didovi::tools::test
