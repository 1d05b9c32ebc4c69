// resources.h - loading by path from the resource folder.
//
// Paths are given without extension, as the game names its resources
// ("SoundFX/alarm", "atlas_hi", "logger_settings"); the loader appends the
// extension of the kind (.png for textures, .wav for clips, .json then .txt
// then none for text). Loaded objects are cached and owned by the cache for
// the life of the program. A missing resource gives nullptr and one log line.
//
// Clips can be read ahead: LoadAudioClipsAhead starts reading a list of them
// on a worker thread (a window run does it while SDL and GL start), and the
// next LoadAudioClip waits for that worker and takes what it read into the
// cache. The clips are the same as loaded on the spot.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Texture;
class AudioClip;

class Resources {
 public:
  static void SetRoot(const std::string& folder);
  static const std::string& root();

  static Texture* LoadTexture(const std::string& path);
  static AudioClip* LoadAudioClip(const std::string& path);
  // Starts reading these clips on a worker thread; paths already cached,
  // unsafe or missing are left to LoadAudioClip. A second list while one is
  // being read waits for the first.
  static void LoadAudioClipsAhead(const std::vector<std::string>& paths);
  // The text of a settings file, or nullptr when missing.
  static const std::string* LoadText(const std::string& path);
  static void ClearCache();
};

}  // namespace engine
