// replay_preview.h - the kept replay clip, frame by frame, for the preview.
//
// The clip's frames are packed; the preview shows one at a time, so one
// texture serves them all: asking for another frame unpacks it into the
// texture's pixels, and the renderer uploads it before it draws.
#pragma once
#include "core/qgame.h"
#include "engine/render.h"
#include "platform/gif_recorder.h"

namespace didovi {

class ReplayPreview : public QGame::GifPreviewFrames {
 public:
  void SetClip(GifClip clip) {
    clip_ = std::move(clip);
    shown_ = -1;
    texture_.name = "replay_preview";
  }
  int Count() const override { return clip_ ? static_cast<int>(clip_->frames.size()) : 0; }
  engine::Texture* Frame(int i) override {
    if (i == shown_ || i < 0 || i >= Count()) return &texture_;
    const GifFrame* f = clip_->frames[static_cast<size_t>(i)];
    texture_.width = f->width;
    texture_.height = f->height;
    texture_.pixels.resize(static_cast<size_t>(f->width) * f->height * 4);
    if (!f->Unpack(texture_.pixels.data())) std::fill(texture_.pixels.begin(), texture_.pixels.end(), 0);
    texture_.dirty = true;
    shown_ = i;
    return &texture_;
  }
  engine::Texture& texture() { return texture_; }

 private:
  GifClip clip_;
  engine::Texture texture_;
  int shown_ = -1;
};

}  // namespace didovi
