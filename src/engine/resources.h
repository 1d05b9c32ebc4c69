// resources.h - loading by path from the resource folder.
//
// Paths are given without extension, as the game names its resources
// ("SoundFX/alarm", "atlas_hi", "logger_settings"); the loader appends the
// extension of the kind (.png for textures, .wav for clips, .json then .txt
// then none for text). Loaded objects are cached and owned by the cache for
// the life of the program. A missing resource gives nullptr and one log line.
#pragma once
#include <string>

namespace engine {

class Texture;
class AudioClip;

class Resources {
 public:
  static void SetRoot(const std::string& folder);
  static const std::string& root();

  static Texture* LoadTexture(const std::string& path);
  static AudioClip* LoadAudioClip(const std::string& path);
  // The text of a settings file, or nullptr when missing.
  static const std::string* LoadText(const std::string& path);
  static void ClearCache();
};

}  // namespace engine
