/*
 * Decodes a list of pictures on one worker thread and hands each over once, by name. Start
 * reserves a slot per name, the worker fills the slots in list order, take waits for its slot and
 * removes it, and stop joins the worker and drops what nobody took.
 */
#include "app/RasterPrefetch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "base/VBitmap.h"
#include "gl/GLTex.h"

namespace {

struct Slot {
  bool done = false;
  bool ok = false;
  VBitmap bitmap;
};

std::mutex gMutex;
std::condition_variable gCv;
std::map<std::string, Slot> gSlots;
std::thread gWorker;

}  // namespace

const std::vector<std::string>& hx_first_screen_pictures() {
  static const std::vector<std::string> names = {"fondo.vpg", "oxa.vpg", "obrin.vpg", "gray-button.vpg",
                                                 "dark-button.vpg"};
  return names;
}

void hx_prefetch_start(const std::string& dataDir, const std::vector<std::string>& names) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gWorker.joinable()) return;
  // The slots exist before the worker runs, so an early take waits for its picture instead of
  // missing it.
  for (const std::string& n : names) gSlots[n];
  gWorker = std::thread([dataDir, names] {
    for (const std::string& n : names) {
      // Decoded without the lock, so finished pictures can be taken meanwhile.
      VBitmap b;
      const bool ok = b.Load(dataDir + n);
      std::lock_guard<std::mutex> l(gMutex);
      auto it = gSlots.find(n);
      if (it == gSlots.end()) continue;  // stopped meanwhile
      it->second.ok = ok;
      it->second.bitmap = std::move(b);
      it->second.done = true;
      gCv.notify_all();
    }
  });
}

bool hx_prefetch_take(const std::string& name, VBitmap* out) {
  std::unique_lock<std::mutex> lock(gMutex);
  auto it = gSlots.find(name);
  if (it == gSlots.end()) return false;
  gCv.wait(lock, [&] { return it->second.done; });
  const bool ok = it->second.ok;
  if (ok) *out = std::move(it->second.bitmap);
  gSlots.erase(it);
  return ok;
}

void hx_prefetch_stop() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    worker = std::move(gWorker);
  }
  // Joined outside the lock: the worker needs gMutex to store each result, and holding it here
  // would deadlock.
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(gMutex);
  gSlots.clear();
}

bool hx_load_picture(GLTex* tex, const std::string& dataDir, const std::string& name) {
  VBitmap b;
  // The prefetched pictures are the normal ones: a denser stage loads its own.
  if (GLTex::PictureDensity() == 1 && hx_prefetch_take(name, &b)) return tex->LoadBitmap(b);
  // Also reached when the picture was already taken or its decoding failed.
  return tex->Load(dataDir + name);
}
