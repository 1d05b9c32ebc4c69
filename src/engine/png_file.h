// png_file.h - a picture encoded as PNG, and written as a PNG file (the
// --screenshot of a run).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgba` (w x h, 4 bytes a pixel, top row first) as the bytes of a PNG file;
// empty, with `why` told, when it cannot be encoded.
std::string EncodePng(const uint8_t* rgba, int w, int h, std::string* why = nullptr);

// Encodes `rgba` (w x h, 4 bytes a pixel, top row first) as PNG in memory and
// writes it with Files::WriteAtomic: a temp file beside the target, renamed
// over it. A failed write leaves whatever was at `path` as it was and removes
// only its own temp file; a missing folder is not made. False (logged) on
// failure.
bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace engine
