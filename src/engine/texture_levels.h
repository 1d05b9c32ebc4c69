// texture_levels.h - a texture's mip chain, ready for upload.
//
// A mip-mapped texture is drawn from a chain of levels: level 0 is the image,
// each next level half the size of the one before (rounded down, never below
// 1), down to 1 x 1. Every pixel of a level is the rounded mean of the 2 x 2
// block under it one level up (a side of one pixel counts twice; the last
// row or column of an odd side is left out). The chain is built on the CPU,
// so a window run builds it for its atlas on the decoding worker while SDL
// and GL start, and the upload is a plain copy of each level.
//
// Levels are packed one after the other in `bytes`, RGBA8, rows in texture
// order: row 0 is v = 0, the image's bottom row (the reverse of
// Texture::pixels, whose row 0 is the top).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct TextureLevels {
  static constexpr int kMaxLevels = 15;  // 16384 x 16384 has 15 levels
  struct Level {
    int width = 0, height = 0;
    size_t offset = 0;  // into bytes
  };
  int count = 0;
  Level levels[kMaxLevels];
  std::vector<uint8_t> bytes;

  bool empty() const { return count == 0; }
  const uint8_t* data(int level) const { return bytes.data() + levels[level].offset; }
  // True when the chain is for an image of this size.
  bool Fits(int width, int height) const {
    return count > 0 && levels[0].width == width && levels[0].height == height;
  }
  void Clear();
};

// Builds the whole chain of a width x height RGBA8 image whose row 0 is the
// top. `out` keeps its buffer, so a chain rebuilt at the same size does not
// allocate. Sizes above 16384 or below 1 give an empty chain.
void BuildTextureLevels(const uint8_t* rgba_top_down, int width, int height, TextureLevels& out);

}  // namespace engine
