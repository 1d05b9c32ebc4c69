// image_io.h - the generators' picture and sound files.
//
// AlphaImage is a grey coverage picture (0..1 per pixel, row 0 at the top).
// Atlases are written as RGBA PNGs with the coverage in alpha, so vertex
// colours tint them; they are white except where a sprite carries colours of
// its own (ColorImage: coverage plus a colour per pixel). RgbaImage serves the
// contact sheet and readers in the tests. Sounds are mono 16-bit PCM WAVs.
// Everything written is a pure function of its input: no time stamps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace didovi::tools {

struct AlphaImage {
  int width = 0, height = 0;
  std::vector<float> a;  // width * height, row 0 at the top

  AlphaImage() = default;
  AlphaImage(int w, int h) : width(w), height(h), a(size_t(w) * size_t(h), 0.0f) {}
  float& at(int x, int y) { return a[size_t(y) * size_t(width) + size_t(x)]; }
  float at(int x, int y) const { return a[size_t(y) * size_t(width) + size_t(x)]; }
};

// Coverage `a` with a colour (r, g, b, 0..1 each) per pixel; white by default.
struct ColorImage {
  AlphaImage a, r, g, b;

  ColorImage() = default;
  ColorImage(int w, int h) : a(w, h), r(w, h), g(w, h), b(w, h) {
    std::fill(r.a.begin(), r.a.end(), 1.0f);
    std::fill(g.a.begin(), g.a.end(), 1.0f);
    std::fill(b.a.begin(), b.a.end(), 1.0f);
  }
};

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> px;  // width * height * 4, row 0 at the top
};

// Coverage to an 8-bit alpha value (rounded, clamped).
uint8_t to_byte(float a);

// White RGBA PNG with `img` as alpha. Returns false (with a message on stderr) on failure.
bool write_alpha_png(const std::string& path, const AlphaImage& img);
bool write_color_png(const std::string& path, const ColorImage& img);
bool write_rgba_png(const std::string& path, const RgbaImage& img);
bool read_rgba_png(const std::string& path, RgbaImage& out);

// Half-size picture: each pixel the mean of a 2 x 2 block.
AlphaImage downsample_half(const AlphaImage& img);
// The same for a coloured picture; the colour is the coverage-weighted mean,
// so transparent neighbours do not pale a sprite's edge.
ColorImage downsample_half(const ColorImage& img);

// Mono 16-bit PCM WAV. Samples are clamped to -1..1.
bool write_wav_mono16(const std::string& path, int sample_rate, const std::vector<float>& samples);

struct WavInfo {
  int channels = 0, sample_rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
};
bool read_wav(const std::string& path, WavInfo& out);

// Creates the folder and its parents; true when it exists afterwards.
bool make_dirs(const std::string& path);

}  // namespace didovi::tools
