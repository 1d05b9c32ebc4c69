// texture_levels.cpp - the mip chain by 2 x 2 box filter.
#include "engine/texture_levels.h"

#include <cstring>

namespace engine {

void TextureLevels::Clear() {
  count = 0;
  bytes.clear();
  bytes.shrink_to_fit();
}

namespace {

// One level from the one above it: each pixel the rounded mean of the
// 2 x 2 block under it; a source side of one pixel is read twice.
void Halve(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
  const size_t src_row = static_cast<size_t>(sw) * 4;
  for (int y = 0; y < dh; ++y) {
    const uint8_t* r0 = src + static_cast<size_t>(2 * y) * src_row;
    const uint8_t* r1 = 2 * y + 1 < sh ? r0 + src_row : r0;
    uint8_t* out = dst + static_cast<size_t>(y) * dw * 4;
    for (int x = 0; x < dw; ++x) {
      const int x0 = 2 * x * 4;
      const int x1 = 2 * x + 1 < sw ? x0 + 4 : x0;
      for (int c = 0; c < 4; ++c)
        out[x * 4 + c] = static_cast<uint8_t>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) >> 2);
    }
  }
}

}  // namespace

void BuildTextureLevels(const uint8_t* rgba_top_down, int width, int height, TextureLevels& out) {
  out.count = 0;
  if (width < 1 || height < 1 || width > 16384 || height > 16384 || rgba_top_down == nullptr) return;
  size_t total = 0;
  for (int w = width, h = height;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
    TextureLevels::Level& l = out.levels[out.count++];
    l.width = w;
    l.height = h;
    l.offset = total;
    total += static_cast<size_t>(w) * h * 4;
    if (w == 1 && h == 1) break;
  }
  out.bytes.resize(total);
  // Level 0: the image with its rows in texture order.
  const size_t row = static_cast<size_t>(width) * 4;
  uint8_t* level0 = out.bytes.data();
  for (int y = 0; y < height; ++y)
    std::memcpy(level0 + static_cast<size_t>(y) * row, rgba_top_down + static_cast<size_t>(height - 1 - y) * row, row);
  for (int i = 1; i < out.count; ++i) {
    const TextureLevels::Level& a = out.levels[i - 1];
    const TextureLevels::Level& b = out.levels[i];
    Halve(out.bytes.data() + a.offset, a.width, a.height, out.bytes.data() + b.offset, b.width, b.height);
  }
}

}  // namespace engine
