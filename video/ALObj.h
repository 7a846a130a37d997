// ALObj — one OpenAL source with the buffers it plays, and SelALFormat.
//
// OpenAL needs a current context (ALEnv) before a source can exist. Without
// one an ALObj is inert: it has no source, its operations answer false or 0,
// and an owner that needs sound must switch it off cleanly.
#pragma once

#include <cstddef>
#include <vector>

// OpenAL format for `channels` interleaved channels of `format`
// (ALObj::VALSampleFormat); 0 when the OpenAL implementation has none.
int SelALFormat(int channels, int format);

class ALObj {
 public:
  enum VALSampleFormat { kNone = -1, kU8 = 0, kS16 = 1, kS32 = 2, kFloat = 3, kDouble = 4 };

  ALObj();
  virtual ~ALObj();
  ALObj(const ALObj&) = delete;
  ALObj& operator=(const ALObj&) = delete;

  virtual bool Play();
  virtual bool Stop();
  virtual bool Pause();
  virtual bool Playing();
  virtual bool Seek(float seconds);
  virtual float GetSeek();
  virtual bool SeekS(int samples);
  virtual int GetSeekS();
  virtual void SetLoop(bool on);
  virtual bool GetLoop();
  // Stops the source and frees its buffers (the source stays).
  virtual void Dispose();
  virtual bool Load(const char* path) { return false; }

  // Generates the source when a context is current now; true when one exists.
  bool EnsureSource();
  unsigned GetSource() const { return source_; }
  int GetLastError() const { return lastError_; }

  // Source properties.
  void SetGain(float gain);
  float GetGain();
  void SetPitch(float pitch);
  float GetPitch();
  void SetPosition(float x, float y, float z);
  void SetRelative(bool on);

  // Buffers: generate `n` (replacing any held), fill one, queue and unqueue.
  bool GenBuffers(int n);
  void DeleteBuffers();
  int GetBufferCount() const { return int(buffers_.size()); }
  unsigned GetBuffer(int i) const { return i >= 0 && i < int(buffers_.size()) ? buffers_[i] : 0; }
  bool FillBuffer(unsigned buffer, int alFormat, const void* data, int bytes, int rate);
  bool QueueBuffers(const unsigned* ids, int n);
  // Unqueues up to `max` played buffers into `ids`; the count.
  int UnqueueBuffers(unsigned* ids, int max);
  int CountQueued();
  int CountProcessed();
  // True while the source state is AL_PLAYING.
  bool SourcePlaying();

 protected:
  bool check();

 private:
  unsigned source_ = 0;
  std::vector<unsigned> buffers_;
  int lastError_ = 0;
  bool loop_ = false;
};
