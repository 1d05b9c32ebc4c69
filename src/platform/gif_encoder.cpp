// gif_encoder.cpp - differencing, colour reduction and GIF writing (see gif_encoder.h).
#include "platform/gif_encoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace didovi {

namespace {

// ============================================================================
// One frame to quantise
// ============================================================================

struct Work {
  // Input: the crop rectangle and its pixels, alpha 0 where unchanged.
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Output: palette indices and the palette.
  std::vector<uint8_t> index;
  GifColorType colors[256] = {};
  int color_count = 0;
  int transparent = -1;
  bool ok = false;
  std::string error;
};

int NearestOpaque(const liq_palette* pal, int skip, const uint8_t* px) {
  int best = -1;
  long best_d = 0;
  for (int i = 0; i < static_cast<int>(pal->count); ++i) {
    if (i == skip) continue;
    const liq_color& c = pal->entries[i];
    const long dr = c.r - px[0], dg = c.g - px[1], db = c.b - px[2];
    const long d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best < 0 ? 0 : best;
}

void Quantise(Work& w, const GifEncodeSettings& s) {
  const size_t n = static_cast<size_t>(w.w) * w.h;
  w.index.assign(n, 0);
  bool any_opaque = false;
  for (size_t i = 0; i < n && !any_opaque; ++i) any_opaque = w.rgba[i * 4 + 3] != 0;
  if (!any_opaque) {  // nothing changed: one transparent colour
    w.color_count = 2;
    w.transparent = 0;
    w.ok = true;
    return;
  }
  liq_attr* attr = liq_attr_create();
  if (attr == nullptr) {
    w.error = "the colour reduction could not start";
    return;
  }
  liq_set_max_colors(attr, 256);
  liq_set_speed(attr, std::clamp(s.speed, 1, 10));
  liq_set_quality(attr, 0, GifQualityTarget(s.quality));
  liq_image* img = liq_image_create_rgba(attr, w.rgba.data(), w.w, w.h, 0);
  liq_result* res = nullptr;
  if (img == nullptr || liq_image_quantize(img, attr, &res) != LIQ_OK || res == nullptr) {
    w.error = "the colour reduction failed";
    if (img) liq_image_destroy(img);
    liq_attr_destroy(attr);
    return;
  }
  liq_set_dithering_level(res, std::clamp(s.dithering, 0.0f, 1.0f));
  const liq_error written = liq_write_remapped_image(res, img, w.index.data(), n);
  const liq_palette* pal = liq_get_palette(res);
  if (written != LIQ_OK || pal == nullptr || pal->count == 0) {
    w.error = "the colour reduction gave no palette";
  } else {
    w.color_count = static_cast<int>(pal->count);
    for (int i = 0; i < w.color_count; ++i) {
      w.colors[i] = {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b};
      if (pal->entries[i].a < 128 && w.transparent < 0) w.transparent = i;
    }
    // Unchanged pixels must show through and changed ones never may.
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* px = &w.rgba[i * 4];
      if (px[3] == 0) {
        if (w.transparent >= 0) w.index[i] = static_cast<uint8_t>(w.transparent);
      } else if (w.index[i] == w.transparent) {
        w.index[i] = static_cast<uint8_t>(NearestOpaque(pal, w.transparent, px));
      }
    }
    w.ok = true;
  }
  liq_result_destroy(res);
  liq_image_destroy(img);
  liq_attr_destroy(attr);
}

// ============================================================================
// Differencing
// ============================================================================

// Fills `w` from the frame `cur` against `ref` (the colours the viewer
// shows), and brings `ref` up to date. The first frame is whole.
void Difference(const uint8_t* cur, uint8_t* ref, int width, int height, bool first, int tolerance, Work& w) {
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  if (first) {
    x0 = y0 = 0;
    x1 = width - 1;
    y1 = height - 1;
  } else {
    for (int y = 0; y < height; ++y) {
      const uint8_t* c = cur + static_cast<size_t>(y) * width * 4;
      const uint8_t* r = ref + static_cast<size_t>(y) * width * 4;
      for (int x = 0; x < width; ++x, c += 4, r += 4) {
        if (std::abs(c[0] - r[0]) > tolerance || std::abs(c[1] - r[1]) > tolerance ||
            std::abs(c[2] - r[2]) > tolerance) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    }
  }
  if (x1 < 0) {  // nothing changed: a single transparent pixel
    w.x = w.y = 0;
    w.w = w.h = 1;
    w.rgba.assign(4, 0);
    return;
  }
  w.x = x0;
  w.y = y0;
  w.w = x1 - x0 + 1;
  w.h = y1 - y0 + 1;
  w.rgba.resize(static_cast<size_t>(w.w) * w.h * 4);
  for (int y = 0; y < w.h; ++y) {
    const size_t off = (static_cast<size_t>(y0 + y) * width + x0) * 4;
    const uint8_t* c = cur + off;
    uint8_t* r = ref + off;
    uint8_t* o = w.rgba.data() + static_cast<size_t>(y) * w.w * 4;
    for (int x = 0; x < w.w; ++x, c += 4, r += 4, o += 4) {
      const bool changed = first || std::abs(c[0] - r[0]) > tolerance || std::abs(c[1] - r[1]) > tolerance ||
                           std::abs(c[2] - r[2]) > tolerance;
      if (changed) {
        o[0] = r[0] = c[0];
        o[1] = r[1] = c[1];
        o[2] = r[2] = c[2];
        o[3] = 255;
      } else {
        o[0] = o[1] = o[2] = o[3] = 0;
      }
    }
  }
}

// ============================================================================
// Writing
// ============================================================================

int WriteToString(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  return n;
}

bool PutLoop(GifFileType* gif, int loop) {
  const unsigned char params[3] = {1, static_cast<unsigned char>(loop & 0xff),
                                   static_cast<unsigned char>((loop >> 8) & 0xff)};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, params) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const Work& w, int delay_cs) {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = w.transparent >= 0 ? w.transparent : NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  const size_t len = EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) != GIF_OK) return false;
  int size = 2;
  while (size < w.color_count) size *= 2;
  GifColorType colors[256] = {};
  std::copy(w.colors, w.colors + w.color_count, colors);
  ColorMapObject* map = GifMakeMapObject(size, colors);
  if (map == nullptr) return false;
  const bool ok = EGifPutImageDesc(gif, w.x, w.y, w.w, w.h, false, map) == GIF_OK &&
                  EGifPutLine(gif, const_cast<GifPixelType*>(w.index.data()), w.w * w.h) == GIF_OK;
  GifFreeMapObject(map);
  return ok;
}

}  // namespace

int GifQualityTarget(int quality) { return std::clamp((std::clamp(quality, 1, 100) - 1) * 100 / 99, 0, 100); }

bool EncodeGif(int count, int width, int height, const GifFrameReader& frame, const GifEncodeSettings& s,
               const std::function<void(float)>& progress, std::string* out, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (count <= 0) return fail("the clip has no frames");
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return fail("the frames have no usable size");
  out->clear();
  int err = 0;
  GifFileType* gif = EGifOpen(out, WriteToString, &err);
  if (gif == nullptr) return fail(std::string("GIF writer: ") + GifErrorString(err));
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_OK && PutLoop(gif, s.loop);
  std::string why = ok ? "" : "cannot write the GIF header";

  const int threads = s.threads > 0 ? s.threads
                                    : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  std::vector<uint8_t> cur(bytes), ref(bytes);
  std::vector<Work> batch(static_cast<size_t>(threads));
  for (int k = 0; ok && k < count; k += threads) {
    const int n = std::min(threads, count - k);
    for (int i = 0; i < n && ok; ++i) {
      Work& w = batch[static_cast<size_t>(i)];
      w.ok = false;
      w.error.clear();
      w.transparent = -1;
      w.color_count = 0;
      if (!frame(k + i, cur.data())) {
        ok = false;
        why = "frame " + std::to_string(k + i + 1) + " cannot be read";
        break;
      }
      Difference(cur.data(), ref.data(), width, height, k + i == 0, std::clamp(s.tolerance, 0, 255), w);
    }
    if (!ok) break;
    std::vector<std::thread> helpers;
    for (int i = 1; i < n; ++i) helpers.emplace_back(Quantise, std::ref(batch[static_cast<size_t>(i)]), std::cref(s));
    Quantise(batch[0], s);
    for (std::thread& t : helpers) t.join();
    for (int i = 0; i < n && ok; ++i) {
      const Work& w = batch[static_cast<size_t>(i)];
      if (!w.ok) {
        ok = false;
        why = w.error.empty() ? "frame " + std::to_string(k + i + 1) + " cannot be encoded" : w.error;
      } else if (!PutFrame(gif, w, s.delay_cs)) {
        ok = false;
        why = "cannot write frame " + std::to_string(k + i + 1);
      } else if (progress) {
        progress(static_cast<float>(k + i + 1) / static_cast<float>(count));
      }
    }
  }
  if (EGifCloseFile(gif, &err) != GIF_OK && ok) {
    ok = false;
    why = std::string("GIF writer: ") + GifErrorString(err);
  }
  if (!ok) {
    out->clear();
    return fail(why);
  }
  return true;
}

}  // namespace didovi
