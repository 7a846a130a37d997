/*
 * Drives one OpenAL source and the buffers it plays. EnsureSource makes the source, in the
 * constructor or later once a context is current; without one the source operations answer false,
 * 0 or a default. Results go through check, which reads the OpenAL error and records it for
 * GetLastError. A streaming owner calls GenBuffers, then FillBuffer, QueueBuffers and Play, and
 * gets played buffers back from UnqueueBuffers to fill again.
 */
#include "video/ALObj.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "video/VAVLibs.h"

namespace {

// No context can exist before the libraries were loaded (ALEnv loads them),
// and asking OpenAL would load them: a source made before any stream played
// stays inert without that.
bool hasContext() {
  return vavlibs::Loaded() && alcGetCurrentContext();
}

}  // namespace

// The channel count picks the row and the sample format the column, so 2 channels of format 1 look
// up AL_FORMAT_STEREO16. Counts such as 3 or 5 have no row, and kNone and kDouble no column; these
// give 0.
int SelALFormat(int channels, int format) {
  static const char* const names[6][4] = {
      {"AL_FORMAT_MONO8", "AL_FORMAT_MONO16", "AL_FORMAT_MONO32", "AL_FORMAT_MONO_FLOAT32"},
      {"AL_FORMAT_STEREO8", "AL_FORMAT_STEREO16", "AL_FORMAT_STEREO32", "AL_FORMAT_STEREO_FLOAT32"},
      {"AL_FORMAT_QUAD8", "AL_FORMAT_QUAD16", "AL_FORMAT_QUAD32", "AL_FORMAT_QUAD_FLOAT32"},
      {"AL_FORMAT_51CHN8", "AL_FORMAT_51CHN16", "AL_FORMAT_51CHN32", "AL_FORMAT_51CHN_FLOAT32"},
      {"AL_FORMAT_61CHN8", "AL_FORMAT_61CHN16", "AL_FORMAT_61CHN32", "AL_FORMAT_61CHN_FLOAT32"},
      {"AL_FORMAT_71CHN8", "AL_FORMAT_71CHN16", "AL_FORMAT_71CHN32", "AL_FORMAT_71CHN_FLOAT32"}};
  if (format < 0 || format > 3) return 0;
  int row;
  switch (channels) {
    case 1:
      row = 0;
      break;
    case 2:
      row = 1;
      break;
    case 4:
      row = 2;
      break;
    case 6:
      row = 3;
      break;
    case 7:
      row = 4;
      break;
    case 8:
      row = 5;
      break;
    default:
      return 0;
  }
  // Enumeration values come from the implementation; without a context the
  // extension formats are unknown.
  if (!hasContext()) return 0;
  const ALenum value = alGetEnumValue(names[row][format]);
  // Reading the error clears whatever the lookup left, so that a later check does not report it.
  alGetError();
  return value == -1 ? 0 : int(value);
}

ALObj::ALObj() {
  EnsureSource();
}

ALObj::~ALObj() {
  if (source_ && hasContext()) {
    alSourceStop(source_);
    // Setting buffer 0 takes the buffers off the source; OpenAL refuses to delete a buffer that a
    // source still uses.
    alSourcei(source_, AL_BUFFER, 0);
    DeleteBuffers();
    ALuint s = source_;
    alDeleteSources(1, &s);
  }
}

// alGetError returns the stored error and clears it. An error left unread by an earlier call would
// be blamed on the current one, which is why the generating methods read it once before they
// start.
bool ALObj::check() {
  lastError_ = alGetError();
  return lastError_ == AL_NO_ERROR;
}

bool ALObj::EnsureSource() {
  if (source_) return true;
  if (!hasContext()) return false;
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (!check()) return false;
  source_ = s;
  return true;
}

bool ALObj::Play() {
  if (!source_) return false;
  alSourcePlay(source_);
  return check();
}

bool ALObj::Stop() {
  if (!source_) return false;
  alSourceStop(source_);
  return check();
}

bool ALObj::Pause() {
  if (!source_) return false;
  alSourcePause(source_);
  return check();
}

bool ALObj::SourcePlaying() {
  if (!source_) return false;
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return check() && state == AL_PLAYING;
}

bool ALObj::Playing() {
  return SourcePlaying();
}

bool ALObj::Seek(float seconds) {
  if (!source_) return false;
  alSourcef(source_, AL_SEC_OFFSET, seconds);
  return check();
}

float ALObj::GetSeek() {
  if (!source_) return 0.0f;
  ALfloat v = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &v);
  return check() ? v : 0.0f;
}

bool ALObj::SeekS(int samples) {
  if (!source_) return false;
  alSourcei(source_, AL_SAMPLE_OFFSET, samples);
  return check();
}

int ALObj::GetSeekS() {
  if (!source_) return 0;
  ALint v = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &v);
  return check() ? v : 0;
}

// The value is kept in loop_ even without a source, and GetLoop answers from there instead of
// asking OpenAL.
void ALObj::SetLoop(bool on) {
  loop_ = on;
  if (source_) {
    alSourcei(source_, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
    check();
  }
}

bool ALObj::GetLoop() {
  return loop_;
}

void ALObj::Dispose() {
  if (!source_) return;
  alSourceStop(source_);
  // The stop has to come first: OpenAL does not let the buffer of a playing source be changed.
  alSourcei(source_, AL_BUFFER, 0);
  DeleteBuffers();
  check();
}

void ALObj::SetGain(float gain) {
  if (source_) alSourcef(source_, AL_GAIN, gain), check();
}

float ALObj::GetGain() {
  // 1 is OpenAL's own default gain, and the answer when there is no source.
  ALfloat v = 1.0f;
  if (source_) alGetSourcef(source_, AL_GAIN, &v), check();
  return v;
}

void ALObj::SetPitch(float pitch) {
  if (source_) alSourcef(source_, AL_PITCH, pitch), check();
}

float ALObj::GetPitch() {
  ALfloat v = 1.0f;
  if (source_) alGetSourcef(source_, AL_PITCH, &v), check();
  return v;
}

void ALObj::SetPosition(float x, float y, float z) {
  if (source_) alSource3f(source_, AL_POSITION, x, y, z), check();
}

void ALObj::SetRelative(bool on) {
  if (source_) alSourcei(source_, AL_SOURCE_RELATIVE, on ? AL_TRUE : AL_FALSE), check();
}

bool ALObj::GenBuffers(int n) {
  // The held buffers go before anything is checked, so a failed call leaves no buffers rather than
  // the old set.
  DeleteBuffers();
  if (n <= 0 || !hasContext()) return false;
  std::vector<ALuint> ids(size_t(n), 0);
  alGetError();
  alGenBuffers(n, ids.data());
  if (!check()) return false;
  buffers_.assign(ids.begin(), ids.end());
  return true;
}

// The ids are dropped even when no context is left to delete them in, so GetBuffer cannot hand out
// old ones.
void ALObj::DeleteBuffers() {
  if (buffers_.empty()) return;
  if (hasContext()) {
    std::vector<ALuint> ids(buffers_.begin(), buffers_.end());
    alDeleteBuffers(ALsizei(ids.size()), ids.data());
    check();
  }
  buffers_.clear();
}

bool ALObj::FillBuffer(unsigned buffer, int alFormat, const void* data, int bytes, int rate) {
  // Format 0 is SelALFormat's answer for an unsupported layout, so its result can be passed on
  // unchecked.
  if (!buffer || alFormat == 0 || !data || bytes <= 0 || rate <= 0) return false;
  alBufferData(buffer, alFormat, data, bytes, rate);
  return check();
}

bool ALObj::QueueBuffers(const unsigned* ids, int n) {
  if (!source_ || !ids || n <= 0) return false;
  std::vector<ALuint> v(ids, ids + n);
  alSourceQueueBuffers(source_, n, v.data());
  return check();
}

int ALObj::UnqueueBuffers(unsigned* ids, int max) {
  if (!source_ || !ids || max <= 0) return 0;
  // OpenAL treats unqueueing more buffers than it has processed as an error, so the request is cut
  // down: with 3 processed and a max of 8, n is 3.
  const int n = CountProcessed() < max ? CountProcessed() : max;
  if (n <= 0) return 0;
  std::vector<ALuint> v(size_t(n), 0);
  alSourceUnqueueBuffers(source_, n, v.data());
  if (!check()) return 0;
  for (int i = 0; i < n; ++i) ids[i] = v[size_t(i)];
  return n;
}

int ALObj::CountQueued() {
  if (!source_) return 0;
  ALint v = 0;
  alGetSourcei(source_, AL_BUFFERS_QUEUED, &v);
  return check() ? v : 0;
}

int ALObj::CountProcessed() {
  if (!source_) return 0;
  ALint v = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &v);
  return check() ? v : 0;
}
