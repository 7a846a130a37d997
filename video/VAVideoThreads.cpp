// VAVideo: the reader and decoder threads, and Seek.
#include <algorithm>
#include <chrono>
#include <climits>

#include "video/VAVAudioConverter.h"
#include "video/VAVPictureConverter.h"
#include "video/VAVideo.h"
#include "video/VideoLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

int64_t stampUs(int64_t ts, int64_t num, int64_t den) {
  return av_rescale_q(ts, AVRational{int(num), int(den)}, AVRational{1, 1000000});
}

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

}  // namespace

// --- reader ---------------------------------------------------------------

bool VAVideo::readWanted() const {
  const bool video = videoIndex_ >= 0 && !videoBroken_;
  const bool audio = audioIndex_ >= 0 && !audioBroken_;
  const size_t vq = videoQueue_.Size();
  // A consumer that takes only one kind must not make the other queue grow
  // without bound.
  if (video && vq >= videoQueueLimit_ * 8) return false;
  if (audio && audioQueue_.Size() >= audioQueueLimit_ * 8) return false;
  return (video && vq < videoQueueLimit_) || (audio && audioQueue_.Size() < audioQueueLimit_);
}

void VAVideo::readerMain() {
  lastPacketUs_ = NowUs();
  bool ended = false;
  while (!cancelled()) {
    if (paused_ || seekPending_ || !readWanted()) {
      std::unique_lock<std::mutex> lock(readerCvMutex_);
      readerCv_.wait_for(lock, std::chrono::milliseconds(5));
      continue;
    }
    VAVPacketPtr packet(av_packet_alloc());
    if (!packet) break;
    int ret;
    {
      std::lock_guard<std::mutex> lock(readMutex_);
      beginBlocking();
      ret = av_read_frame(input_, packet.get());
      endBlocking();
    }
    if (ret == AVERROR(EAGAIN)) {
      std::unique_lock<std::mutex> lock(readerCvMutex_);
      readerCv_.wait_for(lock, std::chrono::milliseconds(2));
      continue;
    }
    if (ret < 0) {
      if (cancelled()) break;
      // A passing I/O error is retried until the stream has been silent for
      // the load time-out; the end of the input, a time-out or an interrupt end it.
      const bool final = ret == AVERROR_EOF || ret == AVERROR_EXIT || timedOut_ ||
                         (input_->pb && avio_feof(input_->pb)) ||
                         NowUs() - lastPacketUs_ > int64_t(loadTimeOutMs_) * 1000;
      if (!final) {
        std::unique_lock<std::mutex> lock(readerCvMutex_);
        readerCv_.wait_for(lock, std::chrono::milliseconds(10));
        continue;
      }
      if (ret == AVERROR_EOF && loopInput_ && restartInput()) continue;
      VideoLog(VideoLogLevel::Info, "video: input ended (%s)",
               ret == AVERROR_EOF ? "end of file"
               : timedOut_        ? "time-out"
                                  : "error");
      endOfInput();
      ended = true;
      break;
    }
    lastPacketUs_ = NowUs();
    if (loopInput_) shiftPacket(packet.get());
    if (packet->stream_index == videoIndex_ && !videoBroken_)
      videoQueue_.Push(std::move(packet));
    else if (packet->stream_index == audioIndex_ && !audioBroken_)
      audioQueue_.Push(std::move(packet));
  }
  if (ended) {
    // Let the decoders finish what was read; a Stop ends the wait.
    while (!cancelled() && (videoRunning_ || audioRunning_)) {
      std::unique_lock<std::mutex> lock(readerCvMutex_);
      readerCv_.wait_for(lock, std::chrono::milliseconds(5));
    }
    if (!cancelled()) endOfStream_ = true;
  }
  playing_ = false;
  readerEnded_ = true;
  loadCv_.notify_all();
  if (endEv_) endEv_(endUser_);
}

void VAVideo::shiftPacket(AVPacket* packet) {
  if (packet->stream_index < 0 || unsigned(packet->stream_index) >= input_->nb_streams) return;
  const AVRational tb = input_->streams[packet->stream_index]->time_base;
  if (tb.num <= 0 || tb.den <= 0) return;
  const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
  if (ts != AV_NOPTS_VALUE) {
    const int64_t start = stampUs(ts, tb.num, tb.den);
    const int64_t length = packet->duration > 0 ? stampUs(packet->duration, tb.num, tb.den) : 0;
    loopFirstUs_ = std::min(loopFirstUs_, start);
    loopEndUs_ = std::max(loopEndUs_, start + length);
  }
  if (loopShiftUs_ == 0) return;
  const int64_t shift = av_rescale_q(loopShiftUs_, AVRational{1, 1000000}, tb);
  if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
  if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
}

bool VAVideo::restartInput() {
  if (loopEndUs_ <= loopFirstUs_) return false;
  const int64_t start = input_->start_time != AV_NOPTS_VALUE ? input_->start_time : 0;
  int ret;
  {
    std::lock_guard<std::mutex> lock(readMutex_);
    beginBlocking();
    ret = avformat_seek_file(input_, -1, INT64_MIN, start, start, 0);
    endBlocking();
  }
  if (ret < 0) return false;
  // Times of the next round continue where this one ended.
  loopShiftUs_ += loopEndUs_ - loopFirstUs_;
  loopFirstUs_ = INT64_MAX;
  loopEndUs_ = INT64_MIN;
  return true;
}

void VAVideo::endOfInput() {
  if (videoIndex_ >= 0) videoQueue_.PushEnd();
  if (audioIndex_ >= 0) audioQueue_.PushEnd();
}

// --- video decoder --------------------------------------------------------

void VAVideo::videoMain() {
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  VAVPictureConverter conv;
  const auto stop = [this] { return cancelled() || videoBroken_.load(); };
  // The output layout was checked when the stream opened.
  bool ok = frame && conv.Setup(outWidth_, outHeight_, outFormat_);
  while (ok) {
    VAVPacketPtr packet;
    unsigned epoch = 0;
    const auto got = videoQueue_.Pop(packet, epoch, stop);
    readerCv_.notify_all();
    if (got == VAVPacketQueue::Got::Cancelled) break;
    std::lock_guard<std::mutex> lock(videoDecodeMutex_);
    // A seek emptied the queue after this packet was taken: it is stale.
    if (epoch != videoQueue_.Epoch()) continue;
    if (!decodeVideoPacket(got == VAVPacketQueue::Got::End ? nullptr : packet.get(), frame.get(), conv)) break;
    if (got == VAVPacketQueue::Got::End) break;
  }
  videoRunning_ = false;
  readerCv_.notify_all();
}

bool VAVideo::decodeVideoPacket(AVPacket* packet, AVFrame* frame, VAVPictureConverter& conv) {
  int ret = avcodec_send_packet(videoCtx_, packet);
  bool failed = ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF;
  while (!failed) {
    ret = avcodec_receive_frame(videoCtx_, frame);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) {
      failed = true;
      break;
    }
    const bool pushed = pushVideo(frame, conv);
    av_frame_unref(frame);
    if (!pushed && cancelled()) return false;
  }
  if (!failed) {
    videoErrors_ = 0;
    return true;
  }
  if (++videoErrors_ > kMaxDecodeErrors) {
    VideoLog(VideoLogLevel::Error, "video: too many video decode errors");
    videoFailed_ = true;
    abort_ = true;
    return false;
  }
  return true;
}

bool VAVideo::pushVideo(AVFrame* picture, VAVPictureConverter& conv) {
  if (codedWidth_ == 0) {
    codedWidth_ = videoCtx_->coded_width;
    codedHeight_ = videoCtx_->coded_height;
  }
  std::shared_ptr<VAVFrame> out = videoPool_->Get();
  if (!conv.Convert(picture, out->bytes)) return false;
  out->width = outWidth_;
  out->height = outHeight_;
  out->bytesPerPixel = outBpp_;
  out->pixelFormat = outFormat_;
  const int64_t step = int64_t(1000000.0 / double(frameRate_));
  if (ignoreTs_) {
    out->timeUs = videoStamp_ < 0 ? 0 : videoStamp_ + step;
  } else {
    const int64_t ts = picture->best_effort_timestamp;
    out->timeUs = ts != AV_NOPTS_VALUE ? stampUs(ts, videoTbNum_, videoTbDen_)
                                       : (videoStamp_ < 0 ? videoStartUs_ : videoStamp_ + step);
  }
  videoStamp_ = out->timeUs;
  const bool stored =
      videoRing_.PushWait(std::move(out), [this] { return cancelled() || seekPending_.load() || videoBroken_.load(); });
  if (stored) {
    ++decodedFrames_;
    loadCv_.notify_all();
  }
  return stored;
}

// --- audio decoder --------------------------------------------------------

void VAVideo::audioMain() {
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  VAVAudioConverter conv;
  const auto stop = [this] { return cancelled() || audioBroken_.load(); };
  while (frame) {
    VAVPacketPtr packet;
    unsigned epoch = 0;
    const auto got = audioQueue_.Pop(packet, epoch, stop);
    readerCv_.notify_all();
    if (got == VAVPacketQueue::Got::Cancelled) break;
    std::lock_guard<std::mutex> lock(audioDecodeMutex_);
    if (epoch != audioQueue_.Epoch()) continue;
    if (audioUnmuted_.exchange(false)) avcodec_flush_buffers(audioCtx_);
    if (audioMuted_ && got == VAVPacketQueue::Got::Packet) {
      // Not heard: not decoded. Generated times run on by the packet's length.
      if (ignoreTs_ && audioStamp_ >= 0 && packet->duration > 0)
        audioStamp_ += stampUs(packet->duration, audioTbNum_, audioTbDen_);
      continue;
    }
    if (!decodeAudioPacket(got == VAVPacketQueue::Got::End ? nullptr : packet.get(), frame.get(), conv)) break;
    if (got == VAVPacketQueue::Got::End) break;
  }
  audioRunning_ = false;
  readerCv_.notify_all();
}

bool VAVideo::decodeAudioPacket(AVPacket* packet, AVFrame* frame, VAVAudioConverter& conv) {
  int ret = avcodec_send_packet(audioCtx_, packet);
  bool failed = ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF;
  while (!failed) {
    ret = avcodec_receive_frame(audioCtx_, frame);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) {
      failed = true;
      break;
    }
    const bool pushed = pushAudio(frame, conv);
    av_frame_unref(frame);
    if (!pushed && cancelled()) return false;
  }
  if (!failed) {
    audioErrors_ = 0;
    return true;
  }
  if (++audioErrors_ > kMaxDecodeErrors) {
    VideoLog(VideoLogLevel::Error, "video: too many audio decode errors");
    audioFailed_ = true;
    abort_ = true;
    return false;
  }
  return true;
}

bool VAVideo::pushAudio(AVFrame* samples, VAVAudioConverter& conv) {
  std::shared_ptr<VAVFrame> out = audioPool_->Get();
  int channels = 0, format = -1;
  if (!conv.Convert(samples, out->bytes, channels, format) || out->bytes.empty()) return false;
  out->channels = channels;
  out->sampleFormat = format;
  out->sampleRate = samples->sample_rate;
  // Chunk length from its own sample count and rate (both checked above).
  const int64_t length = int64_t(samples->nb_samples) * 1000000 / samples->sample_rate;
  if (ignoreTs_) {
    out->timeUs = audioStamp_ < 0 ? 0 : audioStamp_ + length;
  } else {
    const int64_t ts = samples->best_effort_timestamp;
    out->timeUs = ts != AV_NOPTS_VALUE ? stampUs(ts, audioTbNum_, audioTbDen_)
                                       : (audioStamp_ < 0 ? audioStartUs_ : audioStamp_ + length);
  }
  audioStamp_ = out->timeUs;
  const bool stored =
      audioRing_.PushWait(std::move(out), [this] { return cancelled() || seekPending_.load() || audioBroken_.load(); });
  if (stored) {
    ++decodedChunks_;
    loadCv_.notify_all();
    std::lock_guard<std::mutex> lock(chunkEvMutex_);
    if (chunkEv_) chunkEv_(chunkUser_);
  }
  return stored;
}

// --- seek -----------------------------------------------------------------

bool VAVideo::Seek(int64_t positionUs) {
  if (positionUs < 0 || !loaded_ || readerEnded_) return false;
  std::lock_guard<std::mutex> life(lifeMutex_);
  if (!loaded_ || readerEnded_ || !input_) return false;
  std::lock_guard<std::mutex> read(readMutex_);
  seekPending_ = true;
  videoRing_.Wake();
  audioRing_.Wake();
  std::lock_guard<std::mutex> videoLock(videoDecodeMutex_);
  std::lock_guard<std::mutex> audioLock(audioDecodeMutex_);
  const int64_t base = input_->start_time != AV_NOPTS_VALUE ? input_->start_time : 0;
  const int64_t target = base + positionUs;
  beginBlocking();
  int ret = avformat_seek_file(input_, -1, INT64_MIN, target, target, 0);
  endBlocking();
  if (ret < 0) {
    seekPending_ = false;
    VideoLog(VideoLogLevel::Warning, "video: seek not possible");
    return true;
  }
  videoQueue_.Clear();
  audioQueue_.Clear();
  videoRing_.Clear();
  audioRing_.Clear();
  if (videoCtx_) avcodec_flush_buffers(videoCtx_);
  if (audioCtx_) avcodec_flush_buffers(audioCtx_);

  // The first packet with a time tells where the stream really resumes.
  int64_t position = positionUs;
  for (int tries = 0; tries < 10000 && !cancelled(); ++tries) {
    VAVPacketPtr packet(av_packet_alloc());
    if (!packet) break;
    beginBlocking();
    ret = av_read_frame(input_, packet.get());
    endBlocking();
    if (ret == AVERROR(EAGAIN)) continue;
    if (ret < 0) {
      if (ret == AVERROR_EOF || timedOut_) {
        endOfInput();
        break;
      }
      continue;
    }
    const int index = packet->stream_index;
    const bool video = index == videoIndex_ && !videoBroken_;
    const bool audio = index == audioIndex_ && !audioBroken_;
    if ((!video && !audio) || packet->dts == AV_NOPTS_VALUE) continue;
    position = video ? stampUs(packet->dts, videoTbNum_, videoTbDen_) : stampUs(packet->dts, audioTbNum_, audioTbDen_);
    (video ? videoQueue_ : audioQueue_).Push(std::move(packet));
    break;
  }
  seekPosUs_ = position;
  seeked_ = true;
  if (clockRunning_) {
    const int64_t pausedAt = pauseTime_.load();
    clockOrigin_ = (pausedAt != 0 ? pausedAt : NowUs()) - position;
  }
  videoRing_.SetNewestTime(position);
  audioRing_.SetNewestTime(position);
  videoStamp_ = videoIndex_ >= 0 ? position - int64_t(1000000.0 / double(frameRate_)) : -1;
  audioStamp_ = -1;
  lastPacketUs_ = NowUs();
  seekPending_ = false;
  readerCv_.notify_all();
  return true;
}
