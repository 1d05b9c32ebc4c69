// sdl_backend.h - the real backend: SDL2 window and input, OpenGL ES 3.0
// renderer, SDL audio with our own mixer.
//
// The window opens portrait at the configured size (540 x 960 unless
// --window says otherwise), titled "DIDOVI", resizable; the picture keeps the
// start-up aspect and is letterboxed in whatever the window becomes, at the
// window's full high-dpi drawable resolution. Without an audio device the
// program says so once and plays silently in virtual time.
#pragma once
#include <memory>

#include "engine/backend.h"

namespace engine {

std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace engine
