// png_file.cpp - PNG encoding into memory, and an atomic write of it.
#include "engine/png_file.h"

#include <png.h>
#include <sys/stat.h>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

// Reads w * h * 4 bytes from rgba without knowing its length, so the caller must check the size
// first, as WritePngFile does.
std::string EncodePng(const uint8_t* rgba, int w, int h, std::string* why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // The first call measures, the second encodes.
  png_alloc_size_t size = 0;
  // Row stride 0 tells libpng that the rows are tightly packed.
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr) != 0;
  std::string bytes;
  if (ok) {
    bytes.resize(size);
    ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba, 0, nullptr) != 0;
    // Trims to the size the second call reported; a failure leaves the string empty, which
    // WritePngFile takes as the error sign.
    bytes.resize(ok ? size : 0);
  }
  if (!ok && why) *why = image.message;
  png_image_free(&image);
  return bytes;
}

bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  // The signs are tested first because a negative value would turn huge as size_t. A 2 x 3 picture
  // needs 24 bytes; extra bytes are accepted and ignored.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    log::Error("screenshot: no picture to write to " + path);
    return false;
  }
  std::string why;
  const std::string bytes = EncodePng(rgba.data(), w, h, &why);
  if (bytes.empty()) {
    log::Error("screenshot: cannot encode " + path + ": " + why);
    return false;
  }
  // The picture goes into a folder that is there; none is made for it.
  const size_t slash = path.find_last_of('/');
  // "a.png" checks ".", "/a.png" checks "/", and "out/a.png" checks "out".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    log::Error("screenshot: cannot write " + path + ": no folder " + folder);
    return false;
  }
  if (!Files::WriteAtomic(path, bytes)) {
    log::Error("screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace engine
