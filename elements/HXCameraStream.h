// HXCameraStream — one camera row's video and the worker thread that opens it
// and, when the row goes away, closes and deletes it.
//
// Ownership: the row (display thread) and the class-wide list of streams share
// the object; the worker uses it until it ends, and the list lets go of it only
// after joining that worker. So a row destroyed while its stream is still
// opening (which may take up to the load time-out) frees nothing the worker
// still uses: Close() interrupts the open and leaves the rest to the worker.
//
// The worker never touches the row: it publishes how the open went in Phase(),
// which the row reads each frame. GL work (textures, the quad, drawing) stays
// on the display thread: the worker only loads, stops and deletes the video.
//
// Threads: Create, Open, Video and Close on the display thread; Phase, Alive
// and WaitAll from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "elements/HXCameraSource.h"
#include "video/GLVideo.h"

class HXCameraStream {
 public:
  enum class Phase { Idle, Opening, Opened, Failed };

  struct Settings {
    int loadTimeOutMs = 120000;
    float preBuffering = 0.25f;
    int texBuffered = 2;
    bool useTimeCode = false;
    // The sound is kept ready, not decoded, until something turns it on
    // (the full-stage view); it then opens the program's own OpenAL context.
    bool keepAudio = false;
  };

  // A new video with the camera's settings, counted in Alive() until the
  // worker has deleted it.
  static std::shared_ptr<HXCameraStream> Create(const Settings& settings);

  // Starts opening on the worker; only the first call does anything.
  void Open(const HXCameraSource& source);
  Phase GetPhase() const { return phase_.load(std::memory_order_acquire); }
  // Why the last open failed (None while opening or when it worked).
  VAVLoadError GetLoadError() const { return video_->GetLoadError(); }
  // Display thread, only once GetPhase() is Opened and before Close().
  GLVideo& Video() { return *video_; }
  // Display thread: Close() was called (the video is no longer ours).
  bool Closed() const { return closedShown_; }
  // Display thread, while the picture plays: asks for the display frame that
  // will show the next picture (at the stream's rate, not the display's).
  void AskForNextPicture();

  // The row is going away (display thread, context current): frees the
  // textures, interrupts an open in progress and hands the stream to the
  // worker to stop and delete. Never blocks.
  void Close();

  // Videos not yet deleted.
  static int Alive();
  // Waits (at most `ms`) until every closed stream's worker has deleted its
  // video; joins the workers that have ended. True when none is left.
  static bool WaitAll(int ms);

  ~HXCameraStream();

 private:
  explicit HXCameraStream(const Settings& settings);
  void start();  // under the list's lock
  void main();

  Settings settings_;
  HXCameraSource source_;
  // Set up on the display thread before the worker starts; the worker deletes it.
  std::unique_ptr<GLVideo> video_;
  std::atomic<Phase> phase_{Phase::Idle};
  bool closedShown_ = false;  // display thread

  std::mutex mutex_;
  std::condition_variable cv_;
  bool closing_ = false;  // under mutex_

  // Under the list's lock.
  std::thread worker_;
  bool started_ = false;
  bool ended_ = false;

  friend struct HXCameraStreamList;
};
