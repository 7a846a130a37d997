#include "elements/HXCameraStream.h"

#include <chrono>
#include <list>
#include <string>

#include "base/VRedraw.h"
#include "base/VTime.h"
#include "model/vglobe.h"
#include "video/VideoLog.h"

// Every stream whose video is not yet deleted, and the workers to join.
struct HXCameraStreamList {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<HXCameraStream>> streams;
  std::atomic<int> alive{0};

  static HXCameraStreamList& Get() {
    // Never destroyed: a worker still closing when the program ends must not
    // find the list gone.
    static HXCameraStreamList* list = new HXCameraStreamList();
    return *list;
  }
  // Joins and drops the streams whose worker has ended (lock held). Their
  // threads have nothing left to do but return.
  void reap() {
    for (auto it = streams.begin(); it != streams.end();) {
      if ((*it)->ended_) {
        if ((*it)->worker_.joinable()) (*it)->worker_.join();
        it = streams.erase(it);
      } else {
        ++it;
      }
    }
  }
};

namespace {

const char* errorName(VAVLoadError e) {
  switch (e) {
    case VAVLoadError::None:
      return "none";
    case VAVLoadError::Refused:
      return "location refused";
    case VAVLoadError::Open:
      return "cannot open";
    case VAVLoadError::TimedOut:
      return "timed out";
    case VAVLoadError::Cancelled:
      return "cancelled";
    case VAVLoadError::NoStream:
      return "no stream";
    case VAVLoadError::Decoder:
      return "no decoder";
    case VAVLoadError::NoFrames:
      return "no frames";
  }
  return "unknown";
}

}  // namespace

HXCameraStream::HXCameraStream(const Settings& settings) : settings_(settings), video_(new GLVideo()) {
  video_->SetPlayAudio(false);
  video_->SetKeepAudio(settings.keepAudio);
  video_->SetOwnAudioContext(settings.keepAudio);
  video_->SetUseTimeCode(settings.useTimeCode);
  video_->SetLoadTimeOut(settings.loadTimeOutMs);
  video_->SetPreBuffering(settings.preBuffering);
  video_->SetTexBuffered(settings.texBuffered);
}

HXCameraStream::~HXCameraStream() = default;

std::shared_ptr<HXCameraStream> HXCameraStream::Create(const Settings& settings) {
  std::shared_ptr<HXCameraStream> s(new HXCameraStream(settings));
  HXCameraStreamList& list = HXCameraStreamList::Get();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.reap();
  list.streams.push_back(s);
  ++list.alive;
  return s;
}

void HXCameraStream::Open(const HXCameraSource& source) {
  HXCameraStreamList& list = HXCameraStreamList::Get();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (started_) return;
  source_ = source;
  phase_ = Phase::Opening;
  start();
}

void HXCameraStream::start() {
  started_ = true;
  worker_ = std::thread([this] { main(); });
}

void HXCameraStream::Close() {
  closedShown_ = true;
  // Textures exist only once the row has drawn an opened stream; while it is
  // still opening the worker may be inside the video, so nothing is touched.
  if (GetPhase() == Phase::Opened) video_->DisposeTextures();
  // Interrupts an open in progress (it returns at once). Before the hand-over:
  // once closing_ is set the worker may delete the video at any moment.
  video_->ForceExitLoading();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  cv_.notify_all();
  HXCameraStreamList& list = HXCameraStreamList::Get();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (!started_) start();  // nothing to open: the worker only deletes
}

void HXCameraStream::main() {
  if (phase_.load() == Phase::Opening) {
    bool ok = false;
    if (source_.builtInDemo) {
      // The program's own clip, played as an endless stream.
      video_->SetLoop(true);
      ok = video_->LoadLocalFile((std::string(vglobe::gdata) + kDemoCameraClip).c_str());
    } else {
      ok = video_->Load(source_.location.c_str(), source_.ForcedFormat());
    }
    if (!ok) VideoLog(VideoLogLevel::Warning, "camera: no picture: %s", errorName(video_->GetLoadError()));
    phase_.store(ok ? Phase::Opened : Phase::Failed, std::memory_order_release);
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return closing_; });
  }
  // Closing a stream may block (a network close): this is why it happens here.
  video_->Stop();
  video_.reset();
  HXCameraStreamList& list = HXCameraStreamList::Get();
  std::lock_guard<std::mutex> lock(list.mutex);
  --list.alive;
  ended_ = true;
  list.changed.notify_all();
}

void HXCameraStream::AskForNextPicture() {
  const int64_t ms = video_->MsToNextFrame();
  if (ms == 0) {
    VRedraw::RequestFrame();
    return;
  }
  // Nothing decoded beyond the picture shown yet (the decoder is behind, or
  // playback is paused): look again after one picture's time.
  const float fps = video_->GetVideoFrameRate();
  const int64_t period = fps > 1.0f ? int64_t(1000.0f / fps) : 40;
  VRedraw::WakeAt(VTime::Time() + uint32_t(ms > 0 ? ms : period));
}

int HXCameraStream::Alive() {
  return HXCameraStreamList::Get().alive.load();
}

bool HXCameraStream::WaitAll(int ms) {
  HXCameraStreamList& list = HXCameraStreamList::Get();
  std::unique_lock<std::mutex> lock(list.mutex);
  list.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return list.alive.load() == 0; });
  list.reap();
  if (list.alive.load() == 0) return true;
  VideoLog(VideoLogLevel::Warning, "camera: %d stream(s) still closing", list.alive.load());
  return false;
}
