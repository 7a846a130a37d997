#include "app/HXWSettingsPage.h"

#include <algorithm>
#include <mutex>

#include "elements/HXButton.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXWinBase.h"

namespace {

std::mutex gPagesLock;
std::vector<HXSettingsPageMaker>& makers() {
  static std::vector<HXSettingsPageMaker> list;
  return list;
}

// The room an arrow takes beside the value: the picture and a margin.
int arrowSlot() {
  return hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kArrowUp) + 8;
}

}  // namespace

void hx_settings_add_page(HXSettingsPageMaker maker) {
  if (!maker) return;
  std::lock_guard<std::mutex> lock(gPagesLock);
  auto& list = makers();
  if (std::find(list.begin(), list.end(), maker) == list.end()) list.push_back(maker);
}

void hx_settings_clear_pages() {
  std::lock_guard<std::mutex> lock(gPagesLock);
  makers().clear();
}

std::vector<std::unique_ptr<HXSettingsPage>> hx_settings_make_pages() {
  std::vector<HXSettingsPageMaker> list;
  {
    std::lock_guard<std::mutex> lock(gPagesLock);
    list = makers();
  }
  std::vector<std::unique_ptr<HXSettingsPage>> pages;
  for (HXSettingsPageMaker m : list)
    if (std::unique_ptr<HXSettingsPage> p = m()) pages.push_back(std::move(p));
  return pages;
}

// --- a choice row -------------------------------------------------------------------

HXSettingsChoice::HXSettingsChoice(int width, int left, int top, const wchar_t* caption,
                                   std::vector<std::wstring> values, int index, GLWindow* parent)
    : caption_(caption ? caption : L""), values_(std::move(values)) {
  if (values_.empty()) values_.push_back(L"");
  SetIndex(index);
  HXWinBase::LoadSkin();
  // On a wall panel the row is its least touch target tall, around the
  // middle a check box's row would have.
  const int box = hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kBox);
  const int h = std::max(box, HXDEF::hxtouch_min);
  Create(width, h, parent);
  SetPositionLT(left, top - (h - box) / 2);
}

void HXSettingsChoice::SetIndex(int i) {
  index_ = std::clamp(i, 0, static_cast<int>(values_.size()) - 1);
}

void HXSettingsChoice::OnCreate(GLWindow*, GLCamera*) {
  const BiInt sz = GetSize();
  if (sz.x <= 0 || sz.y <= 0) return;
  loaded_ = text_.Load(std::string(vglobe::gdata) + HXDEF::hxfont, HXDEF::hxwtitle_height);
  // The value's room is the widest value's, so no value ever reaches under
  // an arrow; the arrows stand at the row's right end.
  int widest = 0;
  if (loaded_)
    for (const std::wstring& v : values_) widest = std::max(widest, static_cast<int>(text_.GetStringSize(v.c_str())));
  // On a wall panel each arrow reaches over the value's room towards the
  // other to its least touch target, its picture where a desk has it.
  const int slot = arrowSlot();
  const int reach = std::max(slot, HXDEF::hxtouch_min);
  const int valueRoom = std::max(widest + 8, 2 * (reach - slot));
  const int upLeft = sz.x - slot;
  const int downLeft = std::max(0, upLeft - valueRoom - slot);
  down_ = new HXLRPlus(downLeft, 0, reach, sz.y, this);
  down_->SetType(HXLRPlus::kLeft);
  up_ = new HXLRPlus(sz.x - reach, 0, reach, sz.y, this);
  up_->SetType(HXLRPlus::kRight);
  for (HXLRPlus* w : {down_, up_}) {
    w->SetMouseClickEvent(&onMouse, this);
    w->SetTouchClickEvent(&onTouch, this);
  }
  if (!loaded_) return;
  const float a = GetAspect();
  const float toUnit = 2.0f * a / static_cast<float>(sz.x);
  const float caption = static_cast<float>(text_.GetStringSize(caption_.c_str()));
  captionX_ = -a + caption / 2.0f * toUnit;
  valueX_ = -a + static_cast<float>(downLeft + slot + upLeft) / 2.0f * toUnit;
  textY_ = 0.1f;  // where the check boxes' captions sit
}

void HXSettingsChoice::OnDraw(GLWindow*, GLCamera*, long) {
  if (!loaded_) return;
  text_.Translate(captionX_, textY_, 0.0f);
  text_.Draw(caption_);
  text_.Translate(valueX_, textY_, 0.0f);
  text_.Draw(GetValue());
}

void HXSettingsChoice::onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long, void* self) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) onTouch(w, 0, p, self);
}

void HXSettingsChoice::onTouch(GLWindow* w, long, const BiInt&, void* self) {
  auto* me = static_cast<HXSettingsChoice*>(self);
  if (w == me->down_) me->SetIndex(me->index_ - 1);
  if (w == me->up_) me->SetIndex(me->index_ + 1);
}

// --- a page's rows ------------------------------------------------------------------

HXSettingsRows::HXSettingsRows(GLWindow* window, int left, int width, std::vector<int> rowTops)
    : window_(window), left_(left), width_(width), tops_(std::move(rowTops)) {}

HXCheckBox* HXSettingsRows::AddCheck(const wchar_t* caption, bool checked) {
  if (Count() >= static_cast<int>(tops_.size())) return nullptr;
  auto* box = new HXCheckBox(width_, left_, tops_[size_t(Count())], caption, HXCheckBox::kCheck, window_);
  box->SetChecked(checked);
  windows_.push_back(box);
  return box;
}

HXSettingsChoice* HXSettingsRows::AddChoice(const wchar_t* caption, std::vector<std::wstring> values, int index) {
  if (Count() >= static_cast<int>(tops_.size())) return nullptr;
  auto* row = new HXSettingsChoice(width_, left_, tops_[size_t(Count())], caption, std::move(values), index, window_);
  windows_.push_back(row);
  return row;
}
