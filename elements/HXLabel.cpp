/*
 * Shows a bound server parameter as one fitted line of text. The constructor takes the current
 * value and then subscribes; a later change comes through the static callback to OnDataChange,
 * which marks the layout stale, and the next OnDraw fits and places the text. Where both locks are
 * needed, the data lock is taken first and lock_ inside it; keep that order, or two threads can
 * deadlock.
 */
#include "elements/HXLabel.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXInfoText.h"
#include "elements/HXParamBlock.h"

HXLabel::HXLabel(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  if (element && element->data && element->data_count > 0) data_ = element->data[0];
  if (data_) {
    HXData::LockData();
    take();
    HXData::UnlockData();
    data_->SetServerChangeEvent(_on_data_static, this);
  }
  Create(HXDEF::hxlabel_width, HXDEF::hxlabel_height, parent);
}

HXLabel::~HXLabel() {
  // The subscription holds a raw pointer to this element, so it is cleared here.
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXLabel::take() {
  std::wstring t;
  // Not UTF-8: nothing is shown until the next valid value.
  if (!hxparam::ValueText(data_->GetData(), data_->GetDataSize(), t)) t.clear();
  vMutexLocker lock(lock_);
  text_ = std::move(t);
  dirty_ = true;
}

std::wstring HXLabel::GetText() {
  vMutexLocker lock(lock_);
  return text_;
}

// The arguments are ignored: take() reads the value again from the binding, under the data lock.
void HXLabel::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  if (data_) take();
  HXData::UnlockData();
}

void HXLabel::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXLabel*>(user)->OnDataChange(data, size, type, sid);
}

void HXLabel::OnCreate(GLWindow*, GLCamera*) {
  HXFuncObj::Init(this);
  fontLoaded_ = render_.Load(std::string(vglobe::gdata) + HXDEF::hxfont, HXDEF::hxwtitle_height);
  vMutexLocker lock(lock_);
  dirty_ = true;  // lay out again with the font
}

void HXLabel::OnDraw(GLWindow*, GLCamera*, long) {
  if (!fontLoaded_) return;
  {
    vMutexLocker lock(lock_);
    if (dirty_) {
      // A value longer than the element shows its beginning and an ellipsis.
      drawn_ = render_.Fit(hxparam::FontCodes(text_), hx_text_room(*this));
      x_ = hx_right_text_x(render_, drawn_, *this);
      dirty_ = false;
    }
  }
  if (drawn_.empty()) return;
  render_.SetColor(255, 255, 255, 255);
  render_.Translate(x_, 0.0f, 0.0f);
  render_.Draw(drawn_);
}
