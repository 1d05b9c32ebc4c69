// resource_files.h - the generated resources as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "atlas_layout.h"
#include "image_io.h"

namespace didovi::tools::test {

inline std::string resource(const std::string& name) { return std::string(DIDOVI_RESOURCE_DIR) + "/" + name; }

// The high-resolution atlas, read once.
inline const RgbaImage& atlas_hi() {
  static RgbaImage img = [] {
    RgbaImage i;
    EXPECT_TRUE(read_rgba_png(resource("atlas_hi.png"), i));
    return i;
  }();
  return img;
}

inline int alpha_at(const RgbaImage& img, int x, int y) {
  return img.px[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + 3];
}

// Alpha of sprite `entry` at (x, y) inside its rectangle.
inline int sprite_alpha(int entry, int x, int y) {
  const AtlasRect& r = kAtlasLayout[entry];
  return alpha_at(atlas_hi(), r.left + x, r.top + y);
}

}  // namespace didovi::tools::test
