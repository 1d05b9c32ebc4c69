// save_writer.cpp - the save-writing worker (see save_writer.h).
#include "platform/save_writer.h"

#include "engine/log.h"

namespace platform {

SaveWriter& SaveWriter::Shared() {
  static SaveWriter writer;
  return writer;
}

void SaveWriter::Failed(const std::string& path, const std::string& /*cause*/) {
  engine::log::Error("Save failed, the previous save file is kept: " + path);
}

}  // namespace platform
