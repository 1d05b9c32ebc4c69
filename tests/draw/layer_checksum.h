// layer_checksum.h - FNV-1a over what the render layers were handed: per
// layer the vertex count, then the vertices, texture coordinates and colours
// of the quads written. The frame checksum tests compare such sums.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/engine_render_layer.h"

namespace didovi::test {

constexpr uint64_t kChecksumStart = 0xcbf29ce484222325ull;

// FNV-1a over the bytes of the first `n` entries.
template <class T>
uint64_t HashBytes(uint64_t h, const T* data, size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n * sizeof(T); i++) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

template <class Layers>
uint64_t LayersChecksum(uint64_t h, const Layers& layers) {
  for (const EngineRenderLayer* l : layers) {
    const size_t n = static_cast<size_t>(l->quadIndex) * 4;
    h = HashBytes(h, &n, 1);
    h = HashBytes(h, l->MXvertices.data(), n);
    h = HashBytes(h, l->MXUVs.data(), n);
    h = HashBytes(h, l->MXcolors.data(), n);
  }
  return h;
}

}  // namespace didovi::test
