// VAVideo — opens a network stream, demultiplexes it and decodes its first
// video and first audio stream on threads of their own into small rings of
// frames stamped with presentation times.
//
//   reader thread   av_read_frame -> video / audio packet queues
//   video decoder   send/receive -> one output size and format -> video ring
//   audio decoder   send/receive -> interleaved, own sample format -> audio ring
//
// The consumer (GLVideo, on the display thread) asks for the frame due now and
// gets the newest frame whose time has come; older due frames are dropped.
// Load pre-buffers a fraction of a second before it returns. Every blocking
// FFmpeg call is bounded by the load time-out through the input's interrupt
// callback, and ForceExit/Stop end a blocked call at once from any thread.
//
// Locations: Load takes network locations only (see VAVLocation.h); the
// program's own clip opens through LoadLocalFile, which nothing that comes
// from a server reaches.
#pragma once

#include <atomic>
#include <condition_variable>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "video/VAVFrameRing.h"
#include "video/VAVPacketQueue.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

class VAVAudioConverter;
class VAVPictureConverter;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;

// The decoder's output pixel layout: FFmpeg's own pixel formats by name.
typedef AVPixelFormat VAVPixFmt;

// Why the last Load failed.
enum class VAVLoadError {
  None = 0,
  Refused,    // location or forced format not allowed
  Open,       // could not open the input (dead address, unknown format...)
  TimedOut,   // a blocking read exceeded the load time-out
  Cancelled,  // ForceExit or Stop during the load
  NoStream,   // no usable video or audio stream
  Decoder,    // no decoder, or it would not open
  NoFrames,   // the stream ended or failed before the first frame
};

typedef void (*VAVFormatEvent)(int width, int height, int codedWidth, int codedHeight, int pixelFormat, void* user);
typedef void (*VAVEndEvent)(void* user);
// Called on the audio decoder's thread after each sound chunk it stores.
typedef void (*VAVChunkEvent)(void* user);

class VAVideo {
 public:
  // Nominal frame rate when the stream gives none or an absurd one.
  static constexpr float kDefaultFrameRate = 25.0f;
  static constexpr float kMaxFrameRate = 120.0f;
  static constexpr float kTooFastFallback = 30.0f;
  static constexpr int kMaxDecodeErrors = 24;

  VAVideo();
  ~VAVideo();
  VAVideo(const VAVideo&) = delete;
  VAVideo& operator=(const VAVideo&) = delete;

  // --- settings (before Load) ---
  void SetPlayVideo(bool on) { playVideo_ = on; }
  void SetPlayAudio(bool on) { playAudio_ = on; }
  bool GetPlayVideo() const { return playVideo_; }
  bool GetPlayAudio() const { return playAudio_; }
  void SetIgnoreTimeStamps(bool on) { ignoreTs_ = on; }
  bool GetIgnoreTimeStamps() const { return ignoreTs_; }
  // Seconds of video decoded before Load returns; also sizes the rings.
  void SetPreBuffering(float seconds) {
    if (seconds >= 0) preBuffering_ = seconds;
  }
  float GetPreBuffering() const { return preBuffering_; }
  void SetLoadTimeOut(int ms) {
    if (ms > 0) loadTimeOutMs_ = ms;
  }
  int GetLoadTimeOut() const { return loadTimeOutMs_; }
  // 0 × 0: the decoded picture size. A decoded width that is no multiple of 4
  // overrides it: the output is then that width rounded to the nearest
  // multiple of 4, at the decoded height.
  void SetOutputSize(int width, int height);
  // A packed single-plane format; false (and unchanged) otherwise.
  bool SetVAVPixelFormat(VAVPixFmt format);
  VAVPixFmt GetVAVPixelFormat() const { return pixFmt_; }
  // Used when no pixel format was set: 32 gives RGBA, anything else RGB24.
  void SetTextureDepth(int bits) { texDepth_ = bits; }
  void SetVideoCodecThreads(int n) { videoThreads_ = n; }
  void SetAudioCodecThreads(int n) { audioThreads_ = n; }
  // At the end of the input start again from its beginning, with times that
  // keep running (the program's own demo clip plays as an endless stream).
  void SetLoopInput(bool on) { loopInput_ = on; }
  bool GetLoopInput() const { return loopInput_; }
  void SetFormatEvent(VAVFormatEvent ev, void* user) {
    formatEv_ = ev;
    formatUser_ = user;
  }
  // Called on the reader thread when it ends (end of input, Stop, failure);
  // it must not call Stop or destroy this object (that would join the caller).
  void SetEndEvent(VAVEndEvent ev, void* user) {
    endEv_ = ev;
    endUser_ = user;
  }

  // Any thread: a consumer that stores its callback before the sound plays
  // (the pointer is read each chunk).
  void SetChunkEvent(VAVChunkEvent ev, void* user) {
    std::lock_guard<std::mutex> lock(chunkEvMutex_);
    chunkEv_ = ev;
    chunkUser_ = user;
  }
  // A muted sound stream stays open but is not decoded: its packets are
  // dropped as they come (generated chunk times still advance by their
  // length), nothing fills the sound ring, and Load does not wait for sound.
  // Unmuting starts decoding again from the next packet. Any thread.
  void SetAudioMuted(bool on);
  bool GetAudioMuted() const { return audioMuted_.load(); }

  // --- lifecycle ---
  // A network location; `format` forces a demultiplexer (null: probe).
  bool Load(const char* url, const char* format);
  // The program's own local media file (never a location from outside).
  bool LoadLocalFile(const char* path);
  bool Play();
  bool Pause();
  // Ends the reader and decoders and frees the stream; any thread; true.
  bool Stop();
  bool Seek(int64_t positionUs);
  // Makes a blocking call give up at once and every later Load fail; any thread.
  void ForceExit();
  bool GetForceExit() const { return forceExit_.load(); }
  // Stop decoding one stream for good (the consumer cannot play it).
  void BreakVideoParser();
  void BreakAudioParser();

  // --- frames ---
  // The frame due now (null while the clock is stopped or none is due): the
  // newest due picture (older due ones are dropped), or the oldest due sound
  // chunk (sound is never skipped).
  VAVFramePtr GetVFrame();
  VAVFramePtr GetVFrame(int64_t streamTimeUs);
  // Microseconds until the next picture stored falls due (0: one is due
  // now); -1 while the clock is stopped or no later picture is decoded yet.
  int64_t UsToNextVFrame() const;
  VAVFramePtr GetAFrame();
  VAVFramePtr GetAFrame(int64_t streamTimeUs);

  // --- state ---
  bool IsLoaded() const { return loaded_.load(); }
  bool IsPlaying() const { return playing_.load(); }
  bool IsPaused() const { return paused_.load(); }
  bool ReaderEnded() const { return readerEnded_.load(); }
  // 0..7 from the video-failure, audio-failure and end-of-stream flags.
  int GetError() const;
  VAVLoadError GetLoadError() const { return loadError_.load(); }
  bool HasVideo() const { return videoIndex_ >= 0 && !videoBroken_.load(); }
  bool HasAudio() const { return audioIndex_ >= 0 && !audioBroken_.load(); }

  float GetFrameRate() const { return frameRate_; }
  int GetSampleRate() const { return sampleRate_; }
  // Channels of the sound ring's chunks (1, 2, 4, 6 or 8) and their sample
  // format (0 unsigned 8-bit, 1 signed 16-bit, 2 signed 32-bit, 3 float).
  int GetChannels() const { return outChannels_; }
  int GetSampleFormat() const { return outSampleFormat_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetCodedWidth() const { return codedWidth_.load(); }
  int GetCodedHeight() const { return codedHeight_.load(); }
  // The one size every output frame has.
  int GetOutputWidth() const { return outWidth_; }
  int GetOutputHeight() const { return outHeight_; }
  int GetBytesPerPixel() const { return outBpp_; }
  VAVPixFmt GetOutputPixelFormat() const { return outFormat_; }
  float GetPointAspect() const { return pointAspect_; }
  float GetDisplayAspect() const { return displayAspect_; }
  int64_t GetDuration() const { return durationUs_; }
  int64_t GetVideoStart() const { return videoStartUs_; }
  int64_t GetAudioStart() const { return audioStartUs_; }
  size_t GetVideoRingSize() const { return videoRing_.Capacity(); }
  size_t GetAudioRingSize() const { return audioRing_.Capacity(); }
  uint64_t GetDecodedFrames() const { return decodedFrames_.load(); }
  uint64_t GetDecodedChunks() const { return decodedChunks_.load(); }

  // Stream clock: the stream time is now − origin while it runs (Play).
  bool ClockRunning() const { return clockRunning_.load(); }
  int64_t GetClockOrigin() const { return clockOrigin_.load(); }
  // Lets the audio output pin the picture to the sound it plays.
  void SetClockOrigin(int64_t us) { clockOrigin_.store(us); }
  // Stream time now (0 while the clock does not run; frozen while paused).
  int64_t StreamTimeUs() const;
  int64_t GetSeekPosition() const { return seekPosUs_.load(); }
  // Microseconds of the monotonic clock the stream clock runs on.
  static int64_t NowUs();

  // Ring sizes for a frame rate and pre-buffering (video at least 5; audio the
  // video figure before raising, or 20 when that is 0).
  static void RingSizes(float frameRate, float preBuffering, size_t& video, size_t& audio);
  // A usable frame rate from a rational (unknown or absurd rates get defaults).
  static float SafeFrameRate(int num, int den);

 private:
  bool open(const char* url, const char* format, const char* protocols, const char* formats);
  bool openInput(const char* url, const char* format, const char* protocols, const char* formats);
  bool openStreams();
  bool openDecoder(int index, int threads, AVCodecContext*& ctx);
  bool preBuffer();
  void stopThreads();
  void release();
  void fail(VAVLoadError why, const char* what);

  void readerMain();
  void videoMain();
  void audioMain();
  bool readWanted() const;
  bool restartInput();
  void shiftPacket(AVPacket* packet);
  void endOfInput();
  bool decodeVideoPacket(AVPacket* packet, AVFrame* frame, VAVPictureConverter& conv);
  bool decodeAudioPacket(AVPacket* packet, AVFrame* frame, VAVAudioConverter& conv);
  bool pushVideo(AVFrame* frame, VAVPictureConverter& conv);
  bool pushAudio(AVFrame* frame, VAVAudioConverter& conv);
  bool cancelled() const;

  static int interruptCallback(void* self);
  void beginBlocking();
  void endBlocking();

  // Settings.
  bool playVideo_ = true;
  bool playAudio_ = true;
  bool ignoreTs_ = false;
  float preBuffering_ = 0.25f;
  int loadTimeOutMs_ = 10000;
  int wantWidth_ = 0;
  int wantHeight_ = 0;
  VAVPixFmt pixFmt_ = AV_PIX_FMT_NONE;
  int texDepth_ = 24;
  int videoThreads_ = 0;
  int audioThreads_ = 0;
  VAVFormatEvent formatEv_ = nullptr;
  void* formatUser_ = nullptr;
  VAVEndEvent endEv_ = nullptr;
  void* endUser_ = nullptr;

  // One Load or Stop at a time; a Stop from another thread first interrupts
  // the Load through abort_ and then waits here for it.
  std::mutex lifeMutex_;

  // The input and decoders: made by Load, used by the threads and Seek, freed
  // by Stop after the threads were joined.
  AVFormatContext* input_ = nullptr;
  AVCodecContext* videoCtx_ = nullptr;
  AVCodecContext* audioCtx_ = nullptr;
  std::string url_;

  // Stream facts, written by Load before the threads start.
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  int64_t videoTbNum_ = 0, videoTbDen_ = 1, audioTbNum_ = 0, audioTbDen_ = 1;
  float frameRate_ = 0.0f;
  int sampleRate_ = 0;
  int outChannels_ = 0;
  int outSampleFormat_ = -1;
  int width_ = 0;
  int height_ = 0;
  std::atomic<int> codedWidth_{0};
  std::atomic<int> codedHeight_{0};
  int outWidth_ = 0;
  int outHeight_ = 0;
  int outBpp_ = 0;
  VAVPixFmt outFormat_ = AV_PIX_FMT_NONE;
  float pointAspect_ = 1.0f;
  float displayAspect_ = 1.0f;
  int64_t durationUs_ = 0;
  int64_t videoStartUs_ = 0;
  int64_t audioStartUs_ = 0;
  size_t videoQueueLimit_ = 10;
  size_t audioQueueLimit_ = 64;

  // Threads and what they share.
  std::thread reader_;
  std::thread videoThread_;
  std::thread audioThread_;
  VAVPacketQueue videoQueue_;
  VAVPacketQueue audioQueue_;
  VAVFrameRing videoRing_;
  VAVFrameRing audioRing_;
  std::shared_ptr<VAVFramePool> videoPool_;
  std::shared_ptr<VAVFramePool> audioPool_;
  std::mutex readMutex_;         // around every packet read and a seek
  std::mutex videoDecodeMutex_;  // held while one video packet is decoded
  std::mutex audioDecodeMutex_;
  std::condition_variable_any readerCv_;
  std::mutex readerCvMutex_;
  std::mutex loadMutex_;  // pre-buffer wait
  std::condition_variable loadCv_;
  std::atomic<bool> seekPending_{false};
  std::atomic<bool> videoRunning_{false};
  std::atomic<bool> audioRunning_{false};

  std::atomic<bool> abort_{false};
  std::atomic<bool> forceExit_{false};
  std::atomic<bool> loaded_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> playing_{false};
  std::atomic<bool> readerEnded_{true};
  std::atomic<bool> videoFailed_{false};
  std::atomic<bool> audioFailed_{false};
  std::atomic<bool> endOfStream_{false};
  std::atomic<VAVLoadError> loadError_{VAVLoadError::None};
  std::atomic<uint64_t> decodedFrames_{0};
  std::atomic<uint64_t> decodedChunks_{0};
  std::atomic<bool> clockRunning_{false};
  std::atomic<bool> seeked_{false};
  std::atomic<bool> videoBroken_{false};
  std::atomic<bool> audioBroken_{false};
  std::atomic<bool> audioMuted_{false};
  std::atomic<bool> audioUnmuted_{false};  // the decoder must forget what it held
  std::mutex chunkEvMutex_;
  VAVChunkEvent chunkEv_ = nullptr;
  void* chunkUser_ = nullptr;
  std::atomic<int64_t> clockOrigin_{0};
  std::atomic<int64_t> pauseTime_{0};
  std::atomic<int64_t> seekPosUs_{0};
  // Start (NowUs, ms resolution is plenty) of the blocking call in progress; 0 = none.
  std::atomic<int64_t> blockingSince_{0};
  std::atomic<bool> timedOut_{false};
  // Last time the input delivered a packet, for retrying passing I/O errors.
  std::atomic<int64_t> lastPacketUs_{0};
  // Time of the previous frame/chunk (under the decode locks): generated stamps
  // and packets without one continue from it.
  int64_t videoStamp_ = -1;
  int64_t audioStamp_ = -1;
  int videoErrors_ = 0;
  // Looping (reader thread only): the span of the input seen, in µs, and the
  // shift added to every packet's times after each restart.
  bool loopInput_ = false;
  int64_t loopFirstUs_ = INT64_MAX;
  int64_t loopEndUs_ = INT64_MIN;
  int64_t loopShiftUs_ = 0;
  int audioErrors_ = 0;
};
