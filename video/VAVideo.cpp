// VAVideo: opening, pre-buffering, the clock and frame selection. The reader
// and decoder threads and Seek are in VAVideoThreads.cpp.
#include "video/VAVideo.h"

#include <algorithm>
#include <limits>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "video/VAVAudioConverter.h"
#include "video/VAVLibs.h"
#include "video/VAVLocation.h"
#include "video/VAVPictureConverter.h"
#include "video/VideoLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace {

// The location for the log, without user name and password.
std::string loggable(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t at = url.find('@', scheme + 3);
  const size_t slash = url.find('/', scheme + 3);
  if (at == std::string::npos || (slash != std::string::npos && at > slash)) return url;
  return url.substr(0, scheme + 3) + "***" + url.substr(at);
}

std::string errText(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

// A time the container does not give, or an unusable time base, yields 0, so absent start times
// and durations read as 0 in the callers. Example: 3003 in units of 1/90000 s gives 33367 µs,
// rounded to the nearest.
int64_t toUs(int64_t ts, int num, int den) {
  if (ts == AV_NOPTS_VALUE || num <= 0 || den <= 0) return 0;
  return av_rescale_q(ts, AVRational{num, den}, AVRational{1, 1000000});
}

}  // namespace

// pauseTime_ and blockingSince_ use 0 for "not set", so a real reading must never be 0. The steady
// clock keeps stream time from jumping when the system time is changed.
int64_t VAVideo::NowUs() {
  using namespace std::chrono;
  // +1 s keeps every reading away from 0.
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() + 1000000;
}

// 30000/1001 passes as 29.97. 1/20 is below 0.1 and gives 25, while 90000/1, more likely a tick
// rate than a picture rate, gives 30. Exactly 120 is still accepted.
float VAVideo::SafeFrameRate(int num, int den) {
  if (num <= 0 || den <= 0) return kDefaultFrameRate;
  const double rate = double(num) / double(den);
  if (!std::isfinite(rate) || rate < 0.1) return kDefaultFrameRate;
  if (rate > kMaxFrameRate) return kTooFastFallback;
  return float(rate);
}

// 25 fps with 0.25 s gives 6.25, so both rings get 6 slots. At 10 fps the product is 2.5: audio
// gets 2 and video is raised to 5. A rate of 0 gives 20 for audio and 5 for video.
void VAVideo::RingSizes(float frameRate, float preBuffering, size_t& video, size_t& audio) {
  const double want = double(frameRate) * double(preBuffering);
  // The range is tested before the cast because converting a NaN, negative or oversized double to
  // size_t is undefined.
  const size_t n = (std::isfinite(want) && want > 0 && want < 10000) ? size_t(want) : 0;
  audio = n == 0 ? 20 : n;
  video = n <= 4 ? 5 : n;
}

VAVideo::VAVideo() {
  // The libraries are loaded by the first stream (VAVLibs.h); without them
  // Load fails with the reason.
  if (vavlibs::Load(nullptr)) VideoInitFFmpegLog();
}

// The threads run member functions of this object, so they must be joined before any member goes
// away. Destroying a std::thread that is still joinable would also end the program.
VAVideo::~VAVideo() {
  ForceExit();
  Stop();
}

// Read by the next Load. openStreams uses the pair only when both values are positive, so a single
// zero has the same effect as 0 × 0.
void VAVideo::SetOutputSize(int width, int height) {
  wantWidth_ = width > 0 ? width : 0;
  wantHeight_ = height > 0 ? height : 0;
}

// AV_PIX_FMT_NONE is accepted too: it drops an earlier choice and lets the texture depth decide
// again.
bool VAVideo::SetVAVPixelFormat(VAVPixFmt format) {
  if (format != AV_PIX_FMT_NONE && VAVPictureConverter::PackedBytesPerPixel(format) == 0) return false;
  pixFmt_ = format;
  return true;
}

// open() clears abort_ but leaves forceExit_ alone, which is what makes this permanent. lifeMutex_
// is not taken here, since that would wait for the very Load this call has to end.
void VAVideo::ForceExit() {
  forceExit_ = true;
  abort_ = true;
}

// Only records and logs the reason; the caller still has to return false and free what it made.
// url_ must be set beforehand because the message names it.
void VAVideo::fail(VAVLoadError why, const char* what) {
  loadError_ = why;
  VideoLog(VideoLogLevel::Error, "video: %s: %s", loggable(url_).c_str(), what);
}

// A refused location never reaches open(), so a stream loaded earlier keeps running and only url_
// and loadError_ change. The lock is confined to this branch because open() takes the same
// non-recursive mutex itself.
bool VAVideo::Load(const char* url, const char* format) {
  std::string why;
  if (!VAVLocation::IsNetworkUrl(url, &why) || !VAVLocation::IsAllowedFormat(format, &why)) {
    std::lock_guard<std::mutex> life(lifeMutex_);
    url_ = url ? url : "";
    fail(VAVLoadError::Refused, ("refused: " + why).c_str());
    return false;
  }
  return open(url, format, VAVLocation::kNetworkProtocols, VAVLocation::kNetworkFormats);
}

bool VAVideo::LoadLocalFile(const char* path) {
  if (!path || !*path) {
    std::lock_guard<std::mutex> life(lifeMutex_);
    url_.clear();
    fail(VAVLoadError::Open, "no file");
    return false;
  }
  // The explicit prefix selects FFmpeg's file protocol, so a path containing a colon is not taken
  // for some other protocol.
  const std::string url = std::string("file:") + path;
  return open(url.c_str(), nullptr, VAVLocation::kLocalProtocols, VAVLocation::kLocalFormats);
}

// Holds lifeMutex_ throughout, pre-buffering included. The old stream is joined and freed first,
// then all per-stream state is reset, then input and decoders are made, and the threads start
// last. Every failure after that teardown leaves nothing open.
bool VAVideo::open(const char* url, const char* format, const char* protocols, const char* formats) {
  std::lock_guard<std::mutex> life(lifeMutex_);
  stopThreads();
  release();
  url_ = url;
  loadError_ = VAVLoadError::None;
  // Must come after stopThreads(), which has just raised the flag: cleared any earlier, the old
  // threads could carry on instead of ending.
  abort_ = false;
  loaded_ = paused_ = playing_ = false;
  videoFailed_ = audioFailed_ = endOfStream_ = false;
  videoBroken_ = audioBroken_ = false;
  timedOut_ = false;
  clockRunning_ = seeked_ = false;
  clockOrigin_ = pauseTime_ = seekPosUs_ = 0;
  decodedFrames_ = decodedChunks_ = 0;
  codedWidth_ = codedHeight_ = 0;
  frameRate_ = 0;
  sampleRate_ = outChannels_ = 0;
  outSampleFormat_ = -1;
  width_ = height_ = outWidth_ = outHeight_ = outBpp_ = 0;
  pointAspect_ = displayAspect_ = 1.0f;
  durationUs_ = videoStartUs_ = audioStartUs_ = 0;
  videoStamp_ = audioStamp_ = -1;
  videoErrors_ = audioErrors_ = 0;
  loopFirstUs_ = INT64_MAX;
  loopEndUs_ = INT64_MIN;
  loopShiftUs_ = 0;
  if (forceExit_) {
    fail(VAVLoadError::Cancelled, "cancelled before opening");
    return false;
  }
  std::string missing;
  if (!vavlibs::Load(&missing)) {
    fail(VAVLoadError::Decoder, missing.c_str());
    return false;
  }
  if (!openInput(url, format, protocols, formats) || !openStreams()) {
    release();
    return false;
  }
  // Runs on the loading thread with lifeMutex_ held and before any picture is decoded. The
  // callback must therefore not call Load or Stop on this object, which would lock the mutex a
  // second time.
  if (formatEv_ && videoIndex_ >= 0)
    formatEv_(width_, height_, videoCtx_->coded_width, videoCtx_->coded_height, videoCtx_->pix_fmt, formatUser_);

  size_t videoSlots = 0, audioSlots = 0;
  RingSizes(videoIndex_ >= 0 ? frameRate_ : 0.0f, preBuffering_, videoSlots, audioSlots);
  videoRing_.Reset(videoSlots);
  audioRing_.Reset(audioSlots);
  videoPool_ = std::make_shared<VAVFramePool>(videoSlots + 2);
  audioPool_ = std::make_shared<VAVFramePool>(audioSlots + 2);
  videoQueue_.Clear();
  audioQueue_.Clear();
  // Room for five times the pre-buffered stretch: 25 fps × 0.25 s × 5 = 31.25 gives 31 packets.
  // Sound alone has a frame rate of 0 and gets the minimum of 10.
  const double queued = double(frameRate_) * double(preBuffering_) * 5.0;
  videoQueueLimit_ = queued > 10 && queued < 10000 ? size_t(queued) : 10;
  audioQueueLimit_ = 64;

  loaded_ = true;
  // stopThreads() left this true. It has to be false before preBuffer() looks at it, or the wait
  // would take the stream for already finished.
  readerEnded_ = false;
  videoRunning_ = videoIndex_ >= 0;
  audioRunning_ = audioIndex_ >= 0;
  // Plain members the threads read, such as indices, time bases, sizes and limits, must be final
  // by now: starting a thread is what makes the earlier writes visible to it.
  if (videoIndex_ >= 0) videoThread_ = std::thread(&VAVideo::videoMain, this);
  if (audioIndex_ >= 0) audioThread_ = std::thread(&VAVideo::audioMain, this);
  reader_ = std::thread(&VAVideo::readerMain, this);

  const bool ok = preBuffer();
  // A loaded stream waits here with its clock stopped. pauseTime_ stays 0, so the first Play sets
  // a new clock origin instead of shifting an old one.
  paused_ = true;
  if (!ok) {
    stopThreads();
    release();
    loaded_ = false;
    return false;
  }
  VideoLog(VideoLogLevel::Info, "video: %s: %dx%d -> %dx%d at %.2f fps, audio %d Hz", loggable(url_).c_str(), width_,
           height_, outWidth_, outHeight_, double(frameRate_), sampleRate_);
  return true;
}

bool VAVideo::openInput(const char* url, const char* format, const char* protocols, const char* formats) {
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) {
    fail(VAVLoadError::Open, "out of memory");
    return false;
  }
  // The context is allocated by hand because the callback must be in place before
  // avformat_open_input, which may already block while connecting.
  ctx->interrupt_callback.callback = &VAVideo::interruptCallback;
  ctx->interrupt_callback.opaque = this;
  const AVInputFormat* forced = nullptr;
  if (format && *format) {
    forced = av_find_input_format(format);
    if (!forced) {
      avformat_free_context(ctx);
      fail(VAVLoadError::Refused, "unknown format");
      return false;
    }
  }
  AVDictionary* opts = nullptr;
  // FFmpeg enforces both lists on everything this input opens, nested
  // playlists and sessions included.
  av_dict_set(&opts, "protocol_whitelist", protocols, 0);
  av_dict_set(&opts, "format_whitelist", formats, 0);
  // One time-out covers both opening and probing: the start time is not renewed between the two
  // calls.
  beginBlocking();
  int ret = avformat_open_input(&ctx, url, forced, &opts);
  av_dict_free(&opts);
  if (ret < 0) {
    endBlocking();
    // avformat_open_input freed the context.
    const VAVLoadError why = timedOut_     ? VAVLoadError::TimedOut
                             : cancelled() ? VAVLoadError::Cancelled
                                           : VAVLoadError::Open;
    fail(why, ("open failed: " + errText(ret)).c_str());
    return false;
  }
  // From here release() closes the input, so the failure path below frees nothing itself.
  input_ = ctx;
  ret = avformat_find_stream_info(ctx, nullptr);
  endBlocking();
  if (ret < 0) {
    fail(timedOut_     ? VAVLoadError::TimedOut
         : cancelled() ? VAVLoadError::Cancelled
                       : VAVLoadError::Open,
         ("no stream information: " + errText(ret)).c_str());
    return false;
  }
  return true;
}

// `out` is written only on success. After a failure the caller's pointer is still null and
// release() has nothing to free. A thread count of 0 or less leaves FFmpeg's default.
bool VAVideo::openDecoder(int index, int threads, AVCodecContext*& out) {
  const AVStream* st = input_->streams[index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return false;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return false;
  if (avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
    avcodec_free_context(&ctx);
    return false;
  }
  ctx->pkt_timebase = st->time_base;
  if (threads > 0) ctx->thread_count = threads;
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    return false;
  }
  out = ctx;
  return true;
}

// The first enabled stream of each kind is taken. If it cannot be decoded its index returns to -1
// and the other kind plays alone; no later stream of the same kind is tried. The load fails only
// when neither remains or the video facts are unusable.
bool VAVideo::openStreams() {
  videoIndex_ = audioIndex_ = -1;
  for (unsigned i = 0; i < input_->nb_streams; ++i) {
    const AVMediaType type = input_->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && playVideo_ && videoIndex_ < 0) videoIndex_ = int(i);
    if (type == AVMEDIA_TYPE_AUDIO && playAudio_ && audioIndex_ < 0) audioIndex_ = int(i);
  }
  if (videoIndex_ < 0 && audioIndex_ < 0) {
    fail(VAVLoadError::NoStream, "no video or audio stream");
    return false;
  }
  if (videoIndex_ >= 0 && !openDecoder(videoIndex_, videoThreads_, videoCtx_)) videoIndex_ = -1;
  // The order of the tests matters: audioCtx_ is null until openDecoder succeeds, so its sample
  // format may only be read last.
  if (audioIndex_ >= 0) {
    const AVCodecParameters* par = input_->streams[audioIndex_]->codecpar;
    // Without a rate or channels the audio could never be timed or mixed.
    if (par->sample_rate <= 0 || VAVAudioConverter::OutputChannels(par->ch_layout.nb_channels) == 0 ||
        !openDecoder(audioIndex_, audioThreads_, audioCtx_) ||
        VAVAudioConverter::OutputSampleFormat(audioCtx_->sample_fmt) < 0)
      audioIndex_ = -1;
  }
  if (videoIndex_ < 0 && audioIndex_ < 0) {
    fail(VAVLoadError::Decoder, "no decoder for the streams");
    return false;
  }

  if (videoIndex_ >= 0) {
    AVStream* st = input_->streams[videoIndex_];
    width_ = videoCtx_->width;
    height_ = videoCtx_->height;
    if (width_ <= 0 || height_ <= 0 || videoCtx_->pix_fmt == AV_PIX_FMT_NONE) {
      fail(VAVLoadError::Decoder, "video without size or pixel format");
      return false;
    }
    const AVRational rate = av_guess_frame_rate(input_, st, nullptr);
    frameRate_ = SafeFrameRate(rate.num, rate.den);
    videoTbNum_ = st->time_base.num;
    videoTbDen_ = st->time_base.den;
    videoStartUs_ = toUs(st->start_time, st->time_base.num, st->time_base.den);
    // One output size for every frame: the size set by the owner, else the
    // visible picture size (never the coded size, which is padded). Rows of
    // a width that is no multiple of 4 would not be whole words: such a
    // picture keeps its height and takes the nearest multiple of 4 as width
    // (638 gives 640, 637 gives 636), whatever size was asked for.
    if (width_ % 4 != 0) {
      outWidth_ = (width_ + 2) / 4 * 4;
      outHeight_ = height_;
    } else {
      outWidth_ = wantWidth_ > 0 && wantHeight_ > 0 ? wantWidth_ : width_;
      outHeight_ = wantWidth_ > 0 && wantHeight_ > 0 ? wantHeight_ : height_;
    }
    outFormat_ = pixFmt_ != AV_PIX_FMT_NONE ? pixFmt_ : (texDepth_ == 32 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24);
    outBpp_ = VAVPictureConverter::PackedBytesPerPixel(outFormat_);
    if (outBpp_ == 0) {
      fail(VAVLoadError::Decoder, "output pixel format not packed");
      return false;
    }
    // A zero in either part means the ratio is unknown; the 1.0 set by open() then stays.
    // pointAspect_ comes from the decoder, displayAspect_ from the container's stream entry.
    if (videoCtx_->sample_aspect_ratio.num != 0 && videoCtx_->sample_aspect_ratio.den != 0)
      pointAspect_ = float(av_q2d(videoCtx_->sample_aspect_ratio));
    if (st->sample_aspect_ratio.num != 0 && st->sample_aspect_ratio.den != 0)
      displayAspect_ = float(av_q2d(st->sample_aspect_ratio));
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      durationUs_ = toUs(st->duration, st->time_base.num, st->time_base.den);
  }
  if (audioIndex_ >= 0) {
    AVStream* st = input_->streams[audioIndex_];
    sampleRate_ = audioCtx_->sample_rate > 0 ? audioCtx_->sample_rate : st->codecpar->sample_rate;
    outChannels_ = VAVAudioConverter::OutputChannels(st->codecpar->ch_layout.nb_channels);
    outSampleFormat_ = VAVAudioConverter::OutputSampleFormat(audioCtx_->sample_fmt);
    audioTbNum_ = st->time_base.num;
    audioTbDen_ = st->time_base.den;
    audioStartUs_ = toUs(st->start_time, st->time_base.num, st->time_base.den);
    if (durationUs_ == 0 && st->duration != AV_NOPTS_VALUE && st->duration > 0)
      durationUs_ = toUs(st->duration, st->time_base.num, st->time_base.den);
  }
  // Last choice for the duration: the video stream's own comes first, then the audio stream's,
  // then the whole input's. 0 remains when none is known.
  if (durationUs_ == 0 && input_->duration != AV_NOPTS_VALUE && input_->duration > 0)
    durationUs_ = input_->duration;  // AV_TIME_BASE is microseconds
  return true;
}

// Waits on the loading thread while the decoders fill the rings. The limit is five seconds beyond
// the read time-out: the default 10000 ms gives 15 s in all. Muted sound is not decoded, so its
// target is 0.
bool VAVideo::preBuffer() {
  const int64_t deadline = NowUs() + (int64_t(loadTimeOutMs_) + 5000) * 1000;
  const uint64_t videoTarget = videoIndex_ >= 0 ? videoRing_.Capacity() : 0;
  const uint64_t audioTarget = audioIndex_ >= 0 && !audioMuted_ ? audioRing_.Capacity() : 0;
  std::unique_lock<std::mutex> lock(loadMutex_);
  for (;;) {
    const bool full = decodedFrames_ >= videoTarget && decodedChunks_ >= audioTarget;
    if (full) return true;
    if (cancelled() || videoFailed_ || audioFailed_) break;
    // With a video stream at least one picture is required; sound chunks alone are enough only
    // when there is no video.
    if (readerEnded_) {
      // A short clip may end before the rings are full.
      if (decodedFrames_ > 0 || (videoIndex_ < 0 && decodedChunks_ > 0)) return true;
      break;
    }
    if (NowUs() >= deadline) break;
    // The wait is kept short because ForceExit and Stop set their flags without notifying loadCv_;
    // the loop has to look at them itself.
    loadCv_.wait_for(lock, std::chrono::milliseconds(10));
  }
  if (forceExit_)
    fail(VAVLoadError::Cancelled, "cancelled while pre-buffering");
  else if (timedOut_)
    fail(VAVLoadError::TimedOut, "timed out while pre-buffering");
  else
    fail(VAVLoadError::NoFrames, "no frames decoded");
  return false;
}

bool VAVideo::cancelled() const {
  return abort_.load() || forceExit_.load();
}

// abort_ is raised before the wake-ups so that a woken thread finds it set and does not go back to
// waiting. Harmless when no thread runs, but it must not be called on one of the three threads,
// which would join itself.
void VAVideo::stopThreads() {
  abort_ = true;
  videoQueue_.Wake();
  audioQueue_.Wake();
  videoRing_.Wake();
  audioRing_.Wake();
  readerCv_.notify_all();
  if (reader_.joinable()) reader_.join();
  if (videoThread_.joinable()) videoThread_.join();
  if (audioThread_.joinable()) audioThread_.join();
  readerEnded_ = true;
}

// Call only after stopThreads(), since the threads use the decoders and the input. The FFmpeg
// calls set the pointers to null, so a second release does nothing.
void VAVideo::release() {
  videoQueue_.Clear();
  audioQueue_.Clear();
  videoRing_.Clear();
  audioRing_.Clear();
  // Only what was made is freed: without the libraries nothing was, and the
  // calls themselves would need them.
  if (videoCtx_) avcodec_free_context(&videoCtx_);
  if (audioCtx_) avcodec_free_context(&audioCtx_);
  if (input_) avformat_close_input(&input_);
  videoIndex_ = audioIndex_ = -1;
}

bool VAVideo::Stop() {
  // Interrupt a Load or a blocking read first, then wait for it.
  abort_ = true;
  std::lock_guard<std::mutex> life(lifeMutex_);
  // Raises abort_ once more: an open() that held the lock in the meantime may have cleared it.
  stopThreads();
  release();
  loaded_ = paused_ = playing_ = false;
  clockRunning_ = false;
  return true;
}

// Resuming moves the origin forward by the length of the pause: stopped at stream time 5 s and
// resumed 2 s later, the clock goes on from 5 s. A first start sets the origin so that stream time
// begins at `start`. A clock already running is left as it is.
bool VAVideo::Play() {
  if (!loaded_ || readerEnded_) return false;
  const int64_t now = NowUs();
  // Taken and cleared in one step, so a repeated Play cannot add the same pause twice.
  const int64_t pausedAt = pauseTime_.exchange(0);
  if (pausedAt != 0 && clockRunning_) {
    clockOrigin_ += now - pausedAt;
  } else if (!clockRunning_) {
    // Without a seek the clock begins at the later of the two start times, the point from which
    // both streams have something to play.
    const int64_t start = seeked_ ? seekPosUs_.load() : std::max(videoStartUs_, audioStartUs_);
    clockOrigin_ = now - start;
    clockRunning_ = true;
  }
  paused_ = false;
  playing_ = true;
  readerCv_.notify_all();
  return true;
}

bool VAVideo::Pause() {
  if (!loaded_ || readerEnded_) return false;
  // The exchange keeps the first pause time when Pause is called twice; a later one would make the
  // frozen stream time jump forward.
  if (!paused_.exchange(true) && clockRunning_) pauseTime_ = NowUs();
  return true;
}

int64_t VAVideo::StreamTimeUs() const {
  if (!clockRunning_) return 0;
  const int64_t pausedAt = pauseTime_.load();
  return (pausedAt != 0 ? pausedAt : NowUs()) - clockOrigin_.load();
}

VAVFramePtr VAVideo::GetVFrame() {
  if (!clockRunning_) return nullptr;
  return videoRing_.TakeDue(StreamTimeUs());
}

// The lowest possible bound makes NextAfter look at everything stored. A picture stamped 1040000
// at stream time 1000000 gives 40000; an overdue one gives 0.
int64_t VAVideo::UsToNextVFrame() const {
  if (!clockRunning_) return -1;
  const int64_t earliest = videoRing_.NextAfter(std::numeric_limits<int64_t>::min());
  if (earliest < 0) return -1;
  return std::max<int64_t>(0, earliest - StreamTimeUs());
}

// Does not look at the clock, so the caller can take pictures by its own time even before Play.
VAVFramePtr VAVideo::GetVFrame(int64_t t) {
  return videoRing_.TakeDue(t);
}

VAVFramePtr VAVideo::GetAFrame() {
  if (!clockRunning_) return nullptr;
  return audioRing_.TakeOldestDue(StreamTimeUs());
}

VAVFramePtr VAVideo::GetAFrame(int64_t t) {
  return audioRing_.TakeOldestDue(t);
}

// Indexed by video failure, audio failure, end of stream. The codes are no bit mask: video alone
// is 1, audio 2, end 3, both failures 4, audio with end 5, video with end 6, all three 7.
int VAVideo::GetError() const {
  const bool v = videoFailed_, a = audioFailed_, e = endOfStream_;
  static const int table[2][2][2] = {{{0, 3}, {2, 5}}, {{1, 6}, {4, 7}}};
  return table[v][a][e];
}

// The flag goes up before the wake-ups so that a decoder waiting on either the queue or the ring
// sees it. It lasts until the next open().
void VAVideo::BreakVideoParser() {
  videoBroken_ = true;
  videoQueue_.Wake();
  videoRing_.Wake();
}

void VAVideo::SetAudioMuted(bool on) {
  // The exchange returns the previous state, so the ring is emptied only on a real change from
  // muted to audible, not when sound was already on.
  if (audioMuted_.exchange(on) && !on) {
    // What was decoded before the mute is long past.
    audioRing_.Clear();
    audioUnmuted_ = true;
  }
  audioQueue_.Wake();
}

void VAVideo::BreakAudioParser() {
  audioBroken_ = true;
  audioQueue_.Wake();
  audioRing_.Wake();
}

// FFmpeg polls this during blocking I/O and gives up the call on a non-zero result. It reads only
// atomics and a setting and takes no lock, so it cannot hang on a Stop that is waiting. timedOut_
// lets the caller tell a time-out from other failures, since FFmpeg just returns an error.
int VAVideo::interruptCallback(void* self) {
  auto* v = static_cast<VAVideo*>(self);
  if (v->forceExit_.load() || v->abort_.load()) return 1;
  const int64_t since = v->blockingSince_.load();
  if (since != 0 && NowUs() - since > int64_t(v->loadTimeOutMs_) * 1000) {
    v->timedOut_ = true;
    return 1;
  }
  return 0;
}

// Starts the time-out that interruptCallback measures. The pair does not nest: an inner
// endBlocking would switch off the limit for the outer call.
void VAVideo::beginBlocking() {
  blockingSince_ = NowUs();
}
void VAVideo::endBlocking() {
  blockingSince_ = 0;
}
