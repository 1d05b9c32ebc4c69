// capture.cpp - the list of render textures waiting for this frame's picture.
#include "engine/capture.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<RenderTexture*>& List() {
  static std::vector<RenderTexture*> v = [] {
    std::vector<RenderTexture*> r;
    r.reserve(16);
    return r;
  }();
  return v;
}
}  // namespace

void Capture::RequestFrame(RenderTexture* target) {
  if (!target) return;
  auto& l = List();
  if (std::find(l.begin(), l.end(), target) == l.end()) l.push_back(target);
}

void Capture::CancelAll() { List().clear(); }
int Capture::PendingCount() { return static_cast<int>(List().size()); }
RenderTexture* Capture::Pending(int i) {
  auto& l = List();
  return i >= 0 && i < static_cast<int>(l.size()) ? l[static_cast<size_t>(i)] : nullptr;
}
void Capture::ClearPending() { List().clear(); }
void Capture::Forget(const void* target) {
  auto& l = List();
  l.erase(std::remove_if(l.begin(), l.end(), [target](RenderTexture* t) { return static_cast<const void*>(t) == target; }),
          l.end());
}

}  // namespace engine
