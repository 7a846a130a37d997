/*
 * Links the bindings' value observer to one shared recorder. Start creates the recorder and hooks
 * it in; Stop unhooks it before ending it. The server name is kept apart from the recorder, so a
 * source set before Start still reaches it.
 */
#include "app/HXHistory.h"

#include <memory>
#include <mutex>

#include "history/HistoryRecorder.h"
#include "model/HXData.h"

namespace hxhistory {
namespace {

std::mutex gLock;  // guards the recorder's life, not its work
std::shared_ptr<history::Recorder> gRecorder;
std::string gServer;

void observe(int sid, HXELEMENTTYPE type, const void* data, long size, void* context) {
  static_cast<history::Recorder*>(context)->Record(sid, type, data, size);
}

}  // namespace

void Start(const std::string& folder) {
  if (folder.empty()) return;
  std::lock_guard<std::mutex> lock(gLock);
  // A second Start without a Stop keeps the first recorder and its folder.
  if (gRecorder) return;
  std::string path = folder;
  if (path.back() != '/') path += '/';
  gRecorder = std::make_shared<history::Recorder>(path + kFileName);
  if (!gServer.empty()) gRecorder->SetSource(gServer);
  HXData::SetValueObserver(&observe, gRecorder.get());
}

void Stop() {
  std::shared_ptr<history::Recorder> rec;
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (!gRecorder) return;
    // Once the observer is cleared (under the bindings' lock) no dispatch
    // reaches the recorder any more.
    HXData::SetValueObserver(nullptr, nullptr);
    // Moved out so that the recorder ends without gLock held; gRecorder is then null and a new
    // Start may follow.
    rec = std::move(gRecorder);
  }
  rec->Stop();
}

void SetSource(const std::string& server) {
  std::lock_guard<std::mutex> lock(gLock);
  gServer = server;
  if (gRecorder) gRecorder->SetSource(server);
}

std::string FilePath() {
  std::lock_guard<std::mutex> lock(gLock);
  return gRecorder ? gRecorder->Path() : std::string();
}

std::string Server() {
  std::lock_guard<std::mutex> lock(gLock);
  return gServer;
}

bool Flush(int maxMs) {
  std::shared_ptr<history::Recorder> rec;
  {
    std::lock_guard<std::mutex> lock(gLock);
    // The copy keeps the recorder alive if Stop runs meanwhile; having no recorder counts as
    // flushed.
    rec = gRecorder;
  }
  return !rec || rec->Flush(maxMs);
}

}  // namespace hxhistory
