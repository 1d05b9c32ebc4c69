// gif_recorder.h - the replay recorder: a rolling buffer of small pictures
// of the game.
//
// While it records, the recorder asks its frame source for a picture of the
// drawn frame at `fps` pictures a second of unscaled time, scaled to the
// recording size (the width it was set up with, the height from the screen's
// aspect). Pictures come back a frame or two later (the source reads them
// back asynchronously); a worker thread packs each one (deflate, so a flat
// game picture takes some tens of kilobytes instead of a megabyte) into a
// frame of the pool, and the next Tick puts it into the rolling buffer,
// which keeps the newest `capacity` frames (fps x buffer seconds) and gives
// its oldest frame back to the pool when it is full.
//
// Stop() hands the buffered frames over as a clip, oldest first; the clip
// gives its frames back to the pool when its last holder lets go (an export
// on its own thread may hold it longer than the host). Pictures still being
// read back when the recording stops belong to no clip: every recording has
// a generation number, and a picture of an older generation is dropped.
//
// The pool only grows to the most frames ever held at once (a full buffer
// plus the kept clip), so steady recording allocates nothing.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/capture.h"

namespace didovi {

// One picture of the game, RGBA8, row 0 at the top, deflated.
struct GifFrame {
  std::vector<uint8_t> packed;
  int width = 0, height = 0;
  // Inflates into `rgba` (width x height x 4 bytes). False when the packed
  // bytes are not a whole picture of that size.
  bool Unpack(uint8_t* rgba) const;
  // Deflates `rgba`, `stride` bytes from one row to the next.
  bool Pack(const uint8_t* top, ptrdiff_t stride, int w, int h);
};

// Frames for reuse; shared by the recorder, its packer and every clip.
class GifFramePool {
 public:
  GifFrame* Take();
  void Give(GifFrame* frame);
  int created() const;
  int free_count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<GifFrame>> all_;
  std::vector<GifFrame*> free_;
};

// A finished recording: its frames, oldest first.
struct GifClipFrames {
  std::vector<GifFrame*> frames;
  std::shared_ptr<GifFramePool> pool;
  int width = 0, height = 0;
  ~GifClipFrames();
};
using GifClip = std::shared_ptr<const GifClipFrames>;

// Where pictures come from: the engine's end-of-frame capture, or a test's
// own pictures.
class GifFrameSource {
 public:
  virtual ~GifFrameSource() = default;
  virtual void Request(const void* owner, int width, int height,
                       std::function<void(const engine::Picture&)> ready) = 0;
  virtual void Forget(const void* owner) = 0;
};

class EngineFrameSource : public GifFrameSource {
 public:
  void Request(const void* owner, int width, int height, std::function<void(const engine::Picture&)> ready) override;
  void Forget(const void* owner) override;
  static EngineFrameSource& Instance();
};

class GifRecorder {
 public:
  struct Settings {
    bool auto_height = true;
    int width = 0;
    int height = 0;  // nominal; with auto_height the screen's aspect decides
    int fps = 0;
    float buffer_seconds = 0;
  };

  GifRecorder();
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Sizes the buffer for the screen; `source` nullptr = the engine's capture.
  void Setup(const Settings& settings, int screen_width, int screen_height, GifFrameSource* source = nullptr);
  void Start();
  // Ends the recording: the buffered frames become the clip (none when it
  // was not recording: an empty clip).
  GifClip Stop();
  // Ends the recording and drops its frames.
  void Discard();
  bool IsRecording() const { return recording_; }
  // Once per frame with the engine's unscaled frame time.
  void Tick(float unscaled_dt);

  const Settings& settings() const { return settings_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int capacity() const { return capacity_; }
  int buffered() const { return count_; }
  const std::shared_ptr<GifFramePool>& pool() const { return pool_; }

 private:
  static constexpr int kRawSlots = 2;
  struct Raw {
    std::vector<uint8_t> rgba;
    uint32_t generation = 0;
    int width = 0, height = 0;
    bool busy = false;   // holds a picture for the packer
  };
  struct Packed {
    GifFrame* frame;
    uint32_t generation;
  };

  void OnPicture(uint32_t generation, const engine::Picture& picture);
  void PackerLoop();
  void Drain();
  void WaitForPacker();
  void Push(GifFrame* frame);
  void ClearBuffer();

  Settings settings_;
  int width_ = 0, height_ = 0, capacity_ = 0;
  GifFrameSource* source_ = nullptr;
  std::shared_ptr<GifFramePool> pool_ = std::make_shared<GifFramePool>();
  bool recording_ = false;
  uint32_t generation_ = 0;
  float since_capture_ = 0;

  // Rolling buffer: ring_[(head_ + i) % capacity_] for i < count_, oldest first.
  std::vector<GifFrame*> ring_;
  int head_ = 0, count_ = 0;

  // Packer: raw pictures in, packed frames out.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  Raw raw_[kRawSlots];
  std::vector<int> queue_;      // raw slots waiting, in capture order
  std::vector<Packed> done_;    // packed frames for the main thread
  int packing_ = 0;             // raw slots taken by the packer right now
  bool quit_ = false;
  std::thread packer_;
};

}  // namespace didovi
