/*
 * Draws an already opened camera stream enlarged over the stage and handles the input that mutes
 * or closes it. shape() turns the window size and the video's aspect into a picture quad and mark
 * outlines; OnDraw draws them and hands the quad to the video once after each renewal. Close() and
 * Detach() both set closing_, after which OnDraw leaves the video alone, but only Close() calls
 * the owner back.
 */
#include "elements/HXCameraFull.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/HXCameraStream.h"
#include "gl/GLEnv.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"

namespace {

// Falls back to the design size while the main window reports no usable width or height, so the
// view is never created empty.
BiInt stageSize() {
  const GLDCSize s = GLEnv::MainSize();
  const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
  return (w > 0 && h > 0) ? BiInt(w, h) : BiInt(HXDEF::hxstage_width, HXDEF::hxstage_height);
}

// Right and bottom edges are excluded: a rectangle from 8 to 40 holds pixels 8 to 39.
bool inside(const GLRect& r, const BiInt& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

const VRGBA kMark{255, 255, 255, 230};
const VRGBA kMuted{255, 90, 70, 255};
const VRGBA kNoSound{120, 120, 120, 255};

}  // namespace

// The shared pointer keeps the stream object alive, not its video: once the stream is closed its
// worker may delete that, hence the Closed() tests before Video() is used.
HXCameraFull::HXCameraFull(std::shared_ptr<HXCameraStream> stream, const std::wstring& name, ClosedEvent closed,
                           void* user)
    : stream_(std::move(stream)), name_(name), closed_(closed), user_(user) {
  SetCanFocus(false);
  const BiInt s = stageSize();
  Create(s.x, s.y, nullptr);
  SetPositionLT(0, 0);
}

HXCameraFull::~HXCameraFull() = default;

int HXCameraFull::markSize() const {
  // A touch target of the regular text height and a half, however small the stage.
  return std::max(24, HXDEF::hxwtitle_height * 3 / 2);
}

// The margin is a quarter of the mark. With a mark of 32 on a stage 800 wide, it spans 760 to 792
// across and 8 to 40 down.
GLRect HXCameraFull::CloseMarkRect() const {
  const BiInt s = GetSize();
  const int m = markSize();
  return GLRect{s.x - m - m / 4, m / 4, s.x - m / 4, m + m / 4};
}

GLRect HXCameraFull::MuteMarkRect() const {
  const BiInt s = GetSize();
  const int m = markSize();
  return GLRect{s.x - m - m / 4, s.y - m - m / 4, s.x - m / 4, s.y - m / 4};
}

GLRect HXCameraFull::PictureRect() const {
  const BiInt s = GetSize();
  const float a = GetAspect();
  // These are the x and y of corners in the quad built by shape(), so its vertex order and these
  // indices must change together. Half extents relative to a and 1 give the pixel size.
  const float hw = quad_[12], hh = quad_[8];
  const int w = static_cast<int>(std::lround(hw / a * static_cast<float>(s.x)));
  const int h = static_cast<int>(std::lround(hh * static_cast<float>(s.y)));
  return GLRect{(s.x - w) / 2, (s.y - h) / 2, (s.x + w) / 2, (s.y + h) / 2};
}

void HXCameraFull::OnCreate(GLWindow*, GLCamera*) {
  fontLoaded_ = text_.Load(std::string(vglobe::gdata) + HXDEF::hxfont, HXDEF::hxwtitle_height);
  shape();
  // The row loaded the stream silent: the sound plays here.
  SetMuted(muted_);
}

void HXCameraFull::OnResize(GLWindow*, GLCamera*) {
  shape();
}

// Scene rectangle of a pixel rectangle of this window.
static void sceneRect(const GLWindow& w, const GLRect& r, float& x0, float& y0, float& x1, float& y1) {
  // Scene x runs from -a to a and y from -1 to 1 upwards, while pixels count downwards, so the
  // rectangle's top gives the larger y1.
  const BiInt s = w.GetSize();
  const float a = w.GetAspect();
  x0 = -a + 2.0f * a * static_cast<float>(r.left) / static_cast<float>(s.x);
  x1 = -a + 2.0f * a * static_cast<float>(r.right) / static_cast<float>(s.x);
  y1 = 1.0f - 2.0f * static_cast<float>(r.top) / static_cast<float>(s.y);
  y0 = 1.0f - 2.0f * static_cast<float>(r.bottom) / static_cast<float>(s.y);
}

void HXCameraFull::shape() {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  hxquad::ColorRect(back_, VRGBA{0, 0, 0, 255}, -a, -1.0f, a, 1.0f);
  // The picture as large as the stage allows, its own aspect kept.
  GLVideo& v = stream_->Video();
  const int vw = v.GetVideoWidth(), vh = v.GetVideoHeight();
  const float va = (vw > 0 && vh > 0) ? static_cast<float>(vw) / static_cast<float>(vh) : 4.0f / 3.0f;
  // Tries full width first and falls back to full height. With a = 1.6 and a 4:3 video, hh would
  // be 1.2, so hh becomes 1 and hw 1.333.
  float hw = a, hh = a / va;
  if (hh > 1.0f) {
    hh = 1.0f;
    hw = va;
  }
  const float U = v.GetTexU(), V = v.GetTexV();
  const float q[20] = {0, 0, -hw, -hh, 0, 0, V, -hw, hh, 0, U, 0, hw, -hh, 0, U, V, hw, hh, 0};
  std::copy(q, q + 20, quad_);
  // Makes the next OnDraw pass the new quad to the video, which would otherwise keep the old one.
  quadSet_ = false;
  // The close mark: a cross in its square.
  float x0, y0, x1, y1;
  sceneRect(*this, CloseMarkRect(), x0, y0, x1, y1);
  const float ix = (x1 - x0) * 0.25f, iy = (y1 - y0) * 0.25f;
  const float cross[] = {x0 + ix, y0 + iy, x1 - ix, y1 - iy, x0 + ix, y1 - iy, x1 - ix, y0 + iy};
  hxquad::ColorLines(closeMark_, kMark, cross, 4);
  shapeMute();
}

// A loudspeaker: its box and cone, with two waves while the sound plays, a
// red cross when muted, a grey one when there is no sound to play.
void HXCameraFull::shapeMute() {
  float x0, y0, x1, y1;
  sceneRect(*this, MuteMarkRect(), x0, y0, x1, y1);
  const float w = x1 - x0, h = y1 - y0;
  auto X = [&](float f) { return x0 + w * f; };
  auto Y = [&](float f) { return y0 + h * f; };
  // Each pair of points is one separate line, so inner corners appear twice. The six lines here
  // hold 24 floats; the cross adds 8 and the waves 16.
  std::vector<float> p = {X(0.15f), Y(0.38f), X(0.15f), Y(0.62f), X(0.15f), Y(0.62f), X(0.32f), Y(0.62f),
                          X(0.32f), Y(0.62f), X(0.55f), Y(0.85f), X(0.55f), Y(0.85f), X(0.55f), Y(0.15f),
                          X(0.55f), Y(0.15f), X(0.32f), Y(0.38f), X(0.32f), Y(0.38f), X(0.15f), Y(0.38f)};
  if (muted_ || !soundAvailable_) {
    const float cross[] = {X(0.65f), Y(0.35f), X(0.9f), Y(0.65f), X(0.65f), Y(0.65f), X(0.9f), Y(0.35f)};
    p.insert(p.end(), cross, cross + 8);
  } else {
    const float waves[] = {X(0.68f), Y(0.38f), X(0.72f), Y(0.5f), X(0.72f), Y(0.5f), X(0.68f), Y(0.62f),
                           X(0.8f),  Y(0.28f), X(0.86f), Y(0.5f), X(0.86f), Y(0.5f), X(0.8f),  Y(0.72f)};
    p.insert(p.end(), waves, waves + 16);
  }
  // Missing sound outranks muting, so a muted stream without sound shows grey, not red.
  const VRGBA& colour = !soundAvailable_ ? kNoSound : muted_ ? kMuted : kMark;
  hxquad::ColorLines(muteMark_, colour, p.data(), static_cast<unsigned>(p.size() / 2));
}

void HXCameraFull::SetMuted(bool muted) {
  // Stored before shapeMute(), which reads it, and kept even if the stream cannot take the setting
  // now.
  muted_ = muted;
  if (stream_ && !stream_->Closed() && stream_->GetPhase() == HXCameraStream::Phase::Opened)
    stream_->Video().SetPlayAudio(!muted && !closing_);
  if (GetSize().x > 0) shapeMute();
}

void HXCameraFull::OnDraw(GLWindow*, GLCamera*, long) {
  back_.Draw();
  if (!closing_ && !stream_->Closed() && stream_->GetPhase() == HXCameraStream::Phase::Opened) {
    GLVideo& v = stream_->Video();
    // A stream without sound, or sound OpenAL cannot play (no device).
    if (v.HasAudioStream() != soundAvailable_) {
      soundAvailable_ = v.HasAudioStream();
      shapeMute();
    }
    if (!quadSet_) v.SetVertex(quad_, 4, hxquad::kTriangleStrip, hxquad::kT2F_V3F);
    quadSet_ = true;
    // The row uses this same video object, so angle and position are set again on every draw.
    v.RotateDeg(0.0f, 0.0f, 0.0f);
    v.Translate(0.0f, 0.0f, 0.0f);
    v.Draw();
    // Schedules the redraw for the following picture, so each draw leads to the next while the
    // stream plays.
    stream_->AskForNextPicture();
  }
  if (fontLoaded_ && !name_.empty()) {
    const float a = GetAspect();
    const BiInt s = GetSize();
    const float m = static_cast<float>(markSize());
    text_.SetColor(255, 255, 255, 255);
    // Starts the name a quarter mark from the left edge, level with the middle of the close mark.
    text_.Translate(-a + 2.0f * a * (m * 0.25f + static_cast<float>(text_.GetStringSize(name_.c_str())) * 0.5f) /
                             static_cast<float>(s.x),
                    1.0f - 2.0f * (m * 0.25f + m * 0.5f) / static_cast<float>(s.y), 0.0f);
    text_.Draw(name_);
  }
  closeMark_.Draw();
  muteMark_.Draw();
}

void HXCameraFull::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  armed_ = e.IsPrimary();
}

void HXCameraFull::OnPointerClick(GLWindow*, const GLPointerEvent& e) {
  // A click counts only after a primary press on this view, and each press is good for one click.
  if (!armed_ || !e.IsPrimary()) return;
  armed_ = false;
  if (inside(MuteMarkRect(), e.point))
    SetMuted(!muted_);
  else
    Close();
}

bool HXCameraFull::KeyEscape() {
  Close();
  return true;
}

bool HXCameraFull::KeyOwn(unsigned long code, bool down, bool repeat, long) {
  if (code == vKEY::vK_SPACE) {
    // Repeats and the release are claimed too but do not toggle, so holding the key flips the
    // sound once.
    if (down && !repeat) SetMuted(!muted_);
    return true;
  }
  return false;
}

void HXCameraFull::Close() {
  // Set before the callback runs, so a nested or second Close() returns here and the owner is told
  // once.
  if (closing_) return;
  closing_ = true;
  if (stream_ && !stream_->Closed() && stream_->GetPhase() == HXCameraStream::Phase::Opened)
    stream_->Video().SetPlayAudio(false);
  if (closed_) closed_(user_);
  closed_ = nullptr;
  Destroy();
}

void HXCameraFull::Detach() {
  // Cleared so that the departing owner is not called through user_.
  closed_ = nullptr;
  closing_ = true;
  Destroy();
}
