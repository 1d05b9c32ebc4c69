// save_writer.h - writes save files off the main thread.
//
// A save has two halves: turning the game into the file's bytes, which the
// main thread does (the bytes are the game at that moment), and putting the
// bytes on disk (temp file, fsync, rename, folder fsync), which is slow and is
// done on the writer's thread (engine::FileWriter: in order, a newer save of a
// file replacing one for the same file that has not started yet; quitting
// waits for the last).
//
// Until Start() the writer has no thread and every write is done at once in
// the caller, so tools and tests that save and then read see the file
// straight away. The program starts the writer before the scene is built.
//
// A write that fails keeps the previous file and is counted; the game asks
// failed() to tell the player that progress is not being saved, and the
// program's exit status reports it.
#pragma once
#include "engine/file_writer.h"

namespace platform {

class SaveWriter : public engine::FileWriter {
 public:
  // The process's one writer.
  static SaveWriter& Shared();
  ~SaveWriter() override { Stop(); }

 protected:
  void Failed(const std::string& path, const std::string& cause) override;
};

}  // namespace platform
