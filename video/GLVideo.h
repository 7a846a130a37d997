// GLVideo — a textured object that shows the current frame of a stream, with
// the stream's sound through OpenAL.
//
// Threads:
//  - Load / LoadLocalFile, Play, Pause, Seek: the owner's worker thread (Load
//    blocks up to the load time-out while the stream opens and pre-buffers);
//  - Draw, DrawEnabledNC, ForcePreDraw, DisposeTextures, ForceCreateTex,
//    SetTexBuffered: the display thread (they make GL calls);
//  - Stop, ForceExitLoading and the destructor: any thread (the destructor
//    makes no GL call: call DisposeTextures on the display thread first).
//
// Each Draw fetches the due frame under the object's lock and uploads it after
// releasing it; the frame is a shared buffer, so a Stop on another thread that
// frees the decoder meanwhile cannot free the bytes being uploaded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gl/GLTex.h"
#include "video/ALObj.h"
#include "video/VAVideo.h"

// Texture layout of the frames: GL internal format, pixel format and type, and
// the decoder format that produces exactly those bytes.
struct GLVTexFormat {
  int internalFormat;
  int pixelFormat;
  int type;
  VAVPixFmt vavFormat;
};
typedef VAVPixFmt GLVPixFmt;

class GLVideo : public GLTex, public ALObj {
 public:
  // RGB24 into GL_RGB textures.
  static GLVTexFormat DefaultTexFormat();
  static GLVTexFormat RgbaTexFormat();

  GLVideo();
  ~GLVideo() override;

  // --- both bases ---
  bool Play() override;
  bool Stop() override;
  bool Pause() override;
  bool Playing() override;
  void Dispose() override;
  bool Load(const char* url) override { return Load(url, nullptr); }
  bool Seek(float seconds) override { return SeekU(int64_t(double(seconds) * 1e6)); }
  float GetSeek() override { return 0.0f; }
  bool SeekS(int) override { return false; }
  int GetSeekS() override { return 0; }
  // Plays the input again from its start when it ends (the program's clip).
  void SetLoop(bool on) override { loopInput_ = on; }
  bool GetLoop() override { return loopInput_; }

  // --- drawing (display thread) ---
  void Draw() override;
  void DrawEnabledNC() override;
  // Uploads the due frame now; the next Draw then skips its own upload once.
  bool ForcePreDraw();
  // Deletes the ring's textures, empties the ring and disables the object.
  void DisposeTextures();
  void Dispose(bool keepTextures);
  // Makes every ring texture in advance for width × height frames of `format`.
  bool ForceCreateTex(int width, int height, GLVTexFormat format, bool keepTextures);
  // A ring of n texture slots (at least 1), all empty.
  void SetTexBuffered(int n);
  int GetTexBuffered() const { return int(ring_.size()); }
  unsigned GetVideoTexture(int index) const;

  // --- loading (worker thread) ---
  // A network location (see VAVLocation.h); `format` forces a demultiplexer.
  bool Load(const char* url, const char* format);
  bool Load(const std::string& url) override { return Load(url.c_str(), nullptr); }
  bool Load(const std::string& url, const std::string& format) {
    return Load(url.c_str(), format.empty() ? nullptr : format.c_str());
  }
  // The program's own local clip; never pass a location from outside here.
  bool LoadLocalFile(const char* path);
  // Makes a Load running on another thread give up at once, and every later
  // Load of this object fail (the owner is going away). Any thread.
  void ForceExitLoading();

  bool SeekU(int64_t us);
  bool SeekMs(int ms) { return SeekU(int64_t(ms) * 1000); }

  // --- settings (before Load) ---
  void SetPreBuffering(float seconds) {
    if (seconds >= 0) preBuffering_ = seconds;
  }
  float GetPreBuffering() const { return preBuffering_; }
  void SetVideoCodecTh(int n) { videoThreads_ = n; }
  void SetAudioCodecTh(int n) { audioThreads_ = n; }
  void SetLoadTimeOut(int ms) {
    if (ms > 0) loadTimeOutMs_ = ms;
  }
  int GetLoadTimeOut() const { return loadTimeOutMs_; }
  void SetUseTimeCode(bool on) { useTimeCode_ = on; }
  bool GetUseTimeCode() const { return useTimeCode_; }
  void SetResizeVideo(int width, int height) {
    resizeW_ = width;
    resizeH_ = height;
  }
  // Applies to the next Load.
  void SetGLVFormat(GLVTexFormat format);
  GLVTexFormat GetGLVFormat() const { return texFormat_; }
  void SetPlayVideo(bool on) { playVideo_ = on; }
  bool GetPlayVideo() const { return playVideo_; }
  // Before Load: whether the sound plays. After Load, on a stream whose
  // sound was kept (SetKeepAudio) or plays: turns the sound on (it starts on
  // the sound thread: pre-buffered, then the picture follows it) or off (the
  // picture plays on silently). Display thread or the owner's worker.
  void SetPlayAudio(bool on);
  bool GetPlayAudio() const { return playAudio_.load(); }
  // Before Load: keep the stream's sound ready to be turned on later even
  // while it does not play (it is not decoded until then).
  void SetKeepAudio(bool on) { keepAudio_ = on; }
  // Before the sound starts: without a current OpenAL context, the sound
  // thread opens the program's own (ALEnv::EnsureShared) instead of going
  // silent.
  void SetOwnAudioContext(bool on) { ownAudioContext_ = on; }
  // After Load: the stream has a sound stream that can be turned on.
  bool HasAudioStream() const { return hasAudioStream_.load(); }
  void SetFormatEvent(VAVFormatEvent ev, void* user) {
    formatEv_ = ev;
    formatUser_ = user;
  }
  void SetEndEvent(VAVEndEvent ev, void* user) {
    endEv_ = ev;
    endUser_ = user;
  }

  // --- information ---
  int GetVideoWidth() const { return videoW_.load(); }
  int GetVideoHeight() const { return videoH_.load(); }
  // Extent of the frame inside its power-of-two texture (set by Load).
  float GetTexU() const { return texU_.load(); }
  float GetTexV() const { return texV_.load(); }
  unsigned GetBitmapWidth() const { return unsigned(regionW_.load()); }
  unsigned GetBitmapHeight() const { return unsigned(regionH_.load()); }
  float GetVideoFrameRate() const;
  // Milliseconds until the next decoded picture falls due (0: one is due
  // now), so that its owner asks for the frame that shows it rather than for
  // every display frame; -1 without a decoder, while paused or stopped, or
  // when no later picture is decoded yet.
  int64_t MsToNextFrame() const;
  int GetAudioFrameRate() const;
  float GetPointAspect() const;
  float GetDisplayAspect() const;
  int64_t GetDuration() const;
  int64_t GetTimePosition() const;
  int GetError() const;
  VAVLoadError GetLoadError() const { return loadError_.load(); }
  // Frames uploaded so far (one per Draw at most).
  uint64_t GetUploadCount() const { return uploads_; }
  bool AudioActive() const { return audioActive_.load(); }
  // The sound is pre-buffered and queued (it plays once the clock runs).
  bool AudioReady() const { return audioReady_.load(); }
  // Sound chunks handed to OpenAL so far.
  uint64_t GetAudioChunksQueued() const { return audioChunks_.load(); }
  // Where in the stream the sound OpenAL plays now is (µs of stream time,
  // from the source's playback offset in its queue of chunks); false while
  // no sound plays. Any thread.
  bool GetAudioPosition(int64_t& streamUs);
  // Stream time of the sound's first chunk (µs; 0 when unknown).
  int64_t GetAudioStartTime() const;
  // Stream time of the picture's clock now (0 while it does not run).
  int64_t GetStreamTime() const;

 protected:
  // Pictures without an alpha channel are opaque; they change on their own,
  // so a cached window draws them straight over its image.
  bool opaqueContent() const override;
  bool liveContent() const override { return true; }

 private:
  struct Slot {
    unsigned id = 0;
    int frameW = 0;
    int frameH = 0;
  };

  bool load(const char* url, const char* format, bool localFile);
  std::shared_ptr<VAVideo> decoder() const;
  bool preDraw();
  bool upload(const VAVFrame& frame);
  bool createTex(Slot& slot, const VAVFrame& frame);
  void deleteRing();
  // One chunk queued on the source: its buffer, stream time and length.
  struct Queued {
    unsigned id;
    int64_t timeUs;
    int64_t frames;
    int rate;
  };
  // How chunks of one layout become OpenAL buffers.
  struct AudioOut {
    int channels = -1;
    int format = -1;
    int alFormat = 0;
    bool downmix = false;
    bool to16 = false;
    std::vector<uint8_t> scratch;
  };

  bool startAudio(const std::shared_ptr<VAVideo>& dec);
  void stopAudio();
  void waitAudioReady();
  void audioWake();
  static void chunkArrived(void* self);
  void audioMain(std::shared_ptr<VAVideo> dec);
  bool audioGiveUp(VAVideo& dec, const char* why);
  bool fillChunk(AudioOut& out, unsigned id, const VAVFrame& chunk, Queued& entry);
  // Stops the source and takes every buffer off its queue (audioMutex_ held).
  void audioUnqueueAll(std::unique_lock<std::mutex>& lock);
  bool audioPositionLocked(int64_t& streamUs);
  // µs until the buffer playing now has been played (audioMutex_ held).
  int64_t usToBufferEnd();

  mutable std::mutex mutex_;  // guards decoder_
  std::shared_ptr<VAVideo> decoder_;
  bool exitLoading_ = false;  // under mutex_

  // Settings.
  float preBuffering_ = 0.0f;
  bool playVideo_ = true;
  std::atomic<bool> playAudio_{true};
  bool keepAudio_ = false;
  bool ownAudioContext_ = false;
  std::atomic<bool> hasAudioStream_{false};
  bool useTimeCode_ = false;
  bool loopInput_ = false;
  int videoThreads_ = 0;
  int audioThreads_ = 0;
  int loadTimeOutMs_ = 10000;
  int resizeW_ = 0;
  int resizeH_ = 0;
  GLVTexFormat texFormat_;
  VAVFormatEvent formatEv_ = nullptr;
  void* formatUser_ = nullptr;
  VAVEndEvent endEv_ = nullptr;
  void* endUser_ = nullptr;

  // Geometry of the loaded stream (written by Load, read anywhere).
  std::atomic<int> videoW_{0};
  std::atomic<int> videoH_{0};
  std::atomic<int> regionW_{0};
  std::atomic<int> regionH_{0};
  std::atomic<float> texU_{1.0f};
  std::atomic<float> texV_{1.0f};
  std::atomic<VAVLoadError> loadError_{VAVLoadError::None};

  // Texture ring (display thread).
  std::vector<Slot> ring_;
  size_t next_ = 0;
  bool keepTextures_ = false;
  bool preDrawn_ = false;
  uint64_t uploads_ = 0;

  std::atomic<bool> newLoad_{false};
  std::atomic<bool> seeking_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> stopped_{false};  // Stop came after the last Load or Play

  // Sound. audioLife_ orders starting and stopping the sound thread;
  // audioMutex_ guards the source's queue (queued_) and every wait of the
  // sound thread, which the flags below wake through audioCv_.
  std::mutex audioLife_;
  std::thread audioThread_;
  std::shared_ptr<VAVideo> audioDec_;  // under audioLife_
  std::mutex audioMutex_;
  std::condition_variable audioCv_;
  std::deque<Queued> queued_;
  std::atomic<bool> audioStop_{false};
  std::atomic<bool> audioSeek_{false};
  std::atomic<bool> audioReady_{false};
  std::atomic<bool> audioActive_{false};
  std::atomic<uint64_t> chunkSerial_{0};
  std::atomic<uint64_t> audioChunks_{0};
};
