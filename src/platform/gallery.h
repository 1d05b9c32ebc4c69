// gallery.h - the gallery-saving package.
//
// Copies an existing file into a named album. On a phone that is the photo
// gallery; on the desktop the album is a folder of that name in the data
// folder. The copy is named by a pattern whose "{0}" becomes the smallest
// number from 1 up that names no existing file ("RaziroVED{0}.gif").
#pragma once
#include <string>

namespace didovi {

class Gallery {
 public:
  // The path written, or "" when the source cannot be read or the copy fails.
  static std::string CopyToAlbum(const std::string& source, const std::string& album, const std::string& pattern);
};

}  // namespace didovi
