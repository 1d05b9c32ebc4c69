// gallery.h - the gallery-saving package.
//
// Copies an existing file into a named album. On a phone that is the photo
// gallery; on the desktop the album is a folder of that name in the user's
// pictures folder: XDG_PICTURES_DIR from the user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else
// ~/Pictures. The copy is named by a pattern whose "{0}" becomes the
// smallest number from 1 up that names no existing file ("RaziroVED{0}.gif"),
// and is written under a temporary name and renamed.
#pragma once
#include <string>

namespace didovi {

class Gallery {
 public:
  // The path written, or "" (with the reason in `error` and a log line) when
  // the source cannot be read or the copy fails.
  static std::string CopyToAlbum(const std::string& source, const std::string& album, const std::string& pattern,
                                 std::string* error = nullptr);
  // The user's pictures folder, as above ("" without a home folder).
  static std::string PicturesFolder();
};

}  // namespace didovi
