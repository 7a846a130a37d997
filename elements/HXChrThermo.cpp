#include "elements/HXChrThermo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/HXDEF.h"
#include "elements/HXBinding.h"
#include "elements/HXChrTDay.h"
#include "elements/HXChrTemp.h"
#include "elements/HXSwitch.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXFuncObj.h"
#include "ui/HXQuad.h"
#include "ui/HXScrollPanel.h"
#include "ui/HXWList.h"

namespace {
constexpr int kTabHeightMin = 25;
constexpr int kSwitchW = 33, kSwitchH = 42;
constexpr int kBigStage = 641;
const wchar_t* const kDayLabels[HXChrProgram::kDays] = {L"M", L"T", L"W", L"T", L"F", L"S", L"S"};
// Only the bits of the result matter; its numeric value is never used.
float word(const VRGBA& c) {
  const uint8_t b[4] = {c.r, c.g, c.b, c.a};
  float f;
  std::memcpy(&f, b, 4);
  return f;
}
}  // namespace

HXChrThermo::HXChrThermo(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  data_ = hx_record_binding(element, 0);
  if (data_) {
    // The pointer and the size are read under one data lock, so they belong to the same value.
    HXData::LockData();
    program_.ApplyServer(data_->GetData(), data_->GetDataSize());  // other sizes: the defaults
    HXData::UnlockData();
    // Listens also when no program has arrived yet: the first one that does
    // (exactly 673 bytes) is shown.
    data_->SetServerChangeEvent(_on_data_static, this);
  }
  const BiInt s = parent ? parent->GetSize() : BiInt(0, 0);
  Create(s.x, s.y, parent);
  SetPositionLT(0, 0);
}

HXChrThermo::~HXChrThermo() {
  // The callback holds a raw pointer to this object, so it is removed before the members go.
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
  sendOnce();  // in case the window went without its destroy notification
}

HXChrProgram HXChrThermo::GetProgram() const {
  std::lock_guard<std::mutex> l(lock_);
  return program_;
}

int HXChrThermo::GetSelectedDay() const {
  std::lock_guard<std::mutex> l(lock_);
  return day_;
}

// --- building ---------------------------------------------------------------------

void HXChrThermo::OnCreate(GLWindow*, GLCamera*) {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const int W = s.x, H = s.y;
  const float a = GetAspect(), py = 2.0f / H;
  hxquad::ColorRect(back_, VRGBA{29, 29, 29, 255}, -a, -1.0f, a, 1.0f);

  // A wall panel's tabs are at least its least touch target tall.
  const int tabH = std::max(kTabHeightMin, HXDEF::hxtouch_min);
  const int c = W / 7;
  const int left0 = ((W - 7 * c) >> 1) + 1;
  for (int i = 0; i < HXChrProgram::kDays; ++i) {
    HXChrTDay* d = new HXChrTDay(c, tabH, left0 + i * c, 0, this);
    d->SetLabel(kDayLabels[i]);
    d->SetPointerClickEvent(_day_click, this);
    days_[i] = d;
  }
  days_[0]->SetSelected(true);

  // A grey line 46 pixels above the bottom, a black one half a pixel above it.
  const float yg = -1.0f + 46.0f * py, yb = yg + 0.5f * py;
  const float grey = word(VRGBA{72, 72, 72, 255}), black = word(VRGBA{0, 0, 0, 255});
  const float v[12] = {grey, -a, yg, grey, a, yg, black, -a, yb, black, a, yb};
  lines_.SetVertex(v, 4, hxquad::kLines, hxquad::kC4UB_V2F);

  bool on;
  float monday[HXChrProgram::kHours];
  {
    std::lock_guard<std::mutex> l(lock_);
    on = program_.On();
    for (int h = 0; h < HXChrProgram::kHours; ++h) monday[h] = program_.At(0, h);
    serverChanged_ = false;  // what the rows are built from is the latest
  }
  // At least the switch picture's own size: a window narrower than the
  // picture would cut it in half.
  int sw = kSwitchW, sh = kSwitchH;
  if (HXFuncObj::Init()) {
    const uint32_t* part = HXFuncGfx::gGfxData[HXFuncGfx::kSwitchOff];
    sw = std::max(sw, static_cast<int>(part[2] - part[0]));
    sh = std::max(sh, static_cast<int>(part[3] - part[1]));
  }
  const int swTop = std::max(H - 46, H - 45 + (kSwitchH - sh) / 2);
  switch_ = new HXSwitch(sw, sh, static_cast<int>((W - sw) * 0.5f), swTop, this);
  switch_->SetValueNoEvent(on);
  switch_->SetSwitchEvent(_on_onoff, this);

  panel_ = new HXScrollPanel(W, H - 47 - tabH, 0, tabH, this);
  const int r = HXDEF::hxstage_height < kBigStage ? 50 : 70;
  // A program wider than two portrait rows lays its hours out in reading
  // order over columns (longer sliders, more of the day in sight), as a list
  // lays out its rows; Tab still goes from hour to hour.
  const int cols = HXWList::Columns(W);
  const int cw = W / cols;
  for (int i = 0; i < HXChrProgram::kHours; ++i) {
    wchar_t label[8];
    std::swprintf(label, 8, L"%02d:00", i);
    const int c = i % cols;
    const int w = c == cols - 1 ? W - c * cw : cw;
    HXChrTemp* row = new HXChrTemp(w, r, c * cw, (i / cols) * r, label, monday[i], i, panel_);
    row->SetUserChangeEvent(_on_user_change, this);
    hours_[i] = row;
  }
  panel_->UpdateScroll();
}

void HXChrThermo::OnDraw(GLWindow*, GLCamera*, long) {
  // Comes first so that server values reach the child windows during a draw and not inside the
  // data callback.
  applyServerBlock();
  back_.Draw();
  lines_.Draw();
}

// --- user -------------------------------------------------------------------------

void HXChrThermo::showDay() {
  float values[HXChrProgram::kHours];
  {
    std::lock_guard<std::mutex> l(lock_);
    for (int h = 0; h < HXChrProgram::kHours; ++h) values[h] = program_.At(day_, h);
  }
  // The rows are set outside lock_, from the copy. A row being dragged is skipped, so a server
  // block cannot move the slider under the user's finger.
  for (int h = 0; h < HXChrProgram::kHours; ++h)
    if (hours_[h] && !hours_[h]->Dragging()) hours_[h]->SetTempVal(values[h]);
}

void HXChrThermo::OnDayClick(HXChrTDay* day) {
  int index = -1;
  for (int i = 0; i < HXChrProgram::kDays; ++i)
    if (days_[i] == day) index = i;
  // A tab that is not one of the seven leaves the day unchanged.
  if (index < 0) return;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (index == day_) return;
    // The clicked tab has already selected itself, so only the old one needs changing, and that
    // must happen before day_ is overwritten.
    if (days_[day_]) days_[day_]->SetSelected(false);
    day_ = index;
  }
  showDay();
}

void HXChrThermo::OnUserChange(float celsius, int hour) {
  // day_ and the program share this lock, so the edit goes to the day selected at that moment.
  std::lock_guard<std::mutex> l(lock_);
  program_.Edit(day_, hour, celsius);
}

void HXChrThermo::_on_onoff(bool on, void* user) {
  HXChrThermo* t = static_cast<HXChrThermo*>(user);
  std::lock_guard<std::mutex> l(t->lock_);
  t->program_.SetOn(on);
}

void HXChrThermo::_day_click(GLWindow* w, const GLPointerEvent&, void* user) {
  // The cast holds because this callback is registered only on the day tabs.
  static_cast<HXChrThermo*>(user)->OnDayClick(static_cast<HXChrTDay*>(w));
}
void HXChrThermo::_on_user_change(float celsius, int hour, void* user) {
  static_cast<HXChrThermo*>(user)->OnUserChange(celsius, hour);
}

// --- server -----------------------------------------------------------------------

void HXChrThermo::OnDataChange(const void* data, long size, HXELEMENTTYPE, int) {
  std::lock_guard<std::mutex> l(lock_);
  // A refused block, such as one of the wrong size, does not raise the flag and causes no refresh.
  if (program_.ApplyServer(data, size)) serverChanged_ = true;
}

void HXChrThermo::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXChrThermo*>(user)->OnDataChange(data, size, type, sid);
}

void HXChrThermo::applyServerBlock() {
  bool on;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (!serverChanged_) return;
    serverChanged_ = false;
    // Read from the merged program and not from the block, so a switch setting made by the user
    // stays.
    on = program_.On();
  }
  // Setting it without an event keeps a server value from returning through _on_onoff and being
  // marked as a user edit.
  if (switch_) switch_->SetValueNoEvent(on);
  showDay();
}

// --- the block --------------------------------------------------------------------

void HXChrThermo::OnDestroy(GLWindow*) {
  sendOnce();
}

void HXChrThermo::sendOnce() {
  std::vector<unsigned char> block;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (sent_) return;
    // Set before the dirty test, so the destroy notification and the destructor together send one
    // block at most.
    sent_ = true;
    if (!program_.Dirty()) return;  // nothing changed: nothing is sent
    // The block carries the flag and all 168 points, edited or not, since the server takes the
    // program whole.
    block = program_.Block();
  }
  // Outside the element's lock: the binding takes the data lock.
  if (data_) data_->SetDataUser(block.data(), static_cast<long>(block.size()), false);
}
