#include "platform/gallery.h"

#include "engine/files.h"
#include "engine/log.h"

namespace didovi {

std::string Gallery::CopyToAlbum(const std::string& source, const std::string& album, const std::string& pattern) {
  std::string bytes;
  if (!engine::Files::ReadAll(source, bytes)) {
    engine::log::Error("Gallery: cannot read " + source);
    return "";
  }
  const std::string folder = engine::Files::Join(engine::Files::PersistentDataPath(), album);
  if (!engine::Files::MakeDirs(folder)) {
    engine::log::Error("Gallery: cannot create the album " + folder);
    return "";
  }
  const size_t slot = pattern.find("{0}");
  for (int n = 1; n < 100000; n++) {
    std::string name = pattern;
    if (slot != std::string::npos) name.replace(slot, 3, std::to_string(n));
    const std::string path = engine::Files::Join(folder, name);
    if (engine::Files::Exists(path)) {
      if (slot == std::string::npos) return "";
      continue;
    }
    if (!engine::Files::WriteAtomic(path, bytes)) {
      engine::log::Error("Gallery: cannot write " + path);
      return "";
    }
    engine::log::Info("Gallery: saved " + path);
    return path;
  }
  return "";
}

}  // namespace didovi
