// gif_encoder.cpp - one palette for the clip, differencing and GIF writing (see gif_encoder.h).
#include "platform/gif_encoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace didovi {

namespace {

// ============================================================================
// Differencing
// ============================================================================

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

bool SameColour(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The smallest rectangle holding every pixel of `cur` whose colour differs
// from `prev` (alpha is not looked at); the whole picture when `prev` is
// null. Empty (w = 0) when nothing changed.
Rect ChangedRect(const uint8_t* cur, const uint8_t* prev, int width, int height) {
  if (prev == nullptr) return {0, 0, width, height};
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    const uint8_t* c = cur + row * y;
    const uint8_t* p = prev + row * y;
    if (std::memcmp(c, p, row) == 0) continue;
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
      if (!SameColour(c + x * 4, p + x * 4)) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// ============================================================================
// The clip's palette
// ============================================================================

// The opaque palette colour nearest to (r, g, b) by squared RGB distance.
int Nearest(const GifColorType* colors, int n, int transparent, int r, int g, int b) {
  int best = -1;
  int best_d = 0;
  for (int i = 0; i < n; ++i) {
    if (i == transparent) continue;
    const int dr = colors[i].Red - r, dg = colors[i].Green - g, db = colors[i].Blue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

// The colours of what changes in the clip: the first frame whole, then the
// pixels of each frame whose colour differs from the frame before, each
// counted once (a still background counts as much as it is drawn, not as
// long as it is shown). The counts gather in a table of our own (game
// pictures hold some thousands of colours) and go to libimagequant, which
// chooses the palette: as many colours as the quality asks for, 256 at most,
// one of them the transparent colour when the clip has more than a frame; a
// clip of fewer colours than that keeps them all, exactly. A few rounds of
// nearest-colour averaging then fit the palette to the counted colours in
// plain RGB, the error a viewer's pixels (and the PSNR) are measured in,
// where libimagequant weighs its own perceptual one; a clip of more colours
// than are kept for that keeps the quantiser's palette.
class PaletteBuilder {
 public:
  explicit PaletteBuilder(const GifEncodeSettings& s) : keys_(kSlots, kEmpty), counts_(kSlots, 0) {
    attr_ = liq_attr_create();
    if (attr_ == nullptr) return;
    liq_set_max_colors(attr_, 256);
    liq_set_speed(attr_, std::clamp(s.speed, 1, 10));
    liq_set_quality(attr_, 0, GifQualityTarget(s.quality));
    hist_ = liq_histogram_create(attr_);
  }
  ~PaletteBuilder() {
    if (hist_) liq_histogram_destroy(hist_);
    if (attr_) liq_attr_destroy(attr_);
  }
  bool ok() const { return hist_ != nullptr; }

  // Counts the pixels of `r` in `cur` whose colour differs from `prev` (all
  // of them when `prev` is null).
  bool Add(const uint8_t* cur, const uint8_t* prev, int width, const Rect& r) {
    for (int y = 0; y < r.h; ++y) {
      const size_t at = static_cast<size_t>(r.y + y) * width + r.x;
      for (int x = 0; x < r.w; ++x) {
        const uint8_t* c = cur + (at + x) * 4;
        if (prev != nullptr && SameColour(c, prev + (at + x) * 4)) continue;
        if (!Count(Key(c))) return false;
      }
    }
    return true;
  }

  // The palette of a clip of `count` frames: opaque colours, then the
  // transparent one (`transparent`, -1 when the clip has a single frame and
  // the palette is full).
  bool Build(int count, GifColorType colors[256], int* n_colors, int* transparent) {
    if (!Flush()) return false;
    int n = 0;
    if (kept_all_ && !kept_.empty() && kept_.size() <= (count > 1 ? 255u : 256u)) {
      for (const liq_histogram_entry& e : kept_) colors[n++] = {e.color.r, e.color.g, e.color.b};  // exact
    } else {
      if (count > 1 && liq_histogram_add_fixed_color(hist_, liq_color{0, 0, 0, 0}, 0) != LIQ_OK) return false;
      liq_result* res = nullptr;
      if (liq_histogram_quantize(hist_, attr_, &res) != LIQ_OK || res == nullptr) return false;
      const liq_palette* pal = liq_get_palette(res);
      for (unsigned i = 0; pal != nullptr && i < pal->count; ++i) {
        const liq_color& c = pal->entries[i];
        if (c.a >= 128) colors[n++] = {c.r, c.g, c.b};
      }
      liq_result_destroy(res);
      if (n == 0) return false;  // no opaque colour: nothing to draw with
    }
    *transparent = n < 256 ? n++ : -1;  // last
    if (*transparent >= 0) colors[*transparent] = {0, 0, 0};
    if (kept_all_)
      for (int round = 0; round < kRefineRounds; ++round) Refine(colors, n, *transparent);
    *n_colors = n;
    return true;
  }

 private:
  static constexpr int kBits = 17;
  static constexpr uint32_t kSlots = 1u << kBits;
  static constexpr uint32_t kFull = kSlots / 2;
  static constexpr uint32_t kEmpty = 0xffffffffu;  // no 24-bit colour

  static uint32_t Key(const uint8_t* px) { return px[0] | (px[1] << 8) | (px[2] << 16); }

  uint32_t Find(uint32_t key) const {
    uint32_t slot = (key * 2654435761u) >> (32 - kBits);
    while (keys_[slot] != key && keys_[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }

  bool Count(uint32_t key) {
    uint32_t slot = Find(key);
    if (keys_[slot] == kEmpty) {
      if (used_ == kFull) {  // the quantiser takes what is counted so far
        if (!Flush()) return false;
        slot = Find(key);
      }
      keys_[slot] = key;
      ++used_;
    }
    ++counts_[slot];
    return true;
  }

  // Hands the counted colours to the quantiser and empties the table.
  bool Flush() {
    std::vector<liq_histogram_entry> entries;
    entries.reserve(used_);
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (keys_[i] == kEmpty) continue;
      const uint32_t k = keys_[i];
      entries.push_back({liq_color{static_cast<unsigned char>(k & 0xff), static_cast<unsigned char>((k >> 8) & 0xff),
                                   static_cast<unsigned char>(k >> 16), 255},
                         counts_[i]});
      keys_[i] = kEmpty;
      counts_[i] = 0;
    }
    used_ = 0;
    if (kept_.size() + entries.size() <= kKeepMax) {
      kept_.insert(kept_.end(), entries.begin(), entries.end());
    } else {
      kept_all_ = false;
    }
    return entries.empty() ||
           liq_histogram_add_colors(hist_, attr_, entries.data(), static_cast<int>(entries.size()), 0) == LIQ_OK;
  }

  // Moves every opaque palette colour to the mean of the counted colours
  // nearest to it, weighed by their counts.
  void Refine(GifColorType* colors, int n, int transparent) const {
    std::vector<uint64_t> sum(static_cast<size_t>(n) * 4, 0);
    for (const liq_histogram_entry& e : kept_) {
      const int best = Nearest(colors, n, transparent, e.color.r, e.color.g, e.color.b);
      uint64_t* s = &sum[static_cast<size_t>(best) * 4];
      s[0] += uint64_t{e.color.r} * e.count;
      s[1] += uint64_t{e.color.g} * e.count;
      s[2] += uint64_t{e.color.b} * e.count;
      s[3] += e.count;
    }
    for (int i = 0; i < n; ++i) {
      const uint64_t* s = &sum[static_cast<size_t>(i) * 4];
      if (i == transparent || s[3] == 0) continue;
      auto mean = [s](int c) { return static_cast<GifByteType>((s[c] + s[3] / 2) / s[3]); };
      colors[i] = {mean(0), mean(1), mean(2)};
    }
  }
  static constexpr int kRefineRounds = 3;
  static constexpr size_t kKeepMax = 1u << 18;  // colours kept for the refinement (2 MB)
  liq_attr* attr_ = nullptr;
  liq_histogram* hist_ = nullptr;
  std::vector<uint32_t> keys_;
  std::vector<uint32_t> counts_;
  uint32_t used_ = 0;
  std::vector<liq_histogram_entry> kept_;  // the colours counted, for the refinement
  bool kept_all_ = true;  // kept_ holds every colour counted
};

// ============================================================================
// Mapping colours onto the palette
// ============================================================================

// The nearest opaque palette colour (least squared RGB distance) of every
// colour asked for, remembered in a small direct-mapped cache: game pictures
// repeat a few thousand colours.
class NearestColour {
 public:
  NearestColour(const GifColorType* colors, int count, int transparent)
      : colors_(colors), count_(count), transparent_(transparent), keys_(kSlots, kEmpty), values_(kSlots, 0) {}

  // The squared RGB error of palette colour `i` for `px`.
  int Error(int i, const uint8_t* px) const {
    const int dr = colors_[i].Red - px[0], dg = colors_[i].Green - px[1], db = colors_[i].Blue - px[2];
    return dr * dr + dg * dg + db * db;
  }

  uint8_t operator()(const uint8_t* px) {
    const uint32_t key = px[0] | (px[1] << 8) | (px[2] << 16);
    const uint32_t slot = (key * 2654435761u) >> (32 - kBits);
    if (keys_[slot] == key) return values_[slot];
    const int best = Nearest(colors_, count_, transparent_, px[0], px[1], px[2]);
    keys_[slot] = key;
    values_[slot] = static_cast<uint8_t>(best);
    return values_[slot];
  }

 private:
  static constexpr int kBits = 16;
  static constexpr uint32_t kSlots = 1u << kBits;
  static constexpr uint32_t kEmpty = 0xffffffffu;  // no 24-bit colour
  const GifColorType* colors_;
  int count_, transparent_;
  std::vector<uint32_t> keys_;
  std::vector<uint8_t> values_;
};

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

bool PutFrame(GifFileType* gif, const Rect& r, const uint8_t* index, int transparent, int delay_cs) {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  const size_t len = EGifGCBToExtension(&gcb, ext);
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK &&
         EGifPutImageDesc(gif, r.x, r.y, r.w, r.h, false, nullptr) == GIF_OK &&
         EGifPutLine(gif, const_cast<GifPixelType*>(index), r.w * r.h) == GIF_OK;
}

// A pixel whose new colour changes keeps the palette colour the viewer shows
// when that one is at most this much (squared RGB distance, about two levels
// in each channel) worse than the nearest: on anti-aliased edges and soft
// glows that saves 5-10 % of a clip's bytes for half a dB to a dB of PSNR.
constexpr int kKeepSlack = 12;

// The pixels of frame `cur` within `r` (its source-changed rectangle) as the
// viewer must be told them, into `out`; `shown` (the palette index the
// viewer shows at each pixel) is brought up to date. Returns the rectangle
// of the pixels whose index changed (empty when none did). Within it a
// pixel whose index stays may be sent transparent or as its own index: it
// continues the run of the pixel before it, which LZW codes cheapest.
Rect MapFrame(const uint8_t* cur, const uint8_t* prev, int width, const Rect& r, NearestColour& nearest,
              int transparent, uint8_t* shown, std::vector<uint8_t>& changed, std::vector<uint8_t>& out) {
  changed.assign(static_cast<size_t>(r.w) * r.h, 0);
  int x0 = r.w, y0 = r.h, x1 = -1, y1 = -1;
  for (int y = 0; y < r.h; ++y) {
    const size_t at = static_cast<size_t>(r.y + y) * width + r.x;
    const uint8_t* c = cur + at * 4;
    uint8_t* s = shown + at;
    uint8_t* ch = changed.data() + static_cast<size_t>(y) * r.w;
    for (int x = 0; x < r.w; ++x, c += 4) {
      if (prev != nullptr && SameColour(c, prev + (at + x) * 4)) continue;
      const uint8_t i = nearest(c);
      // The viewer shows it already, or as good as: drawing a colour that
      // is barely nearer costs bytes and no visible detail.
      if (prev != nullptr && (i == s[x] || nearest.Error(s[x], c) <= nearest.Error(i, c) + kKeepSlack)) continue;
      s[x] = i;
      ch[x] = 1;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  const Rect crop = prev == nullptr ? r : Rect{r.x + x0, r.y + y0, x1 - x0 + 1, y1 - y0 + 1};
  out.resize(static_cast<size_t>(crop.w) * crop.h);
  int last = transparent;
  for (int y = 0; y < crop.h; ++y) {
    const uint8_t* s = shown + static_cast<size_t>(crop.y + y) * width + crop.x;
    const uint8_t* ch = changed.data() + static_cast<size_t>(crop.y - r.y + y) * r.w + (crop.x - r.x);
    uint8_t* o = out.data() + static_cast<size_t>(y) * crop.w;
    for (int x = 0; x < crop.w; ++x) {
      const int v = ch[x] || transparent < 0 || last == s[x] ? s[x] : transparent;
      o[x] = static_cast<uint8_t>(v);
      last = v;
    }
  }
  return crop;
}

}  // namespace

int GifQualityTarget(int quality) {
  return static_cast<int>(std::lround(10.0 * std::sqrt(static_cast<double>(std::clamp(quality, 1, 100)))));
}

bool EncodeGif(int count, int width, int height, const GifFrameReader& frame, const GifEncodeSettings& s,
               const std::function<void(float)>& progress, std::string* out, std::string* error) {
  auto fail = [error, out](const std::string& why) {
    out->clear();
    if (error) *error = why;
    return false;
  };
  if (count <= 0) return fail("the clip has no frames");
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return fail("the frames have no usable size");
  // The quantiser's parallel loops stay on this thread: the export runs
  // beside the game, which needs its cores (and spinning helpers of a busy
  // machine made a palette take ten times as long).
  omp_set_num_threads(1);
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> cur(pixels * 4), prev(pixels * 4);
  auto read = [&](int i, std::string* why) {
    if (frame(i, cur.data())) return true;
    *why = "frame " + std::to_string(i + 1) + " cannot be read";
    return false;
  };

  // First pass: the palette of everything that changes.
  GifColorType colors[256] = {};
  int color_count = 0, transparent = -1;
  {
    PaletteBuilder palette(s);
    if (!palette.ok()) return fail("the colour reduction could not start");
    std::string why;
    for (int i = 0; i < count; ++i) {
      if (!read(i, &why)) return fail(why);
      const uint8_t* before = i == 0 ? nullptr : prev.data();
      const Rect r = ChangedRect(cur.data(), before, width, height);
      if (r.w > 0 && !palette.Add(cur.data(), before, width, r)) return fail("the colour reduction failed");
      cur.swap(prev);
    }
    if (!palette.Build(count, colors, &color_count, &transparent)) return fail("the colour reduction gave no palette");
  }

  // Second pass: every frame onto the palette, written as it is done.
  out->clear();
  int err = 0;
  GifFileType* gif = EGifOpen(out, WriteToString, &err);
  if (gif == nullptr) return fail(std::string("GIF writer: ") + GifErrorString(err));
  EGifSetGifVersion(gif, true);
  int size = 2;
  while (size < color_count) size *= 2;
  ColorMapObject* map = GifMakeMapObject(size, colors);
  bool ok = map != nullptr && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK && PutLoop(gif, s.loop);
  if (map != nullptr) GifFreeMapObject(map);
  std::string why = ok ? "" : "cannot write the GIF header";
  NearestColour nearest(colors, color_count, transparent);
  std::vector<uint8_t> shown(pixels, 0), changed_mask, rows;
  for (int i = 0; ok && i < count; ++i) {
    if (!read(i, &why)) {
      ok = false;
      break;
    }
    const uint8_t* before = i == 0 ? nullptr : prev.data();
    const Rect changed = ChangedRect(cur.data(), before, width, height);
    Rect r;
    if (changed.w > 0)
      r = MapFrame(cur.data(), before, width, changed, nearest, transparent, shown.data(), changed_mask, rows);
    if (r.w == 0) {  // nothing changed: a single transparent pixel
      r = {0, 0, 1, 1};
      rows.assign(1, static_cast<uint8_t>(transparent >= 0 ? transparent : shown[0]));
    }
    if (!PutFrame(gif, r, rows.data(), transparent, s.delay_cs)) {
      ok = false;
      why = "cannot write frame " + std::to_string(i + 1);
    } else if (progress) {
      progress(static_cast<float>(i + 1) / static_cast<float>(count));
    }
    cur.swap(prev);
  }
  if (EGifCloseFile(gif, &err) != GIF_OK && ok) {
    ok = false;
    why = std::string("GIF writer: ") + GifErrorString(err);
  }
  if (!ok) return fail(why);
  return true;
}

}  // namespace didovi
