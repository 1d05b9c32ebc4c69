// gif_encoder.h - animated GIF89a from RGBA pictures.
//
// The file loops by the NETSCAPE2.0 extension (loop 0 = forever) and shows
// every frame for the same delay. Each frame has its own palette of at most
// 256 colours chosen by libimagequant for that frame alone, with dithering.
// Frames after the first carry only what changed: a pixel whose colour
// stays within `tolerance` (per channel) of what the viewer already shows
// there is left transparent, so the previous frame shows through, and the
// frame is cropped to the rectangle of the pixels that changed. What a pixel
// "already shows" is the source colour last encoded at that pixel, so small
// changes never pile up into drift.
//
// Which pixels change depends on the source pictures alone, so the frames
// are quantised in parallel, a few at a time, and written in order.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace didovi {

struct GifEncodeSettings {
  int loop = 0;          // NETSCAPE2.0 loop count; 0 = forever
  int delay_cs = 14;     // per frame, hundredths of a second
  int quality = 85;      // 1..100, the target quality of the colour reduction
  int speed = 6;         // libimagequant's speed, 1 (best) .. 10 (fastest)
  float dithering = 1.0f;
  // Per channel, 0..255. 0: only pixels that are exactly as before show
  // through; on game pictures that keeps the quality of whole frames at a
  // fraction of their size, where a tolerance saves little and costs detail.
  int tolerance = 0;
  int threads = 0;       // quantising threads; 0 = up to 4 by the machine
};

// The quality 1..100 of the export onto libimagequant's target range 0..100.
int GifQualityTarget(int quality);

// Frame `i` (0-based) fills `rgba` with width x height x 4 bytes, row 0 at
// the top; false when it cannot (the export fails).
using GifFrameReader = std::function<bool(int i, uint8_t* rgba)>;

// Encodes `count` frames into `out`. `progress` (may be empty) hears 0..1 as
// frames are written, from the calling thread. False with a reason in
// `error` when there is nothing to encode or a step fails.
bool EncodeGif(int count, int width, int height, const GifFrameReader& frame, const GifEncodeSettings& settings,
               const std::function<void(float)>& progress, std::string* out, std::string* error);

}  // namespace didovi
