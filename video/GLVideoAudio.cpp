// GLVideo: the sound output thread.
//
// One round per start or seek: pre-buffer n chunks into n OpenAL buffers,
// queue them, wait for the clock, start the source and set the stream clock
// from the sound's start so that the picture follows what is heard; then
// refill each buffer as it has been played, pause and resume with the
// picture, and put the picture back on the sound when the two drift apart.
//
// Every wait is on audioCv_ (stop, seek, pause and resume, Play, and each
// chunk the decoder stores wake it) or a timer of this thread: the
// pre-buffer's step, or the end of the buffer playing now.
#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "video/ALEnv.h"
#include "video/ALOutputFormat.h"
#include "video/GLVideo.h"
#include "video/VideoLog.h"

namespace {

// Tries at taking a stopped source's buffers off its queue.
constexpr int kUnqueueTries = 31;
// Pre-buffer attempts before the sound is given up.
constexpr int kMaxPrebufAttempts = 8000;
// The picture is put back on the sound when they drift this far apart
// (OpenAL reports its offset in steps of its mixing period, about 20 ms).
constexpr int64_t kRepinUs = 30000;

int bytesPerSample(int format) {
  return format == 1 ? 2 : (format == 2 || format == 3) ? 4 : 1;
}

}  // namespace

void GLVideo::chunkArrived(void* self) {
  auto* me = static_cast<GLVideo*>(self);
  ++me->chunkSerial_;
  me->audioWake();
}

void GLVideo::audioWake() {
  // Taking the lock orders the flag just set before the waiter's check.
  { std::lock_guard<std::mutex> lock(audioMutex_); }
  audioCv_.notify_all();
}

bool GLVideo::startAudio(const std::shared_ptr<VAVideo>& dec) {
  std::lock_guard<std::mutex> life(audioLife_);
  if (audioThread_.joinable()) {
    if (audioActive_) return true;
    audioThread_.join();  // it ended by itself
  }
  audioStop_ = false;
  audioSeek_ = false;
  audioReady_ = false;
  audioActive_ = true;
  audioDec_ = dec;
  dec->SetChunkEvent(&GLVideo::chunkArrived, this);
  dec->SetAudioMuted(false);
  audioThread_ = std::thread(&GLVideo::audioMain, this, dec);
  return true;
}

void GLVideo::stopAudio() {
  std::lock_guard<std::mutex> life(audioLife_);
  audioStop_ = true;
  audioWake();
  if (audioThread_.joinable()) audioThread_.join();
  if (audioDec_) {
    audioDec_->SetChunkEvent(nullptr, nullptr);
    audioDec_->SetAudioMuted(true);
    audioDec_.reset();
  }
  audioReady_ = false;
}

void GLVideo::waitAudioReady() {
  std::unique_lock<std::mutex> lock(audioMutex_);
  audioCv_.wait(lock, [&] { return audioReady_.load() || !audioActive_.load(); });
}

void GLVideo::SetPlayAudio(bool on) {
  auto dec = decoder();
  if (!dec || !hasAudioStream_) {
    // Not loaded yet: a setting for the next Load.
    if (!dec) playAudio_ = on;
    return;
  }
  if (on == playAudio_.load()) return;
  playAudio_ = on;
  if (on)
    startAudio(dec);
  else
    stopAudio();
}

bool GLVideo::audioGiveUp(VAVideo& dec, const char* why) {
  VideoLog(VideoLogLevel::Warning, "video: sound off (%s)", why);
  dec.BreakAudioParser();
  playAudio_ = false;
  hasAudioStream_ = false;
  return false;
}

bool GLVideo::fillChunk(AudioOut& out, unsigned id, const VAVFrame& chunk, Queued& entry) {
  if (chunk.channels <= 0 || chunk.sampleRate <= 0 || chunk.bytes.empty()) return false;
  if (chunk.channels != out.channels || chunk.sampleFormat != out.format) {
    const ALOutputPlan plan = PlanALOutput(chunk.channels, chunk.sampleFormat, SelALFormat);
    out.channels = chunk.channels;
    out.format = chunk.sampleFormat;
    out.alFormat = plan.alFormat;
    out.downmix = plan.downmix;
    out.to16 = plan.to16;
  }
  if (out.alFormat == 0) return false;
  const uint8_t* data = chunk.bytes.data();
  size_t bytes = chunk.bytes.size();
  if (out.downmix || out.to16) {
    out.scratch.assign(chunk.bytes.begin(), chunk.bytes.end());
    ALOutputPlan plan;
    plan.alFormat = out.alFormat;
    plan.downmix = out.downmix;
    plan.to16 = out.to16;
    bytes = ALShapeChunk(out.scratch.data(), bytes, chunk.channels, chunk.sampleFormat, plan);
    data = out.scratch.data();
  }
  if (!FillBuffer(id, out.alFormat, data, int(bytes), chunk.sampleRate)) return false;
  entry.id = id;
  entry.timeUs = chunk.timeUs;
  entry.frames = int64_t(chunk.bytes.size() / size_t(chunk.channels * bytesPerSample(chunk.sampleFormat)));
  entry.rate = chunk.sampleRate;
  return true;
}

void GLVideo::audioUnqueueAll(std::unique_lock<std::mutex>& lock) {
  ALObj::Stop();
  for (int i = 0; i < kUnqueueTries && CountQueued() > 0; ++i) {
    unsigned ids[64];
    const int n = UnqueueBuffers(ids, 64);
    if (n == 0 && CountQueued() > 0) audioCv_.wait_for(lock, std::chrono::milliseconds(1));
  }
  queued_.clear();
}

bool GLVideo::GetAudioPosition(int64_t& streamUs) {
  std::lock_guard<std::mutex> lock(audioMutex_);
  return audioPositionLocked(streamUs);
}

bool GLVideo::audioPositionLocked(int64_t& streamUs) {
  if (queued_.empty() || !SourcePlaying()) return false;
  // The offset counts from the start of the first buffer still queued,
  // played ones included.
  int64_t offset = ALObj::GetSeekS();
  for (const Queued& q : queued_) {
    if (offset < q.frames) {
      streamUs = q.timeUs + offset * 1000000 / q.rate;
      return true;
    }
    offset -= q.frames;
  }
  return false;
}

int64_t GLVideo::usToBufferEnd() {
  int64_t offset = ALObj::GetSeekS();
  for (const Queued& q : queued_) {
    if (offset < q.frames) return (q.frames - offset) * 1000000 / q.rate;
    offset -= q.frames;
  }
  return 0;
}

void GLVideo::audioMain(std::shared_ptr<VAVideo> dec) {
  VAVideo& d = *dec;
  const auto finish = [&] {
    std::unique_lock<std::mutex> lock(audioMutex_);
    audioUnqueueAll(lock);
    ALObj::Dispose();
    audioActive_ = false;
    audioReady_ = false;
    audioCv_.notify_all();
  };
  // The OpenAL context: the one current, else (when the owner allows) the
  // program's own, opened here rather than on the thread that asked.
  if (!EnsureSource() && ownAudioContext_) ALEnv::EnsureShared();
  AudioOut out;
  const ALOutputPlan plan = PlanALOutput(d.GetChannels(), d.GetSampleFormat(), SelALFormat);
  if (!EnsureSource() || plan.alFormat == 0) {
    audioGiveUp(d, EnsureSource() ? "no OpenAL format for the stream's sound" : "no OpenAL context");
    finish();
    return;
  }
  // As many buffers as chunks the decoder keeps ready.
  const int n = std::max(2, int(d.GetAudioRingSize()));
  if (!GenBuffers(n)) {
    audioGiveUp(d, "no OpenAL buffers");
    finish();
    return;
  }
  // 1 s / (⌈pre-buffering × 1.5⌉ × 1000): 1 ms for up to 2/3 s of pre-buffering.
  const int64_t steps = std::max<int64_t>(1, int64_t(std::ceil(double(GetPreBuffering()) * 1.5)));
  const int64_t stepUs = 1000000 / (steps * 1000);
  const auto stopOrSeek = [&] { return audioStop_.load() || audioSeek_.load(); };

  while (!audioStop_) {
    std::unique_lock<std::mutex> lock(audioMutex_);
    // --- pre-buffer: n chunks from where the stream is now ---
    audioUnqueueAll(lock);
    audioSeek_ = false;
    const int64_t start = d.ClockRunning() ? d.StreamTimeUs() : std::max(d.GetAudioStart(), d.GetSeekPosition());
    VideoSay("prebuffering audio (%i)...", n);
    int filled = 0;
    int64_t p = 0, first = -1, lead = 0;
    bool gaveUp = false;
    for (int attempt = 0; filled < n && !stopOrSeek(); ++attempt) {
      if (attempt > kMaxPrebufAttempts || (!d.HasAudio() && filled == 0)) {
        gaveUp = true;
        break;
      }
      if (attempt >= 4 * n && filled > 0) break;
      if (VAVFramePtr chunk = d.GetAFrame(start + p)) {
        Queued entry{};
        if (fillChunk(out, GetBuffer(filled), *chunk, entry)) {
          queued_.push_back(entry);
          if (first < 0) first = chunk->timeUs;
          const int64_t length = entry.frames * 1000000 / entry.rate;
          lead += length;
          p += length;
          ++filled;
          VideoSay("prebuf: %i", filled);
        }
      } else if (d.ReaderEnded()) {
        break;
      }
      // The pre-buffer's step: a timer of this thread, ended early by a stop or seek.
      audioCv_.wait_for(lock, std::chrono::microseconds(stepUs), stopOrSeek);
      if (filled < n) p += stepUs;
    }
    if (audioStop_) break;
    if (audioSeek_) continue;
    if (gaveUp || filled == 0) {
      if (gaveUp) audioGiveUp(d, "no sound decoded");
      break;
    }
    std::vector<unsigned> ids;
    for (const Queued& q : queued_) ids.push_back(q.id);
    QueueBuffers(ids.data(), int(ids.size()));
    audioChunks_ += uint64_t(filled);
    VideoSay("audio prebuf complete");
    audioReady_ = true;
    audioCv_.notify_all();

    // --- start with the clock: the picture follows the sound ---
    VideoSay("waiting start audio");
    audioCv_.wait(lock, [&] { return stopOrSeek() || (d.IsPlaying() && !d.IsPaused()) || d.ReaderEnded(); });
    if (audioStop_ || d.ReaderEnded()) break;
    if (audioSeek_) continue;
    VideoSay("play audio");
    ALObj::Play();
    d.SetClockOrigin(VAVideo::NowUs() - first);

    // --- steady play ---
    bool sourcePaused = false;
    std::vector<unsigned> spare;
    while (!stopOrSeek()) {
      if (paused_) {
        if (!sourcePaused) ALObj::Pause();
        sourcePaused = true;
        audioCv_.wait(lock, [&] { return stopOrSeek() || !paused_.load(); });
        continue;
      }
      if (sourcePaused) {
        ALObj::Play();
        sourcePaused = false;
      }
      // Ran dry: every buffer was played (a stopped source counts all its
      // buffers as played, fresh ones too, so they all come off its queue).
      if (!SourcePlaying()) {
        unsigned ids[64];
        for (int i = 0; i < kUnqueueTries && CountQueued() > 0; ++i) {
          const int got = UnqueueBuffers(ids, 64);
          spare.insert(spare.end(), ids, ids + got);
        }
        queued_.clear();
      }
      // Refill what has been played with the chunk due a lead time ahead.
      bool starved = false;
      for (int played = CountProcessed() + int(spare.size()); played > 0; --played) {
        VAVFramePtr chunk = d.GetAFrame(d.StreamTimeUs() + lead);
        if (!chunk) {
          starved = true;
          break;
        }
        unsigned id = 0;
        if (!spare.empty()) {
          id = spare.back();
          spare.pop_back();
        } else if (UnqueueBuffers(&id, 1) == 1) {
          if (!queued_.empty()) queued_.pop_front();
        } else {
          break;
        }
        Queued entry{};
        if (fillChunk(out, id, *chunk, entry) && QueueBuffers(&id, 1)) {
          queued_.push_back(entry);
          ++audioChunks_;
        } else {
          spare.push_back(id);
        }
      }
      // Ran dry, and there is sound again: play on.
      if (!SourcePlaying() && CountQueued() > 0) ALObj::Play();
      int64_t heard = 0;
      if (audioPositionLocked(heard)) {
        const int64_t now = VAVideo::NowUs();
        if (std::llabs(heard - (now - d.GetClockOrigin())) > kRepinUs) d.SetClockOrigin(now - heard);
      }
      // The end: nothing more will come and everything was played.
      if (d.ReaderEnded() && CountQueued() == CountProcessed()) break;
      const uint64_t seen = chunkSerial_.load();
      const int64_t wait = std::clamp<int64_t>(usToBufferEnd() + 1000, 2000, 100000);
      audioCv_.wait_for(lock, std::chrono::microseconds(wait),
                        [&] { return stopOrSeek() || paused_.load() || (starved && chunkSerial_.load() != seen); });
    }
    if (audioSeek_) {
      VideoSay("audio seek");
      continue;
    }
    break;
  }
  finish();
}
