// capture.cpp - the lists of capture requests (see capture.h).
//
// Render-texture targets wait for this frame's end only. Picture requests go
// through two stages held in one fixed-capacity table: pending (asked for,
// not yet served) and in flight (the backend started the read-back). The
// table is made once, so steady recording allocates nothing.
#include "engine/capture.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"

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

struct Job {
  uint32_t id = 0;
  bool in_flight = false;
  PictureRequest request;
};
constexpr size_t kMaxJobs = 16;

struct Jobs {
  std::vector<Job> jobs;
  uint32_t next_id = 1;
  Jobs() { jobs.reserve(kMaxJobs); }
};
Jobs& J() {
  static Jobs j;
  return j;
}
}  // namespace

void Capture::RequestFrame(RenderTexture* target) {
  if (!target) return;
  auto& l = List();
  if (std::find(l.begin(), l.end(), target) == l.end()) l.push_back(target);
}

void Capture::RequestPicture(PictureRequest request) {
  Jobs& j = J();
  if (request.width <= 0 || request.height <= 0 || !request.ready) return;
  if (j.jobs.size() >= kMaxJobs) {
    log::Warning("capture: too many pictures waiting; one is dropped");
    return;
  }
  Job job;
  job.id = j.next_id++;
  if (j.next_id == 0) j.next_id = 1;
  job.request = std::move(request);
  j.jobs.push_back(std::move(job));
}

void Capture::ForgetPictures(const void* owner) {
  auto& v = J().jobs;
  v.erase(std::remove_if(v.begin(), v.end(), [owner](const Job& j) { return j.request.owner == owner; }), v.end());
}

void Capture::CancelAll() {
  List().clear();
  J().jobs.clear();
}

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

int Capture::PendingPictureCount() {
  int n = 0;
  for (const Job& j : J().jobs) n += j.in_flight ? 0 : 1;
  return n;
}

const PictureRequest* Capture::PendingPicture(int i, uint32_t* id) {
  for (const Job& j : J().jobs) {
    if (j.in_flight) continue;
    if (i-- == 0) {
      if (id) *id = j.id;
      return &j.request;
    }
  }
  return nullptr;
}

void Capture::ClearPendingPictures() {
  for (Job& j : J().jobs) j.in_flight = true;
}

void Capture::Deliver(uint32_t id, const Picture& picture) {
  auto& v = J().jobs;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].id != id) continue;
    // Taken out before the call: the callback may ask for the next picture.
    std::function<void(const Picture&)> ready = std::move(v[i].request.ready);
    v.erase(v.begin() + static_cast<ptrdiff_t>(i));
    if (ready) ready(picture);
    return;
  }
}

int Capture::InFlightCount() {
  int n = 0;
  for (const Job& j : J().jobs) n += j.in_flight ? 1 : 0;
  return n;
}

}  // namespace engine
