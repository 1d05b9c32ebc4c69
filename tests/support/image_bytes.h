// image_bytes.h - small PNG and JPEG files made in memory for the tests of
// image decoding: a picture whose top half is one colour and whose bottom
// half is another, so a decoder that flips rows or swaps channels shows it.
#pragma once
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/png_file.h"

namespace didovi::test {

struct Rgb {
  uint8_t r, g, b;
};

// RGB rows: `top` over the upper half, `bottom` over the lower half.
inline std::vector<uint8_t> TwoBandPixels(int w, int h, Rgb top, Rgb bottom, int channels) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    const Rgb c = y < h / 2 ? top : bottom;
    for (int x = 0; x < w; ++x) {
      px.insert(px.end(), {c.r, c.g, c.b});
      if (channels == 4) px.push_back(255);
    }
  }
  return px;
}

inline std::string PngBytes(int w, int h, Rgb top, Rgb bottom) {
  const std::vector<uint8_t> px = TwoBandPixels(w, h, top, bottom, 4);
  return engine::EncodePng(px.data(), w, h);
}

inline std::string JpegBytes(int w, int h, Rgb top, Rgb bottom) {
  std::vector<uint8_t> px = TwoBandPixels(w, h, top, bottom, 3);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = px.data() + static_cast<size_t>(c.next_scanline) * w * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<const char*>(buf), size);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

}  // namespace didovi::test
