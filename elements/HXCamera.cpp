#include "elements/HXCamera.h"

#include "base/VRedraw.h"
#include "base/VTime.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "base/vAnimation.h"
#include "elements/HXBinding.h"
#include "elements/HXCameraFull.h"
#include "elements/HXCameraStream.h"
#include "gl/GLCamera.h"
#include "ui/HXClock.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"
#include "ui/HXWElement.h"
#include "video/VideoLog.h"

namespace {

// The turn shared by every camera picture: set by RotateVideo on whatever
// thread the platform calls it from, stepped and read by every camera's draw.
struct Turn {
  std::mutex mutex;
  bool init = false;  // the animations are set up (first camera made)
  float rot = 0.0f;   // degrees
  // How far the pictures are moved back, as a fraction of each camera's full
  // zoom distance: one shared factor, so every camera ends where the turn
  // ends whichever of them drew its last step.
  float zoom = 0.0f;
  vAnimation rotAnim;
  vAnimation zoomAnim;

  static Turn& Get() {
    static Turn t;
    return t;
  }
};

std::atomic<int> gLoadTimeOutMs{HXCamera::kLoadTimeOutMs};

}  // namespace

HXCamera::HXCamera(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  if (auto* row = dynamic_cast<HXWElement*>(parent))
    if (const HXLISTELEMENT* le = row->GetListElement()) name_ = le->name;
  {
    Turn& t = Turn::Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.init) {
      const unsigned ms = static_cast<unsigned>(HXDEF::hxanim_time / 6);
      for (vAnimation* a : {&t.rotAnim, &t.zoomAnim}) {
        a->SetSlope(0.0f, 0.95f, 0.0f, 0.95f);
        a->SetDuration(ms);
      }
      t.init = true;
    }
  }
  const bool demo = vglobe::gdemo.load();
  HXCameraStream::Settings settings;
  settings.loadTimeOutMs = gLoadTimeOutMs.load();
  settings.useTimeCode = demo;
  settings.keepAudio = true;
  stream_ = HXCameraStream::Create(settings);

  if (demo) {
    // The demo's camera ignores its parameter: it plays the shipped clip.
    source_ = hx_demo_camera_source();
  } else {
    data_ = hx_record_binding(element, 0);
    if (data_) {
      HXData::LockData();
      source_ = hx_parse_camera_source(data_->GetData(), static_cast<size_t>(std::max(0L, data_->GetDataSize())));
      HXData::UnlockData();
    }
  }
  const BiInt s = parent ? parent->GetSize() : BiInt(120, 120);
  Create(s.x, s.y, parent);
}

HXCamera::~HXCamera() {
  state_ = kOpening;
  // The full-stage view goes with the row, before the stream is handed away.
  if (full_) {
    full_->Detach();
    full_ = nullptr;
  }
  // Textures now (display thread); the stream closes and the video is deleted
  // on the stream's worker.
  if (stream_) stream_->Close();
}

void HXCamera::SetLoadTimeOutForTests(int ms) {
  gLoadTimeOutMs = ms > 0 ? ms : kLoadTimeOutMs;
}

int HXCamera::VideoCount() {
  return HXCameraStream::Alive();
}

bool HXCamera::WaitVideo() {
  return HXCameraStream::WaitAll(kWaitVideoMs);
}

uint64_t HXCamera::GetUploadCount() const {
  return state_.load() == kPlaying ? stream_->Video().GetUploadCount() : 0;
}

GLVideo* HXCamera::GetVideo() const {
  return state_.load() == kPlaying ? &stream_->Video() : nullptr;
}

bool HXCamera::StreamOpened() const {
  return stream_->GetPhase() == HXCameraStream::Phase::Opened;
}

void HXCamera::OnCreate(GLWindow*, GLCamera*) {
  SetPositionLT(0, 0);
  const BiInt s = GetSize();
  if (HXFuncObj::Init() && s.x > 0 && s.y > 0) {
    const uint32_t* r = HXFuncGfx::gGfxData[HXFuncGfx::kLoadVideo];
    const float a = GetAspect();
    const float w = static_cast<float>(r[2] - r[0]) * a / static_cast<float>(s.x);
    const float h = static_cast<float>(r[3] - r[1]) / static_cast<float>(s.y);
    hxquad::Rect(wait_, -w, -h, w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kLoadVideo]));
    wait_.AssignTexture(HXFuncGfx::gFuncGfx.GetTexture());
  }
  fontLoaded_ = text_.Load(std::string(vglobe::gdata) + HXDEF::hxfont, HXDEF::hxwtitle_height);
  waitStep_ = hxclock::Now();
  if (source_.location.empty() && !source_.builtInDemo) {
    fail(kNoLocation, kNoLocationText);
    return;
  }
  stream_->Open(source_);
}

void HXCamera::fail(State state, const char* text) {
  message_ = text;
  const BiInt s = GetSize();
  messageX_ = s.x > 0 ? GetAspect() / static_cast<float>(s.x) : 0.0f;
  state_ = state;
}

// The stream has opened: the picture as large as the row holds it, centred,
// with its own aspect (across the width of a portrait row; on a row wider
// than the picture's shape, as tall as the row); the clock starts now that
// there is somewhere to show it.
void HXCamera::beginPlaying(GLCamera* cam) {
  GLVideo& v = stream_->Video();
  float a = GetAspect();
  const int w = v.GetVideoWidth(), h = v.GetVideoHeight();
  float c = w > 0 ? static_cast<float>(h) * a / static_cast<float>(w) : 1.0f;
  if (c > 1.0f && h > 0) {
    a = static_cast<float>(w) / static_cast<float>(h);
    c = 1.0f;
  }
  const float U = v.GetTexU(), V = v.GetTexV();
  const float quad[] = {0, 0, -a, -c, 0, 0, V, -a, c, 0, U, 0, a, -c, 0, U, V, a, c, 0};
  std::copy(quad, quad + 20, quad_);
  v.SetVertex(quad, 4, hxquad::kTriangleStrip, hxquad::kT2F_V3F);
  SetCanFocus(true);
  v.Play();
  const float z = cam ? cam->GetPosition()[2] : GLCamera::kDistance;
  fullZoom_ = a > 0.0f ? z - c / std::tan(std::atan(a / z)) : 0.0f;
  state_ = kPlaying;
}

GLRect HXCamera::PictureRect() const {
  const BiInt s = GetSize();
  const float a = GetAspect();
  if (state_.load() != kPlaying || a <= 0.0f) return GLRect{};
  const float hw = quad_[12], hh = quad_[8];
  const int w = static_cast<int>(std::lround(hw / a * static_cast<float>(s.x)));
  const int h = static_cast<int>(std::lround(hh * static_cast<float>(s.y)));
  return GLRect{(s.x - w) / 2, (s.y - h) / 2, (s.x + w) / 2, (s.y + h) / 2};
}

void HXCamera::OnDraw(GLWindow*, GLCamera* cam, long) {
  int state = state_.load();
  // The turning indicator changes with time alone: every frame. A playing
  // picture changes when the next decoded picture falls due: the frame is
  // asked for then, at the clip's rate rather than the display's.
  if (state == kOpening) VRedraw::RequestFrame();
  if (state == kOpening) {
    switch (stream_->GetPhase()) {
      case HXCameraStream::Phase::Opened:
        beginPlaying(cam);
        break;
      case HXCameraStream::Phase::Failed:
        fail(kFailed, kFailedText);
        break;
      default:
        break;
    }
    state = state_.load();
  } else if (state == kPlaying) {
    // A stream that breaks off (the camera or the network went away) leaves
    // the row with the same text as one that never opened. Sound is off, so
    // only the picture's failure and the end of the input count.
    const int error = stream_->Video().GetError();
    if (error != 0 && error != 2) {
      VideoLog(VideoLogLevel::Warning, "camera: stream ended (error %d)", error);
      stream_->Video().DisposeTextures();
      fail(kFailed, kFailedText);
      state = state_.load();
    }
  }
  switch (state) {
    case kOpening:
      drawIndicator();
      break;
    case kPlaying:
      // Full stage, the view draws the picture (the row is under it).
      if (!full_) {
        drawVideo();
        stream_->AskForNextPicture();
      }
      break;
    case kFailed:
    case kNoLocation:
      if (fontLoaded_) {
        text_.SetColor(255, 255, 255, 255);
        text_.Translate(messageX_, 0.0125f, 0.0f);
        text_.Draw(message_);
      }
      break;
    default:
      if (fontLoaded_) text_.Draw(kUnknownText);
      break;
  }
}

void HXCamera::drawIndicator() {
  wait_.RotateDeg(0.0f, 0.0f, waitAngle_);
  wait_.Draw();
  // Steps by the clock, not by frames: one turn in 32 steps, however fast
  // frames come.
  const uint32_t now = hxclock::Now();
  if (now - waitStep_ >= kWaitStepMs) {
    waitStep_ = now;
    waitAngle_ += kWaitStepDeg;
    if (waitAngle_ <= -360.0f) waitAngle_ = 0.0f;
  }
}

void HXCamera::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  armed_ = e.IsPrimary();
}

void HXCamera::OnPointerClick(GLWindow*, const GLPointerEvent& e) {
  if (!armed_ || !e.IsPrimary()) return;
  armed_ = false;
  OpenFullStage();
}

bool HXCamera::KeyActivate(bool down, bool repeat) {
  if (state_.load() != kPlaying) return false;
  if (!down && !repeat) OpenFullStage();
  return true;
}

bool HXCamera::OpenFullStage() {
  if (full_ || state_.load() != kPlaying) return false;
  full_ = new HXCameraFull(stream_, name_, &HXCamera::_on_full_closed, this);
  return true;
}

void HXCamera::_on_full_closed(void* user) {
  auto* self = static_cast<HXCamera*>(user);
  self->full_ = nullptr;
  self->restoreQuad_ = true;
}

void HXCamera::drawVideo() {
  float rot = 0.0f, zoom = 0.0f;
  {
    Turn& t = Turn::Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    const uint32_t now = hxclock::Now();
    if (t.rotAnim.Playing()) t.rot = t.rotAnim.GetPoint(now);
    if (t.zoomAnim.Playing()) t.zoom = t.zoomAnim.GetPoint(now);
    rot = t.rot;
    zoom = t.zoom;
  }
  GLVideo& v = stream_->Video();
  // The full-stage view drew it with its own quad.
  if (restoreQuad_) {
    v.SetVertex(quad_, 4, hxquad::kTriangleStrip, hxquad::kT2F_V3F);
    restoreQuad_ = false;
  }
  v.RotateDeg(0.0f, 0.0f, rot);
  v.Translate(0.0f, 0.0f, -fullZoom_ * zoom);
  v.Draw();
}

void HXCamera::RotateVideo(int degrees) {
  if (VideoCount() == 0) return;
  Turn& t = Turn::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.init) {
    t.rot = static_cast<float>(degrees);
    return;
  }
  const uint32_t now = hxclock::Now();
  t.rotAnim.SetPoints(t.rot, static_cast<float>(degrees));
  if (degrees == 0 || degrees == 180)
    t.zoomAnim.SetPoints(1.0f, 0.0f);
  else
    t.zoomAnim.SetPoints(0.0f, 1.0f);
  t.zoomAnim.Start(now);
  t.rotAnim.Start(now);
}

float HXCamera::GetVideoRot() {
  Turn& t = Turn::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.rot;
}
