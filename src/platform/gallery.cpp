// gallery.cpp - the album copy (see gallery.h).
#include "platform/gallery.h"

#include <cstdlib>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"

namespace didovi {

namespace {
// Copies a file into an album folder under the user's pictures folder. CopyToAlbum reads the
// source, asks PicturesFolder where to go, creates the album and writes under a free name;
// PicturesFolder prefers the entry in user-dirs.dirs and falls back to Pictures in HOME. A failed
// copy is logged and returns an empty string.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// The value of XDG_PICTURES_DIR in a user-dirs file: "$HOME/..." or an
// absolute path, in double quotes; anything else does not count.
std::string PicturesFromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // 17 is the length of the key with its equals sign; a line starting with # does not match.
    if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    std::string v = line.substr(start + 17);
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') continue;
    v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // 5 skips "$HOME": with HOME=/home/a, "$HOME/Bilder" becomes /home/a/Bilder.
      v = home + v.substr(5);
    }
    if (v.empty() || v.front() != '/') continue;
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
  }
  return "";
}
}  // namespace

std::string Gallery::PicturesFolder() {
  const std::string home = Env("HOME");
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = home.empty() ? "" : home + "/.config";
  std::string text;
  if (!config.empty() && engine::Files::ReadAll(config + "/user-dirs.dirs", text)) {
    const std::string dir = PicturesFromUserDirs(text, home);
    if (!dir.empty()) return dir;
  }
  return home.empty() ? "" : home + "/Pictures";
}

std::string Gallery::CopyToAlbum(const std::string& source, const std::string& album, const std::string& pattern,
                                 std::string* error) {
  auto fail = [error](const std::string& why) {
    engine::log::Error("Gallery: " + why);
    if (error) *error = why;
    return std::string();
  };
  std::string bytes;
  // Read before any folder is made, so an unreadable source leaves no empty album behind.
  if (!engine::Files::ReadAll(source, bytes)) return fail("cannot read " + source);
  const std::string pictures = PicturesFolder();
  if (pictures.empty()) return fail("there is no pictures folder (HOME is not set)");
  const std::string folder = engine::Files::Join(pictures, album);
  if (!engine::Files::MakeDirs(folder)) return fail("cannot create the album " + folder);
  const size_t slot = pattern.find("{0}");
  // For "clip{0}.gif" the numbers are tried from 1: if clip1.gif and clip2.gif exist, the copy
  // becomes clip3.gif.
  for (int n = 1; n < 100000; n++) {
    std::string name = pattern;
    if (slot != std::string::npos) name.replace(slot, 3, std::to_string(n));
    const std::string path = engine::Files::Join(folder, name);
    if (engine::Files::Exists(path)) {
      // Without {0} every pass would give the same name, so the first clash ends the search.
      if (slot == std::string::npos) return fail(path + " exists already");
      continue;
    }
    if (!engine::Files::WriteAtomic(path, bytes)) return fail("cannot write " + path);
    engine::log::Info("Gallery: saved " + path);
    return path;
  }
  return fail("the album " + folder + " has no free name left");
}

}  // namespace didovi
