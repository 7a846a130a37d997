/*
 * Keeps one process-wide list of release hooks, keyed by the owner's address, and an atomic count
 * of late releases. Registering and unregistering change the list under its mutex, while
 * ReleaseAll runs a copy of it backwards.
 */
#include "gl/GLRelease.h"

#include <GL/glx.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace glrelease {

namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::pair<const void*, std::function<void()>>> hooks;
};

Registry& registry() {
  // Built on first use, so a static object may register during start-up whatever the order of
  // initialisation.
  static Registry r;
  return r;
}

std::atomic<uint64_t> gDropped{0};

}  // namespace

void Register(const void* owner, std::function<void()> release) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.lock);
  for (auto& h : r.hooks) {
    if (h.first == owner) {
      // The replaced hook keeps its old place in the order.
      h.second = std::move(release);
      return;
    }
  }
  r.hooks.emplace_back(owner, std::move(release));
}

void Unregister(const void* owner) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.lock);
  for (auto it = r.hooks.begin(); it != r.hooks.end(); ++it) {
    if (it->first == owner) {
      r.hooks.erase(it);
      return;
    }
  }
}

void ReleaseAll() {
  // A copy: a hook may register (a font released by a text's owner).
  std::vector<std::pair<const void*, std::function<void()>>> hooks;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    hooks = r.hooks;
  }
  // The mutex is free again here; a hook registered during this pass waits for the next
  // ReleaseAll.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->second) it->second();
}

bool ContextCurrent() {
  return glXGetCurrentContext() != nullptr;
}

void NoteReleasedWithoutContext() {
  gDropped.fetch_add(1);
}

uint64_t ReleasedWithoutContext() {
  return gDropped.load();
}

}  // namespace glrelease
