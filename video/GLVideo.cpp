/*
 * Shows a decoded stream's frames as textures and steers its sound alongside. load publishes a
 * decoder under mutex_, opens it with the lock released and starts the sound; drawing goes through
 * preDraw, which fetches the due frame, and upload, which writes it into the next ring texture.
 * Other threads reach the display thread through atomic flags: newLoad_ makes it drop the old
 * picture, seeking_ and paused_ keep it from fetching, and stopped_ overrules a late upload. The
 * sound thread is steered by flags too, set before audioWake is called.
 */
#include "video/GLVideo.h"

#include <cstring>

#include "gl/GLDrawState.h"
#include "gl/GLStats.h"
#include "video/VAVPictureConverter.h"
#include "video/VideoLog.h"

GLVTexFormat GLVideo::DefaultTexFormat() {
  return GLVTexFormat{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, AV_PIX_FMT_RGB24};
}

GLVTexFormat GLVideo::RgbaTexFormat() {
  return GLVTexFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, AV_PIX_FMT_RGBA};
}

bool GLVideo::opaqueContent() const {
  return texFormat_.internalFormat == GL_RGB;
}

GLVideo::GLVideo() : texFormat_(DefaultTexFormat()), ring_(1) {}

GLVideo::~GLVideo() {
  // Comes before Stop so that a load which has not published its decoder yet finds exitLoading_
  // set and gives up.
  ForceExitLoading();
  Stop();
  // GL objects belong to the display thread, which must have called
  // DisposeTextures; whatever is left is dropped without a GL call.
  ring_.clear();
}

void GLVideo::SetGLVFormat(GLVTexFormat format) {
  texFormat_ = format;
}

// Hands out a shared reference, so a decoder in use here outlives a Stop on another thread.
// Callers fetch it once and keep that copy, since a second call could return null.
std::shared_ptr<VAVideo> GLVideo::decoder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return decoder_;
}

// --- loading ----------------------------------------------------------------

bool GLVideo::LoadLocalFile(const char* path) {
  return load(path, nullptr, true);
}

bool GLVideo::Load(const char* url, const char* format) {
  return load(url, format, false);
}

bool GLVideo::load(const char* url, const char* format, bool localFile) {
  Stop();
  auto dec = std::make_shared<VAVideo>();
  // Zero means that no pre-buffering was set: the decoder's own value is taken over, and it then
  // also applies to later loads.
  if (preBuffering_ == 0.0f)
    preBuffering_ = dec->GetPreBuffering();
  else
    dec->SetPreBuffering(preBuffering_);
  dec->SetPlayVideo(playVideo_);
  const bool soundWanted = playAudio_;
  // A kept sound stream is opened but not decoded until it plays.
  dec->SetPlayAudio(soundWanted || keepAudio_);
  dec->SetAudioMuted(!soundWanted);
  dec->SetIgnoreTimeStamps(!useTimeCode_);
  dec->SetLoopInput(loopInput_);
  dec->SetFormatEvent(formatEv_, formatUser_);
  dec->SetEndEvent(endEv_, endUser_);
  if (resizeW_ > 0 && resizeH_ > 0) dec->SetOutputSize(resizeW_, resizeH_);
  if (videoThreads_ > 0) dec->SetVideoCodecThreads(videoThreads_);
  if (audioThreads_ > 0) dec->SetAudioCodecThreads(audioThreads_);
  dec->SetLoadTimeOut(loadTimeOutMs_);
  if (!dec->SetVAVPixelFormat(texFormat_.vavFormat)) {
    VideoLog(VideoLogLevel::Error, "video: texture format has no packed decoder format");
    loadError_ = VAVLoadError::Decoder;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag is tested under the same lock that publishes the decoder. Either ForceExitLoading
    // finds the decoder and interrupts it, or this test sees the flag; a cancel cannot fall
    // between the two.
    if (exitLoading_) {
      loadError_ = VAVLoadError::Cancelled;
      return false;
    }
    decoder_ = dec;
  }
  // Opening can block up to the time-out, so it runs without mutex_. The decoder is already
  // published, which lets Stop and ForceExitLoading reach it meanwhile.
  bool ok = localFile ? dec->LoadLocalFile(url) : dec->Load(url, format);
  loadError_ = dec->GetLoadError();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A Stop or ForceExitLoading on another thread took the decoder away.
    if (decoder_ != dec) {
      ok = false;
      if (loadError_ == VAVLoadError::None) loadError_ = VAVLoadError::Cancelled;
    } else if (!ok) {
      decoder_.reset();
    }
  }
  if (!ok) {
    dec->Stop();
    return false;
  }
  const int w = dec->GetOutputWidth(), h = dec->GetOutputHeight();
  videoW_ = dec->GetWidth();
  videoH_ = dec->GetHeight();
  regionW_ = w;
  regionH_ = h;
  // The frame fills only a corner of its power-of-two texture, and these are the fractions it
  // covers: 640 of 1024 gives 0.625. An empty size leaves 1.
  texU_ = w > 0 ? float(w) / float(NextPow2(unsigned(w))) : 1.0f;
  texV_ = h > 0 ? float(h) / float(NextPow2(unsigned(h))) : 1.0f;
  playVideo_ = dec->HasVideo();
  hasAudioStream_ = dec->HasAudio();
  playAudio_ = false;
  // The sound is pre-buffered before Load returns, so that Play starts both.
  if (soundWanted && hasAudioStream_ && startAudio(dec)) {
    // Returns when the sound is ready or its thread has ended, so playAudio_ comes out false if
    // the sound gave up.
    waitAudioReady();
    playAudio_ = audioReady_.load();
  }
  stopped_ = false;
  // This thread may make no GL calls, so the flag leaves it to the next preDraw to remove the
  // previous stream's picture.
  newLoad_ = true;
  return true;
}

void GLVideo::ForceExitLoading() {
  std::shared_ptr<VAVideo> dec;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exitLoading_ = true;
    dec = decoder_;
  }
  if (dec) dec->ForceExit();
}

// --- playback ---------------------------------------------------------------

bool GLVideo::Play() {
  auto dec = decoder();
  if (!dec) return false;
  const bool started = dec->Play();
  // A Play that fails counts as paused, so preDraw fetches nothing. The flag must be set before
  // audioWake, because the sound thread checks it on waking.
  paused_ = !started;
  if (started) {
    stopped_ = false;
    GLTex::Play();
  }
  audioWake();  // the sound waits for the clock, or resumes
  return started;
}

bool GLVideo::Pause() {
  auto dec = decoder();
  if (!dec) return false;
  const bool done = dec->Pause();
  paused_ = done;
  audioWake();
  return done;
}

bool GLVideo::Playing() {
  auto dec = decoder();
  return dec && dec->IsPlaying();
}

bool GLVideo::Stop() {
  // The sound thread reads from the decoder, so it is joined before the decoder is stopped below.
  stopAudio();
  // Before disabling: an upload running now on the display thread sees it
  // and disables the picture again after enabling it (see upload()).
  stopped_ = true;
  GLTex::Stop();
  std::shared_ptr<VAVideo> dec;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Leaves decoder_ null, which is how a running load learns that it was cancelled. A second
    // Stop finds null and skips the decoder.
    dec.swap(decoder_);
  }
  // Outside the lock: stopping joins the decoder's threads, and the display
  // thread must not wait for that. A Load still running on another thread is
  // interrupted and sees that its decoder was taken away.
  if (dec) {
    dec->ForceExit();
    dec->Stop();
  }
  paused_ = false;
  return true;
}

bool GLVideo::SeekU(int64_t us) {
  VideoSay("seeking");
  auto dec = decoder();
  // A duration of 0 or less sets no upper limit; otherwise a seek to exactly the end is still
  // accepted.
  if (!dec || us < 0 || (dec->GetDuration() > 0 && us > dec->GetDuration())) return false;
  // Cleared before the seek, so that the wait below is not satisfied by the sound buffered for the
  // old position.
  audioReady_ = false;
  seeking_ = true;
  const bool ok = dec->Seek(us);
  if (!ok) {
    audioReady_ = true;
    seeking_ = false;
    return false;
  }
  // The sound starts again from where the stream resumes, and the picture
  // follows it from there.
  if (audioActive_ && !paused_) {
    audioSeek_ = true;
    audioWake();
    std::unique_lock<std::mutex> lock(audioMutex_);
    // Also ends when the sound thread has stopped, which would otherwise leave the seek waiting
    // for good. seeking_ stays set until then, holding the picture back until the sound is
    // buffered.
    audioCv_.wait(lock, [&] { return audioReady_.load() || !audioActive_.load(); });
  }
  seeking_ = false;
  VideoSay("seek ok");
  return true;
}

void GLVideo::Dispose() {
  Stop();
  if (!keepTextures_) DisposeTextures();
  GLTex::Dispose();
  // With kept textures, the first ring texture is assigned again after the base class's Dispose,
  // provided it was ever made.
  if (keepTextures_ && !ring_.empty() && ring_[0].id) AssignTexture(ring_[0].id);
}

void GLVideo::Dispose(bool keepTextures) {
  keepTextures_ = keepTextures;
  Dispose();
}

// --- information ------------------------------------------------------------

int64_t GLVideo::MsToNextFrame() const {
  if (seeking_ || paused_) return -1;
  auto dec = decoder();
  if (!dec) return -1;
  const int64_t us = dec->UsToNextVFrame();
  // Rounds up, so that a caller who waits this long does not come before the frame is due: 0 stays
  // 0, 1 µs gives 1 ms and 16001 µs give 17.
  return us < 0 ? -1 : (us + 999) / 1000;
}

float GLVideo::GetVideoFrameRate() const {
  auto dec = decoder();
  return dec ? dec->GetFrameRate() : 0.0f;
}
int GLVideo::GetAudioFrameRate() const {
  auto dec = decoder();
  return dec ? dec->GetSampleRate() : 0;
}
float GLVideo::GetPointAspect() const {
  auto dec = decoder();
  return dec ? dec->GetPointAspect() : 1.0f;
}
float GLVideo::GetDisplayAspect() const {
  auto dec = decoder();
  return dec ? dec->GetDisplayAspect() : 1.0f;
}
int64_t GLVideo::GetDuration() const {
  auto dec = decoder();
  return dec ? dec->GetDuration() : 0;
}
int64_t GLVideo::GetAudioStartTime() const {
  auto dec = decoder();
  return dec ? dec->GetAudioStart() : 0;
}
int64_t GLVideo::GetStreamTime() const {
  auto dec = decoder();
  return dec ? dec->StreamTimeUs() : 0;
}
int64_t GLVideo::GetTimePosition() const {
  auto dec = decoder();
  if (!dec || !dec->ClockRunning()) return 0;
  // Counts from the first picture rather than from stream time zero: a start of 500000 and a
  // stream time of 2500000 give 2000000 µs.
  return dec->StreamTimeUs() - dec->GetVideoStart();
}
int GLVideo::GetError() const {
  auto dec = decoder();
  return dec ? dec->GetError() : 0;
}

// --- textures (display thread) ----------------------------------------------

void GLVideo::SetTexBuffered(int n) {
  deleteRing();
  ring_.assign(size_t(n < 1 ? 1 : n), Slot{});
  next_ = 0;
}

unsigned GLVideo::GetVideoTexture(int index) const {
  return index >= 0 && size_t(index) < ring_.size() ? ring_[size_t(index)].id : 0;
}

// Empties the slots but keeps their number, so the ring size chosen with SetTexBuffered survives.
void GLVideo::deleteRing() {
  for (Slot& slot : ring_) {
    if (slot.id) {
      GLuint id = slot.id;
      // GL may give a deleted name to a new texture, so the tracked draw state has to drop it
      // first.
      gls::ForgetTexture(id);
      glDeleteTextures(1, &id);
    }
    slot = Slot{};
  }
  next_ = 0;
}

void GLVideo::DisposeTextures() {
  deleteRing();
  AssignTexture(0);
  GLTex::Stop();
}

bool GLVideo::preDraw() {
  if (seeking_ || paused_) return false;
  // The exchange reads and clears the flag in one step, so each load is handled once and a load
  // finishing just afterwards is not lost.
  if (newLoad_.exchange(false)) {
    if (!keepTextures_) deleteRing();
    AssignTexture(0);
    GLTex::Stop();
  }
  VAVFramePtr frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (decoder_) frame = decoder_->GetVFrame();
  }
  // The frame's bytes stay alive through the upload even if Stop frees the
  // decoder now.
  return frame && upload(*frame);
}

bool GLVideo::upload(const VAVFrame& frame) {
  // GL reads the pixels through a bare pointer with no length, so a short buffer is refused here:
  // 320 × 240 at 3 bytes per pixel needs 230400 bytes.
  if (frame.pixelFormat != texFormat_.vavFormat || frame.width <= 0 || frame.height <= 0 ||
      frame.bytes.size() < size_t(frame.width) * size_t(frame.height) * size_t(frame.bytesPerPixel))
    return false;
  if (ring_.empty()) ring_.resize(1);
  Slot& slot = ring_[next_];
  // Moves on even if the upload fails. Three slots are used as 0, 1, 2, 0; a ring of one rewrites
  // the same texture.
  next_ = (next_ + 1) % ring_.size();
  if (slot.id && slot.frameW == frame.width && slot.frameH == frame.height) {
    gls::BindTexture(slot.id);
    GLint align = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    // Rows are tightly packed. With an alignment of 4, a row of 5 RGB pixels (15 bytes) would be
    // read as 16 and the picture would skew. The previous value is restored after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GLenum(texFormat_.pixelFormat),
                    GLenum(texFormat_.type), frame.bytes.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, align);
  } else if (!createTex(slot, frame)) {
    return false;
  }
  gls::TextureWritten(slot.id);
  AssignTexture(slot.id);
  // A Stop on another thread since this frame was fetched wins.
  if (stopped_) GLTex::Stop();
  ++uploads_;
  GLStats::Upload(uint64_t(frame.width) * uint64_t(frame.height));
  return true;
}

// Replaces the slot's texture with one sized for this frame. The slot is filled in only after GL
// has accepted the pixels, so a failure leaves it empty and the next upload to it tries again.
bool GLVideo::createTex(Slot& slot, const VAVFrame& frame) {
  if (slot.id) {
    GLuint old = slot.id;
    gls::ForgetTexture(old);
    glDeleteTextures(1, &old);
    slot = Slot{};
  }
  const unsigned tw = NextPow2(unsigned(frame.width)), th = NextPow2(unsigned(frame.height));
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Tested before a name is generated, so there is nothing to delete on this return.
  if (maxSize > 0 && (tw > unsigned(maxSize) || th > unsigned(maxSize))) return false;
  GLuint id = 0;
  glGenTextures(1, &id);
  if (!id) return false;
  gls::BindTexture(id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Clears errors left by earlier GL calls, so that the check after the upload reports only what
  // happened here.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint align = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Zeros around the frame, so filtering at its edge blends with black rather
  // than with whatever the allocation held.
  std::vector<uint8_t> zeros(size_t(tw) * th * size_t(frame.bytesPerPixel), 0);
  glTexImage2D(GL_TEXTURE_2D, 0, texFormat_.internalFormat, GLsizei(tw), GLsizei(th), 0, GLenum(texFormat_.pixelFormat),
               GLenum(texFormat_.type), zeros.data());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GLenum(texFormat_.pixelFormat),
                  GLenum(texFormat_.type), frame.bytes.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, align);
  if (glGetError() != GL_NO_ERROR) {
    gls::ForgetTexture(id);
    glDeleteTextures(1, &id);
    return false;
  }
  slot.id = id;
  slot.frameW = frame.width;
  slot.frameH = frame.height;
  return true;
}

bool GLVideo::ForceCreateTex(int width, int height, GLVTexFormat format, bool keepTextures) {
  deleteRing();
  keepTextures_ = keepTextures;
  const int bpp = VAVPictureConverter::PackedBytesPerPixel(format.vavFormat);
  if (width <= 0 || height <= 0 || bpp == 0) return false;
  texFormat_ = format;
  VAVFrame blank;
  blank.width = width;
  blank.height = height;
  blank.bytesPerPixel = bpp;
  blank.pixelFormat = format.vavFormat;
  blank.bytes.assign(size_t(width) * size_t(height) * size_t(bpp), 0);
  for (Slot& slot : ring_) {
    if (!createTex(slot, blank)) {
      // One failure gives up the whole ring, so the caller gets either all textures or none.
      deleteRing();
      AssignTexture(0);
      GLTex::Stop();
      return false;
    }
  }
  AssignTexture(ring_[0].id);
  next_ = 0;
  // Keeps the next preDraw from deleting the textures just made. A later load sets the flag again,
  // and then only keepTextures_ spares them.
  newLoad_ = false;
  return true;
}

void GLVideo::Draw() {
  if (!preDrawn_) preDraw();
  preDrawn_ = false;
  GLTex::Draw();
}

void GLVideo::DrawEnabledNC() {
  if (!preDrawn_) preDraw();
  preDrawn_ = false;
  GLTex::DrawEnabledNC();
}

bool GLVideo::ForcePreDraw() {
  const bool uploaded = preDraw();
  // Set even when nothing was uploaded, so the next draw shows what this call left instead of
  // fetching again.
  preDrawn_ = true;
  return uploaded;
}
