// gif_encoder.h - animated GIF89a from RGBA pictures.
//
// The file loops by the NETSCAPE2.0 extension (loop 0 = forever) and shows
// every frame for the same delay. The whole clip shares one palette of at
// most 256 colours (the GIF's global colour table), one of them transparent:
// libimagequant chooses it from the colours of what changes (the first frame
// whole, then each frame's changed pixels), as many as the quality asks
// for (all of them, exactly, when they fit), and every pixel is drawn in its
// nearest palette colour, undithered.
// Frames after the first carry only what changed: the frame is cropped to
// the rectangle of the pixels whose shown colour changes, and within it a
// pixel that keeps its colour is transparent, so the frame before shows
// through (a pixel whose new colour is only a shade nearer than the one
// shown keeps the one shown). Flat game pictures compress best so: one
// palette costs its bytes once, and undithered flat areas make long runs.
//
// The encoder reads every frame twice (once for the palette, once to write
// it) and holds two pictures and their index planes at a time, about 11
// bytes a pixel (2.8 MB for 380 x 676), plus its colour tables: 1.3 MB, and
// 8 bytes for each colour of the clip up to 2 MB (a quarter of a megabyte
// for a game clip). Nothing grows with the number of frames but the GIF.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace didovi {

struct GifEncodeSettings {
  int loop = 0;       // NETSCAPE2.0 loop count; 0 = forever
  int delay_cs = 14;  // per frame, hundredths of a second
  int quality = 85;   // 1..100, the target quality of the colour reduction
  int speed = 6;      // libimagequant's speed, 1 (best) .. 10 (fastest)
};

// The quality 1..100 of the export onto libimagequant's target quality
// 10..100, as 10 x its square root: 100 is the best the palette can do, and
// 85 (92) keeps 200-256 colours for a clip of the game, which its shared
// palette pays for once; lower qualities give up colours ever faster.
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
