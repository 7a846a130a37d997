#include "elements/HXSlider.h"

#include <algorithm>
#include <cmath>

#include "model/HXDEF.h"
#include "elements/HXBinding.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

namespace {
const VRGBA kFill{50, 160, 255, 255};
// Measured from the committed value: at 300 pixels wide the pointer is held once it is more than
// 45 pixels from that value's position.
constexpr float kCaptureDistance = 0.15f;  // of the width, before the drag holds the pointer
constexpr float kFillMinimum = 0.025f;
bool inRange(float v) {
  return v >= 0.0f && v <= 1.0f;
}  // false for NaN
int partWidth(int part) {
  return static_cast<int>(HXFuncGfx::gGfxData[part][2] - HXFuncGfx::gGfxData[part][0]);
}
int partHeight(int part) {
  return static_cast<int>(HXFuncGfx::gGfxData[part][3] - HXFuncGfx::gGfxData[part][1]);
}
}  // namespace

HXSlider::HXSlider(int width, int height, GLWindow* parent, HXELEMENTDATA* element) : HXDragAlong(kControl) {
  SetCanFocus(false);
  width_ = width;
  data_ = hx_record_binding(element, 0);
  if (data_) {
    HXData::LockData();
    const float v = data_->GetFloat();
    HXData::UnlockData();
    // A non-finite value leaves both at 0; a finite one outside 0 to 1 is kept as it is and only
    // clamped by shownValue().
    if (std::isfinite(v)) {
      value_ = v;
      committed_ = v;
    }
    data_->SetServerChangeEvent(_on_data_static, this);
  }
  Create(width, height, parent);
}

HXSlider::HXSlider(int width, int height, int left, int top, GLWindow* parent) : HXDragAlong(kControl) {
  SetCanFocus(false);
  width_ = width;
  placedByRow_ = false;
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXSlider::~HXSlider() {
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
  if (GetCaptureEvents()) SetCaptureEvents(false);
}

void HXSlider::SetValue(float v) {
  if (!inRange(v)) return;
  value_ = v;
  OnChangeValue(v);
  if (change_) change_(v, changeUser_);
}

void HXSlider::SetValueNoEvent(float v) {
  if (inRange(v)) value_ = v;
}

float HXSlider::shownValue() const {
  const float v = GetValue();
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

int HXSlider::GrabLeft() const {
  // The zone slides from 0 to width_ - grabWidth_ and so stays inside the element: 300 wide with a
  // zone of 40 at value 0.5 starts at 130 and ends at 170.
  return static_cast<int>(static_cast<float>(width_ - grabWidth_) * shownValue());
}

// --- gestures ---------------------------------------------------------------------

void HXSlider::DragPress(int x) {
  const int e = GrabLeft();
  grabbed_ = armed_ = (e < x && x < e + grabWidth_);
}

void HXSlider::DragMove(int x) {
  // A position outside the element is dropped, not clamped, so the value stays at the last one
  // inside.
  if (!grabbed_ || x < 0 || x > width_ || width_ <= 0) return;
  const float v = static_cast<float>(x) / static_cast<float>(width_);
  value_ = v;
  // Past this distance the drag is the user's intent: the list may no longer
  // take the gesture for a scroll, and the release comes back here.
  if (std::fabs(v - GetCommittedValue()) > kCaptureDistance && !GetCaptureEvents()) SetCaptureEvents(true);
  OnChangingValue(v);
  if (changing_) changing_(v, changingUser_);
}

void HXSlider::DragRelease() {
  const float v = GetValue();
  if (data_ && grabbed_) data_->SetDataUser(v);
  grabbed_ = armed_ = false;
  if (GetCaptureEvents()) SetCaptureEvents(false);
  committed_ = v;
  if (change_) change_(v, changeUser_);
}

void HXSlider::CancelClick() {
  armed_ = grabbed_ = false;
  const float v = GetCommittedValue();
  value_ = v;
  // Listeners may have followed the drag through the changing event; this call takes them back to
  // the committed value, and nothing is sent.
  if (change_) change_(v, changeUser_);
}

// --- server -----------------------------------------------------------------------

void HXSlider::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  const float v = data_ ? data_->GetFloat() : 0.0f;
  HXData::UnlockData();
  if (!std::isfinite(v)) return;  // never reaches the drawing or a conversion to int
  value_ = v;
  committed_ = v;
}

void HXSlider::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXSlider*>(user)->OnDataChange(data, size, type, sid);
}

// --- drawing ----------------------------------------------------------------------

void HXSlider::OnCreate(GLWindow*, GLCamera*) {
  if (!(placedByRow_ ? HXFuncObj::Init(this) : HXFuncObj::Init())) return;  // no pictures
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float W = static_cast<float>(s.x), H = static_cast<float>(s.y);
  const float a = W / H, px = 2.0f * a / W, py = 2.0f / H;
  aspect_ = a;
  fourPixels_ = 4.0f * px;
  // Until this is set the grab zone has no width and DragPress takes nothing, so a slider without
  // pictures cannot be dragged.
  grabWidth_ = 4 * partWidth(HXFuncGfx::kSliderCursor);

  const float c = static_cast<float>(partWidth(HXFuncGfx::kSliderCursor)) * a / W;  // half the cursor
  const float ch = static_cast<float>(partHeight(HXFuncGfx::kSliderCursor)) / H;
  const float bw = static_cast<float>(partWidth(HXFuncGfx::kSliderBar)) * px;
  const float bh = static_cast<float>(partHeight(HXFuncGfx::kSliderBar)) / H;  // half the bar's height
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();

  // Bar: a cap, its last texel column stretched, the cap mirrored.
  const float* t = HXFuncGfx::gGfxTexData[HXFuncGfx::kSliderBar];
  const unsigned tw = HXFuncGfx::gFuncGfx.GetTextureWidth();
  const float u0 = t[0], vb = t[1], vt = t[3];
  const float ul = t[2] - (tw ? 1.0f / static_cast<float>(tw) : 0.0f);
  const float L = -a + c, R = a - c;
  const float v[40] = {
      u0, vb, L,      -bh, 0, u0, vt, L,      bh, 0,  //
      ul, vb, L + bw, -bh, 0, ul, vt, L + bw, bh, 0,  //
      ul, vb, R - bw, -bh, 0, ul, vt, R - bw, bh, 0,  //
      u0, vb, R,      -bh, 0, u0, vt, R,      bh, 0,
  };
  bar_.SetVertex(v, 8, hxquad::kTriangleStrip, hxquad::kT2F_V3F);

  // The cursor is built at the centre and moved when drawn.
  hxquad::Rect(cursor_, -c, -ch, c, ch, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kSliderCursor]));
  cursorOrigin_ = -a + c + fourPixels_;
  // OnDraw puts the centre at origin + 2 * v * travel: 0.5 lands exactly on 0, and 1 on a - c - 4
  // pixels, the mirror image of the origin.
  cursorTravel_ = a - c - fourPixels_;
  for (GLTex* q : {&bar_, &cursor_}) {
    q->AssignTexture(tex);
    q->SetDrawMode(hxquad::kReplace);
  }

  // The line that rounds the fill's left end, 2 px inside the bar.
  const float ex = -a + c + 3.5f * px;
  const float pts[4] = {ex, -bh + 2.0f * py, ex, bh - 2.0f * py};
  hxquad::ColorLines(edge_, kFill, pts, 2);
  fillY_ = bh - py;  // 1 px inside at top and bottom
  // No shown value is negative, so the first draw that needs a fill builds it for the new
  // geometry.
  builtFill_ = -1.0f;
}

void HXSlider::buildFill(float v) {
  const float a = aspect_;
  const float x0 = cursorOrigin_;
  // At 0.5 the end is 4 pixels right of the centre; at 1 it is 4 pixels short of a, which is the
  // cursor's right edge.
  const float x1 = 2.0f * v * a - a + (v > 0.5f ? -fourPixels_ : fourPixels_);
  hxquad::ColorRect(fill_, kFill, x0, -fillY_, x1, fillY_);
  builtFill_ = v;
}

void HXSlider::OnDraw(GLWindow*, GLCamera*, long) {
  const float v = shownValue();
  bar_.Draw();
  // At 0 the fill's end would lie half a cursor left of its start, so close to zero none is drawn.
  if (v > kFillMinimum) {
    if (v != builtFill_) buildFill(v);  // only the fill's four vertices change
    edge_.Draw();
    fill_.Draw();
  }
  cursor_.Translate(cursorOrigin_ + v * 2.0f * cursorTravel_, 0.0f, 0.0f);
  cursor_.Draw();
}

bool HXSlider::SetValueAsUser(float v) {
  if (!inRange(v) || grabbed_) return false;
  value_ = v;
  if (data_) data_->SetDataUser(v);
  committed_ = v;
  OnChangeValue(v);
  if (change_) change_(v, changeUser_);
  return true;
}

bool HXSlider::KeyStep(Step step, bool down, bool) {
  if (!down) return true;
  if (grabbed_) return true;  // the pointer holds the cursor
  // A bound slider steps from what it last sent; a free one (an hour of the
  // weekly program) from what it shows, which its owner sets without events.
  float v = data_ ? GetCommittedValue() : GetValue();
  if (!inRange(v)) v = shownValue();
  v = StepFraction(v, step);
  value_ = v;
  if (data_) data_->SetDataUser(v);
  committed_ = v;
  keyStep_ = true;
  OnChangeValue(v);
  if (change_) change_(v, changeUser_);
  keyStep_ = false;
  return true;
}
