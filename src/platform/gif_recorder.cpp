// gif_recorder.cpp - rolling buffer, packer thread and clips (see gif_recorder.h).
#include "platform/gif_recorder.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace didovi {

// ============================================================================
// Frames and the pool
// ============================================================================

bool GifFrame::Pack(const uint8_t* top, ptrdiff_t stride, int w, int h) {
  width = w;
  height = h;
  // The cast comes first so the whole product is computed as uLong: 380 x 676 pixels make
  // 1,027,520 raw bytes.
  const uLong raw = static_cast<uLong>(w) * h * 4;
  // Deflated into a scratch buffer of the packing thread, left uninitialised
  // so that only the pages deflate writes are ever touched; the frame then
  // keeps exactly what its picture needs.
  thread_local std::unique_ptr<uint8_t[]> scratch;
  thread_local uLong scratch_size = 0;
  // With room for the worst case, deflate never runs out of output, so one Z_FINISH call can end
  // the stream. The buffer only grows.
  if (scratch_size < compressBound(raw)) {
    scratch_size = compressBound(raw);
    scratch.reset(new uint8_t[scratch_size]);
  }
  z_stream z{};
  // Level 6: about a fifth smaller than the fastest level on game pictures,
  // for a few milliseconds of this thread's time per picture.
  if (deflateInit(&z, 6) != Z_OK) return false;
  z.next_out = scratch.get();
  z.avail_out = static_cast<uInt>(scratch_size);
  int rc = Z_OK;
  // Rows go in one by one because `stride` need not equal w * 4.
  for (int y = 0; y < h && rc == Z_OK; ++y) {
    z.next_in = const_cast<Bytef*>(top + stride * y);
    z.avail_in = static_cast<uInt>(w) * 4;
    rc = deflate(&z, Z_NO_FLUSH);
  }
  if (rc == Z_OK) rc = deflate(&z, Z_FINISH);
  packed.assign(scratch.get(), scratch.get() + z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

bool GifFrame::Unpack(uint8_t* rgba) const {
  uLongf size = static_cast<uLongf>(width) * height * 4;
  const uLongf want = size;
  if (uncompress(rgba, &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return false;
  // A stream that inflates to fewer bytes still returns Z_OK with `size` lowered, so the length is
  // compared as well.
  return size == want;
}

// The pool keeps ownership through all_; the caller borrows the pointer. A reused frame still
// holds its old picture until Pack overwrites it.
GifFrame* GifFramePool::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!free_.empty()) {
    GifFrame* f = free_.back();
    free_.pop_back();
    return f;
  }
  all_.push_back(std::make_unique<GifFrame>());
  // Room for every frame in existence means that push_back in Give need not allocate.
  free_.reserve(all_.size());
  return all_.back().get();
}

// Each taken frame must come back exactly once; a second Give would let two later Takes share it.
void GifFramePool::Give(GifFrame* frame) {
  if (frame == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(frame);
}

int GifFramePool::created() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(all_.size());
}

int GifFramePool::free_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(free_.size());
}

GifClipFrames::~GifClipFrames() {
  if (pool)
    for (GifFrame* f : frames) pool->Give(f);
}

// ============================================================================
// Frame sources
// ============================================================================

void EngineFrameSource::Request(const void* owner, int width, int height,
                                std::function<void(const engine::Picture&)> ready) {
  engine::PictureRequest r;
  r.owner = owner;
  r.width = width;
  r.height = height;
  r.ready = std::move(ready);
  engine::Capture::RequestPicture(std::move(r));
}

void EngineFrameSource::Forget(const void* owner) { engine::Capture::ForgetPictures(owner); }

EngineFrameSource& EngineFrameSource::Instance() {
  static EngineFrameSource s;
  return s;
}

// ============================================================================
// Recorder
// ============================================================================

GifRecorder::GifRecorder() {
  queue_.reserve(kRawSlots);
  done_.reserve(kRawSlots);
  // Started last, since the thread uses the mutex, the queue and the pool at once.
  packer_ = std::thread([this] { PackerLoop(); });
}

GifRecorder::~GifRecorder() {
  if (source_) source_->Forget(this);
  {
    // Setting quit_ under the lock keeps the packer from missing the wake between testing its
    // condition and going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  packer_.join();
  // After the join no other thread touches done_, so it is read without the lock.
  for (const Packed& p : done_) pool_->Give(p.frame);
  ClearBuffer();
}

void GifRecorder::Setup(const Settings& s, int screen_width, int screen_height, GifFrameSource* source) {
  if (source_) source_->Forget(this);
  // Must precede the new capacity_: ClearBuffer walks the old ring modulo the old capacity.
  Discard();
  settings_ = s;
  source_ = source ? source : &EngineFrameSource::Instance();
  width_ = std::max(1, s.width);
  height_ = std::max(1, s.height);
  // A width of 380 on a 1080 x 1920 screen gives 675.6, rounded to 676.
  if (s.auto_height && screen_width > 0 && screen_height > 0)
    height_ = std::max(1, static_cast<int>(std::lround(static_cast<double>(width_) * screen_height / screen_width)));
  capacity_ = std::max(1, static_cast<int>(std::lround(s.fps * static_cast<double>(s.buffer_seconds))));
  ring_.assign(static_cast<size_t>(capacity_), nullptr);
  head_ = count_ = 0;
}

void GifRecorder::Start() {
  if (recording_) return;
  recording_ = true;
  ++generation_;
  ClearBuffer();
  since_capture_ = settings_.fps > 0 ? 1.0f / settings_.fps : 0;  // the first picture at once
}

void GifRecorder::Tick(float dt) {
  // Runs even when not recording, so frames packed after a stop still return to the pool.
  Drain();
  if (!recording_ || settings_.fps <= 0 || source_ == nullptr) return;
  const float period = 1.0f / settings_.fps;
  since_capture_ += dt;
  if (since_capture_ < period) return;
  // The remainder carries over to keep the average rate: at 10 fps with ticks of 0.03 s, the
  // fourth tick reaches 0.12 and leaves 0.02.
  since_capture_ -= period;
  if (since_capture_ >= period) since_capture_ = 0;  // after a stall: no burst of pictures
  const uint32_t gen = generation_;
  source_->Request(this, width_, height_, [this, gen](const engine::Picture& p) { OnPicture(gen, p); });
}

// Reads recording_ and generation_ without the lock, so it has to run on the thread that calls
// Tick, Start and Stop.
void GifRecorder::OnPicture(uint32_t generation, const engine::Picture& p) {
  if (generation != generation_ || !recording_ || p.top == nullptr) return;
  if (p.width != width_ || p.height != height_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // The packer needs about a thirtieth of the time between pictures, so a
  // slot is free long before the next picture comes; only a starved machine
  // waits here, and past the limit the picture is dropped.
  int slot = -1;
  // One fixed deadline for all the waits, so repeated wake-ups cannot stretch the 200 ms.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (slot < 0) {
    for (int i = 0; i < kRawSlots && slot < 0; ++i)
      if (!raw_[i].busy) slot = i;
    if (slot >= 0 || idle_.wait_until(lock, give_up) == std::cv_status::timeout) break;
  }
  if (slot < 0) return;
  Raw& r = raw_[slot];
  const size_t row = static_cast<size_t>(p.width) * 4;
  r.rgba.resize(row * p.height);
  for (int y = 0; y < p.height; ++y) std::memcpy(r.rgba.data() + row * y, p.Row(y), row);
  r.generation = generation;
  r.width = p.width;
  r.height = p.height;
  r.busy = true;
  queue_.push_back(slot);
  lock.unlock();
  wake_.notify_one();
}

void GifRecorder::PackerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    const int slot = queue_.front();
    queue_.erase(queue_.begin());
    // Counted under the same lock as the removal from the queue; otherwise WaitForPacker could see
    // an empty queue and miss the picture in hand.
    ++packing_;
    Raw& r = raw_[slot];
    const uint32_t gen = r.generation;
    const int w = r.width, h = r.height;
    // Packing runs unlocked: the slot stays busy, and OnPicture writes only to slots that are not.
    lock.unlock();
    GifFrame* f = pool_->Take();
    const bool ok = f->Pack(r.rgba.data(), static_cast<ptrdiff_t>(w) * 4, w, h);
    lock.lock();
    r.busy = false;
    --packing_;
    if (ok) {
      done_.push_back({f, gen});
    } else {
      pool_->Give(f);
    }
    // Wakes both kinds of waiter: OnPicture looking for a slot and WaitForPacker.
    idle_.notify_all();
  }
}

void GifRecorder::Drain() {
  // The pool's own mutex is taken inside this one; the pool never takes the recorder's, so the
  // order cannot invert.
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Packed& p : done_) {
    if (p.generation == generation_ && recording_) {
      Push(p.frame);
    } else {
      pool_->Give(p.frame);
    }
  }
  done_.clear();
}

void GifRecorder::WaitForPacker() {
  std::unique_lock<std::mutex> lock(mutex_);
  // If this times out, the late frame reaches done_ with an old generation, and a later Drain
  // returns it to the pool.
  idle_.wait_for(lock, std::chrono::milliseconds(500), [this] { return queue_.empty() && packing_ == 0; });
}

void GifRecorder::Push(GifFrame* frame) {
  if (capacity_ <= 0) {
    pool_->Give(frame);
    return;
  }
  // When full, the oldest slot is reused: with capacity 3 and head_ 0, the new frame lands in slot
  // 0 and head_ becomes 1, so the order reads 1, 2, 0.
  if (count_ == capacity_) {
    pool_->Give(ring_[static_cast<size_t>(head_)]);
    ring_[static_cast<size_t>(head_)] = frame;
    head_ = (head_ + 1) % capacity_;
    return;
  }
  ring_[static_cast<size_t>((head_ + count_) % capacity_)] = frame;
  ++count_;
}

void GifRecorder::ClearBuffer() {
  for (int i = 0; i < count_; ++i) pool_->Give(ring_[static_cast<size_t>((head_ + i) % capacity_)]);
  // Stale pointers stay in ring_; only the count_ entries from head_ are valid.
  head_ = count_ = 0;
}

GifClip GifRecorder::Stop() {
  auto clip = std::make_shared<GifClipFrames>();
  clip->pool = pool_;
  clip->width = width_;
  clip->height = height_;
  if (!recording_) return clip;
  // Pictures already handed to the packer belong to this recording.
  WaitForPacker();
  // Must come before recording_ and generation_ change, or Drain would give these last frames back
  // instead of buffering them.
  Drain();
  clip->frames.reserve(static_cast<size_t>(count_));
  for (int i = 0; i < count_; ++i) clip->frames.push_back(ring_[static_cast<size_t>((head_ + i) % capacity_)]);
  // The clip now holds the frames, so the buffer forgets them without giving them back.
  head_ = count_ = 0;
  recording_ = false;
  ++generation_;
  return clip;
}

void GifRecorder::Discard() {
  // The reverse order of Stop: with the state changed first, Drain sends every finished frame to
  // the pool.
  recording_ = false;
  ++generation_;
  Drain();
  ClearBuffer();
}

}  // namespace didovi
