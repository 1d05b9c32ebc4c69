// Textures from image files: PNG and JPEG told apart by their bytes, and
// files that are neither (or damaged) refused with a log line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/render.h"
#include "engine_fixture.h"
#include "support/image_bytes.h"

namespace {

using didovi::test::JpegBytes;
using didovi::test::PngBytes;
using didovi::test::Rgb;
using enginetest::EngineTest;

constexpr Rgb kRed{230, 20, 20};
constexpr Rgb kBlue{20, 20, 230};

class ImageDecodeTest : public EngineTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// The pixel at (x, y) is near the colour, opaque.
void ExpectPixel(const engine::Texture& t, int x, int y, Rgb c) {
  const uint8_t* p = &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4];
  EXPECT_NEAR(p[0], c.r, 6) << x << "," << y;
  EXPECT_NEAR(p[1], c.g, 6) << x << "," << y;
  EXPECT_NEAR(p[2], c.b, 6) << x << "," << y;
  EXPECT_EQ(p[3], 255) << x << "," << y;
}

TEST_F(ImageDecodeTest, PngAndJpegDecodeToRgbaTopRowFirst) {
  struct Case {
    const char* name;  // a misleading extension: the bytes decide
    std::string bytes;
  } cases[] = {
      {"a.png", PngBytes(16, 16, kRed, kBlue)},
      {"b.jpg", JpegBytes(16, 16, kRed, kBlue)},
      {"c.png", JpegBytes(16, 16, kRed, kBlue)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<engine::Texture> tex = engine::Texture::LoadImage(Write(c.name, c.bytes));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 16);
    EXPECT_EQ(tex->height, 16);
    ASSERT_EQ(tex->pixels.size(), 16u * 16 * 4);
    ExpectPixel(*tex, 0, 0, kRed);
    ExpectPixel(*tex, 15, 15, kBlue);
    EXPECT_EQ(tex->name, std::string(c.name).substr(0, 1));
  }
}

TEST_F(ImageDecodeTest, AnythingElseGivesNoTextureAndALogLine) {
  const std::string jpeg = JpegBytes(16, 16, kRed, kBlue);
  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"text.png", "<html>404 Not Found</html>", "neither a PNG nor a JPEG"},
      {"empty.jpg", "", "neither a PNG nor a JPEG"},
      {"header_only.jpg", jpeg.substr(0, 40), "cannot decode"},
      {"bad_png.png", PngBytes(4, 4, kRed, kBlue).substr(0, 30), "cannot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    EXPECT_EQ(engine::Texture::LoadImage(Write(c.name, c.bytes)), nullptr);
    EXPECT_TRUE(Logged(c.logged));
  }
  log_.clear();
  EXPECT_EQ(engine::Texture::LoadImage(dir_ + "/absent.png"), nullptr);
  EXPECT_TRUE(Logged("cannot read"));
}

// A JPEG whose picture data is cut short decodes as far as it goes (libjpeg
// fills the rest), and the texture comes with a warning line.
TEST_F(ImageDecodeTest, ATruncatedJpegIsWarnedAbout) {
  const std::string jpeg = JpegBytes(16, 16, kRed, kBlue);
  const std::string cut = jpeg.substr(0, jpeg.size() - 8);  // the end marker and some picture data gone
  std::unique_ptr<engine::Texture> tex = engine::Texture::LoadImage(Write("cut.jpg", cut));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->pixels.size(), 16u * 16 * 4);
  EXPECT_TRUE(Logged("damaged JPEG data"));
}

}  // namespace
