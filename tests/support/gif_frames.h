// Pictures for replay tests: a frame source that answers at once with
// numbered synthetic pictures, and a GIF reader that composites every frame
// the way a viewer shows it.
#pragma once
#include <gif_lib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gif_recorder.h"

namespace didovi::test {

// Picture n: a dark board with a light square that moves one step a
// picture and a stripe whose colour follows n, so frames tell apart.
inline void SyntheticPicture(int n, int w, int h, std::vector<uint8_t>& rgba) {
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      const bool cell = (x / 12 + y / 12) % 2 == 0;
      p[0] = cell ? 40 : 52;
      p[1] = cell ? 44 : 58;
      p[2] = cell ? 50 : 66;
      p[3] = 255;
      const int sx = (n * 5) % (w - 20), sy = h / 3;
      if (x >= sx && x < sx + 20 && y >= sy && y < sy + 20) {
        p[0] = 230;
        p[1] = static_cast<uint8_t>(120 + x - sx);
        p[2] = 90;
      }
      if (y < 8) {
        p[0] = static_cast<uint8_t>((n * 37) & 255);
        p[1] = static_cast<uint8_t>((n * 11) & 255);
        p[2] = static_cast<uint8_t>(255 - ((n * 23) & 255));
      }
    }
}

// Answers every request at once with SyntheticPicture(k), k counting requests.
class SyntheticSource : public GifFrameSource {
 public:
  void Request(const void*, int w, int h, std::function<void(const engine::Picture&)> ready) override {
    SyntheticPicture(requests, w, h, buf_);
    ++requests;
    engine::Picture p;
    p.top = buf_.data();
    p.width = w;
    p.height = h;
    p.stride = static_cast<ptrdiff_t>(w) * 4;
    if (hold) {
      held.push_back(std::move(ready));
      held_pictures.push_back(buf_);
      return;
    }
    ready(p);
  }
  void Forget(const void*) override {}
  // Delivers the held answers now (a read-back that arrives late).
  void Release(int w, int h) {
    for (size_t i = 0; i < held.size(); ++i) {
      engine::Picture p;
      p.top = held_pictures[i].data();
      p.width = w;
      p.height = h;
      p.stride = static_cast<ptrdiff_t>(w) * 4;
      held[i](p);
    }
    held.clear();
    held_pictures.clear();
  }
  int requests = 0;
  bool hold = false;
  std::vector<std::function<void(const engine::Picture&)>> held;
  std::vector<std::vector<uint8_t>> held_pictures;

 private:
  std::vector<uint8_t> buf_;
};

// The number a clip frame was made from: the stripe's red channel.
inline int StripeRed(const GifFrame& f) {
  std::vector<uint8_t> rgba(static_cast<size_t>(f.width) * f.height * 4);
  if (!f.Unpack(rgba.data())) return -1;
  return rgba[0];
}

struct DecodedGif {
  int width = 0, height = 0;
  int loop = -1;               // NETSCAPE2.0 loop count, -1 when absent
  std::vector<int> delays;     // per frame, hundredths of a second
  std::vector<std::vector<uint8_t>> frames;  // RGB, composited as shown
  // Each frame as stored: its rectangle, transparent index (-1: none) and
  // palette indices, row by row.
  struct Stored {
    int left = 0, top = 0, width = 0, height = 0;
    int transparent = -1;
    std::vector<uint8_t> index;
  };
  std::vector<Stored> stored;
  std::string error;
};

inline DecodedGif ReadGif(const std::string& path) {
  DecodedGif out;
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (gif == nullptr) {
    out.error = GifErrorString(err);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &err);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<uint8_t> canvas(static_cast<size_t>(out.width) * out.height * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    for (int e = 0; e + 1 < im.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = im.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& d = im.ExtensionBlocks[e + 1];
        if (d.ByteCount >= 3 && d.Bytes[0] == 1) out.loop = d.Bytes[1] | (d.Bytes[2] << 8);
      }
    }
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    out.delays.push_back(gcb.DelayTime);
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = im.ImageDesc;
    const size_t stored_pixels = static_cast<size_t>(d.Width) * d.Height;
    out.stored.push_back({d.Left, d.Top, d.Width, d.Height, gcb.TransparentColor,
                          std::vector<uint8_t>(im.RasterBits, im.RasterBits + stored_pixels)});
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int idx = im.RasterBits[y * d.Width + x];
        if (idx == gcb.TransparentColor || map == nullptr || idx >= map->ColorCount) continue;
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx >= out.width || cy >= out.height) continue;
        uint8_t* p = &canvas[(static_cast<size_t>(cy) * out.width + cx) * 3];
        p[0] = map->Colors[idx].Red;
        p[1] = map->Colors[idx].Green;
        p[2] = map->Colors[idx].Blue;
      }
    out.frames.push_back(canvas);
  }
  DGifCloseFile(gif, &err);
  return out;
}

// PSNR in dB of an RGB frame against an RGBA source.
inline double Psnr(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& rgba) {
  double se = 0;
  const size_t n = rgb.size() / 3;
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      const double d = static_cast<double>(rgb[i * 3 + c]) - rgba[i * 4 + c];
      se += d * d;
    }
  const double mse = se / (static_cast<double>(n) * 3);
  return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace didovi::test
