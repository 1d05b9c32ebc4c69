// image_io.cpp - PNG and WAV reading and writing for the asset generators.
#include "image_io.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace didovi::tools {

// Converts float pictures and samples to PNG and WAV files, and reads such files back. The PNG
// writers bring their pictures to one RGBA byte layout and share a single row writer; reading goes
// through libpng's simplified interface. Downsampling works on the float pictures, so its averages
// carry no byte rounding. The WAV writer builds the whole file in memory before opening it, and
// the reader loads the whole file before walking its chunks. Failures come back as false.
uint8_t to_byte(float a) {
  float v = std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f;
  // The cast truncates, so the 0.5 added above rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and
  // 1.0 gives 255.5, cut to 255.
  return uint8_t(std::min(255, int(v)));
}

// ---------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------

static bool write_png_rows(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any call below jumps back here with setjmp returning nonzero, so this branch
  // cleans up for all of them. Keep objects with destructors out of the code after it, since the
  // jump would skip their destructors.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "PNG error writing %s\n", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(w) * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show up only here.
  return std::fclose(f) == 0;
}

bool write_alpha_png(const std::string& path, const AlphaImage& img) {
  // Filling with 255 makes each pixel white; the loop then replaces just the alpha byte.
  std::vector<uint8_t> rgba(size_t(img.width) * size_t(img.height) * 4, 255);
  for (size_t i = 0; i < img.a.size(); ++i) rgba[i * 4 + 3] = to_byte(img.a[i]);
  return write_png_rows(path, img.width, img.height, rgba);
}

bool write_color_png(const std::string& path, const ColorImage& img) {
  std::vector<uint8_t> rgba(size_t(img.a.width) * size_t(img.a.height) * 4, 255);
  for (size_t i = 0; i < img.a.a.size(); ++i) {
    rgba[i * 4 + 0] = to_byte(img.r.a[i]);
    rgba[i * 4 + 1] = to_byte(img.g.a[i]);
    rgba[i * 4 + 2] = to_byte(img.b.a[i]);
    rgba[i * 4 + 3] = to_byte(img.a.a[i]);
  }
  return write_png_rows(path, img.a.width, img.a.height, rgba);
}

bool write_rgba_png(const std::string& path, const RgbaImage& img) {
  // px must hold width * height * 4 bytes, as the row writer computes its row pointers from the
  // dimensions alone.
  return write_png_rows(path, img.width, img.height, img.px);
}

bool read_rgba_png(const std::string& path, RgbaImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set between the two read steps: the first fills in the file's own format, and
  // this asks for four bytes per pixel whatever the file holds. PNG_IMAGE_SIZE below depends on
  // it.
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.px.assign(PNG_IMAGE_SIZE(image), 0);
  // A row stride of 0 means tightly packed rows, top row first. On failure `out` already has its
  // new size.
  if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

AlphaImage downsample_half(const AlphaImage& img) {
  // Integer halving drops an odd last column or row: a width of 5 gives 2, read from columns 0 to
  // 3.
  AlphaImage out(img.width / 2, img.height / 2);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float s = img.at(2 * x, 2 * y) + img.at(2 * x + 1, 2 * y) + img.at(2 * x, 2 * y + 1) +
                img.at(2 * x + 1, 2 * y + 1);
      out.at(x, y) = s * 0.25f;
    }
  }
  return out;
}

ColorImage downsample_half(const ColorImage& img) {
  ColorImage out(img.a.width / 2, img.a.height / 2);
  out.a = downsample_half(img.a);
  const AlphaImage* in[3] = {&img.r, &img.g, &img.b};
  AlphaImage* to[3] = {&out.r, &out.g, &out.b};
  for (int y = 0; y < out.a.height; ++y) {
    for (int x = 0; x < out.a.width; ++x) {
      const int px[4][2] = {{2 * x, 2 * y}, {2 * x + 1, 2 * y}, {2 * x, 2 * y + 1}, {2 * x + 1, 2 * y + 1}};
      float w = 0;
      for (const auto& p : px) w += img.a.at(p[0], p[1]);
      for (int c = 0; c < 3; ++c) {
        float s = 0, plain = 0;
        for (const auto& p : px) {
          s += img.a.at(p[0], p[1]) * in[c]->at(p[0], p[1]);
          plain += in[c]->at(p[0], p[1]);
        }
        // One opaque red pixel (red 1) among three clear black ones gives s / w = 1 / 1, so red
        // stays 1 while the alpha drops to 0.25. With no coverage at all the plain mean avoids
        // dividing by zero.
        to[c]->at(x, y) = w > 0 ? s / w : plain * 0.25f;
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// WAV
// ---------------------------------------------------------------------------

static void put_u32(std::vector<uint8_t>& b, uint32_t v) {
  // Low byte first, as RIFF demands, whatever the byte order of the host.
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
static void put_u16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
static void put_tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

bool write_wav_mono16(const std::string& path, int sample_rate, const std::vector<float>& samples) {
  std::vector<uint8_t> b;
  uint32_t data_bytes = uint32_t(samples.size() * 2);
  b.reserve(44 + data_bytes);
  put_tag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36. Three
  // samples make 6 data bytes, a size of 42 and a file of 50 bytes.
  put_u32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put_u32(b, 16);
  put_u16(b, 1);  // PCM
  put_u16(b, 1);  // mono
  put_u32(b, uint32_t(sample_rate));
  // Bytes per second, then bytes per sample frame: one channel of two bytes.
  put_u32(b, uint32_t(sample_rate) * 2);
  put_u16(b, 2);
  put_u16(b, 16);
  put_tag(b, "data");
  put_u32(b, data_bytes);
  for (float s : samples) {
    float c = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
    put_u16(b, uint16_t(int16_t(std::lround(c * 32767.0f))));
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose stands first so that the file is closed even after a short write.
  return (std::fclose(f) == 0) && ok;
}

bool read_wav(const std::string& path, WavInfo& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> b;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  // These readers do no bounds check; the size tests before each use keep the offsets inside b.
  auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
  auto u16 = [&](size_t o) { return uint16_t(b[o] | b[o + 1] << 8); };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  size_t o = 12;
  bool have_fmt = false;
  while (o + 8 <= b.size()) {
    uint32_t len = u32(o + 4);
    // A chunk that claims more bytes than the file has left ends the read.
    if (o + 8 + len > b.size()) return false;
    if (std::memcmp(b.data() + o, "fmt ", 4) == 0 && len >= 16) {
      if (u16(o + 8) != 1) return false;
      out.channels = u16(o + 10);
      out.sample_rate = int(u32(o + 12));
      out.bits = u16(o + 22);
      have_fmt = true;
    } else if (std::memcmp(b.data() + o, "data", 4) == 0) {
      // The sample format must be known before the data, so a data chunk ahead of "fmt " is
      // refused.
      if (!have_fmt || out.bits != 16) return false;
      out.samples.resize(len / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(u16(o + 8 + i * 2));
      return true;
    }
    // Chunks are padded to an even length that len does not count: a chunk of 5 bytes moves o by 8
    // + 5 + 1 = 14.
    o += 8 + len + (len & 1);
  }
  return false;
}

bool make_dirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the result comes from
  // looking at the path afterwards. Passing ec keeps file system errors from throwing.
  return std::filesystem::is_directory(path, ec);
}

}  // namespace didovi::tools
