#include "engine/sdl/picture.h"

#include <cstdint>

namespace engine::sdl {

PixelRect Letterbox(int width, int height, int drawable_w, int drawable_h) {
  PixelRect r{0, 0, drawable_w, drawable_h};
  if (width <= 0 || height <= 0 || drawable_w <= 0 || drawable_h <= 0) return r;
  // Wider than the picture: bars left and right; taller: bars top and bottom.
  if (static_cast<int64_t>(drawable_w) * height > static_cast<int64_t>(drawable_h) * width) {
    r.width = static_cast<int>((static_cast<int64_t>(drawable_h) * width + height / 2) / height);
    r.x = (drawable_w - r.width) / 2;
  } else {
    r.height = static_cast<int>((static_cast<int64_t>(drawable_w) * height + width / 2) / width);
    r.y = (drawable_h - r.height) / 2;
  }
  return r;
}

}  // namespace engine::sdl
