/*
 * Maps a horizontal position to one of three commands, sends it and lights the matching picture. A
 * primary press stores the zone and arms the element, a click sends the stored zone, and the
 * pointer-up disarms it, so the click has to arrive before the up to have an effect. state_ holds
 * what is lit and is written both by click() and by server reports through OnDataChange. The
 * keyboard goes through the same pointer path, aimed at the middle of a zone.
 */
#include "elements/HXShutter.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "elements/HXBinding.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

namespace {
int partWidth(int part) {
  return static_cast<int>(HXFuncGfx::gGfxData[part][2] - HXFuncGfx::gGfxData[part][0]);
}
// Wide enough for the three pictures side by side with a clear gap between
// them (the large skin's pictures would touch in the layout's width).
int shutterWidth() {
  if (!HXFuncObj::Init()) return HXDEF::hxshutter_width;
  const int down = partWidth(HXFuncGfx::kArrowDownOff), hand = partWidth(HXFuncGfx::kHandOff);
  const int up = partWidth(HXFuncGfx::kArrowUpOff);
  // A sixth of the hand's width but at least 6 pixels: a hand of 60 gives 10, one of 30 gives 6
  // rather than 5.
  const int gap = std::max(6, hand / 6);
  return std::max(HXDEF::hxshutter_width, down + hand + up + 2 * gap + HXDEF::hxfunc_right);
}
}  // namespace

HXShutter::HXShutter(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  const int width = shutterWidth();
  zoneWidth_ = width / 3;
  data_ = hx_record_binding(element, 0);
  if (data_) {
    // The stored value is read under the data lock and before the change event is set, so this
    // first read cannot overwrite a newer value brought by the event.
    HXData::LockData();
    state_ = data_->GetByte();
    HXData::UnlockData();
    data_->SetServerChangeEvent(_on_data_static, this);
  }
  Create(width, HXDEF::hxshutter_height, parent);
}

HXShutter::~HXShutter() {
  // The event holds a bare pointer to this element, so it is removed before the element goes.
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXShutter::press(int x) {
  armed_ = true;
  // With zones of 100, x from 0 to 99 is down, 100 to 200 stop and 201 upward up; pixels left over
  // from the division by three fall to the up zone.
  zone_ = x < zoneWidth_ ? kDown : (x > 2 * zoneWidth_ ? kUp : kStop);
}

void HXShutter::click() {
  if (!armed_) return;
  // Lit at once, without waiting for a server report, and also when there is no binding.
  state_ = zone_;
  if (data_) data_->SetDataUser(static_cast<char>(zone_));
}

void HXShutter::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) press(e.point.x);
}
void HXShutter::OnPointerUp(GLWindow*, const GLPointerEvent&) {
  armed_ = false;
}
void HXShutter::OnPointerClick(GLWindow*, const GLPointerEvent&) {
  click();
}

void HXShutter::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  const int s = data_ ? static_cast<int>(data_->GetByte()) : static_cast<int>(kNone);
  HXData::UnlockData();
  state_ = s;
}

void HXShutter::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXShutter*>(user)->OnDataChange(data, size, type, sid);
}

void HXShutter::OnCreate(GLWindow*, GLCamera*) {
  if (!HXFuncObj::Init(this)) return;  // no pictures
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const int W = s.x, H = s.y;
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();
  // Each picture at its own pixel size, centred vertically, its left edge at `left`.
  auto place = [&](GLTex& q, int part, float left) {
    const uint32_t* r = HXFuncGfx::gGfxData[part];
    const float w = static_cast<float>(r[2] - r[0]), h = static_cast<float>(r[3] - r[1]);
    hxquad::RectPx(q, W, H, left, (static_cast<float>(H) - h) / 2.0f, w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[part]));
    q.AssignTexture(tex);
    q.SetDrawMode(hxquad::kReplace);
  };
  auto width = [](int part) { return static_cast<float>(HXFuncGfx::gGfxData[part][2] - HXFuncGfx::gGfxData[part][0]); };
  place(downOn_, HXFuncGfx::kArrowDownOn, 0.0f);
  place(downOff_, HXFuncGfx::kArrowDownOff, 0.0f);
  // Centred in the width without the right margin: 300 wide with a margin of 10 gives 145.
  const float handCentre = static_cast<float>(W) / 2.0f - static_cast<float>(HXDEF::hxfunc_right) / 2.0f;
  place(handOn_, HXFuncGfx::kHandOn, handCentre - width(HXFuncGfx::kHandOn) / 2.0f);
  place(handOff_, HXFuncGfx::kHandOff, handCentre - width(HXFuncGfx::kHandOff) / 2.0f);
  const float right = static_cast<float>(W - HXDEF::hxfunc_right);
  place(upOn_, HXFuncGfx::kArrowUpOn, right - width(HXFuncGfx::kArrowUpOn));
  place(upOff_, HXFuncGfx::kArrowUpOff, right - width(HXFuncGfx::kArrowUpOff));
}

void HXShutter::OnDraw(GLWindow*, GLCamera*, long) {
  // Read once, so that a report arriving between the draws cannot light two pictures.
  const int s = GetState();
  (s == kUp ? upOn_ : upOff_).Draw();
  (s == kStop ? handOn_ : handOff_).Draw();
  (s == kDown ? downOn_ : downOff_).Draw();
}

namespace {
// The primary button's click in one zone: pressed with the key, clicked with
// its release.
void zoneKey(GLWindow* w, int x, bool down) {
  const BiInt p(x, w->GetSize().y / 2);
  if (down)
    hxkeynav::PointerDown(w, p);
  else
    hxkeynav::PointerUp(w, p, true);
}
}  // namespace

bool HXShutter::KeyActivate(bool down, bool repeat) {
  if (!repeat) zoneKey(this, zoneWidth_ + zoneWidth_ / 2, down);
  return true;
}

bool HXShutter::KeyStep(Step step, bool down, bool repeat) {
  if (step != kLess && step != kMore) return false;
  if (!repeat) zoneKey(this, step == kLess ? zoneWidth_ / 2 : 2 * zoneWidth_ + zoneWidth_ / 2, down);
  return true;
}
