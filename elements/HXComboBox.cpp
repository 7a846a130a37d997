/*
 * Holds a list of texts and a chosen index, draws the chosen text beside an arrow, and runs the
 * pop-up in which the user picks another. SelectItem and the pop-up's answer in _on_close both go
 * through select, which stores the index and marks the text dirty for OnDraw to lay out. open
 * creates the pop-up, and _on_popup_destroyed clears open_ and popup_, after which the box can
 * open again.
 */
#include "elements/HXComboBox.h"

#include "model/HXText.h"
#include "elements/HXComboWin.h"
#include "elements/HXParamBlock.h"
#include "ui/HXQuad.h"
#include "ui/HXWinBase.h"

// A null path becomes an empty string, because a std::string must not be built from a null
// pointer.
HXComboBox::HXComboBox(long width, long height, long left, long top, const char* font_path, int font_size,
                       GLWindow* parent)
    : fontPath_(font_path ? font_path : ""), fontSize_(font_size) {
  init(width, height, left, top, font_size, parent);
}

HXComboBox::HXComboBox(long width, long height, long left, long top, const std::string& font_path, int font_size,
                       GLWindow* parent)
    : fontPath_(font_path), fontSize_(font_size) {
  init(width, height, left, top, font_size, parent);
}

// The font size is unnamed here because both constructors have already stored it in fontSize_.
void HXComboBox::init(long width, long height, long left, long top, int, GLWindow* parent) {
  SetCanFocus(false);
  Create(static_cast<int>(width), static_cast<int>(height), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXComboBox::~HXComboBox() {
  // The pop-up is a window of its own: it must not outlive the box it serves.
  GLWindow::LockWinMng();
  // The window lock covers both the check and the Destroy call, so the pop-up cannot go away in
  // between.
  if (popup_ && GLWindow::WinExist(popup_)) {
    // Detached first, so that destroying the pop-up does not call _on_popup_destroyed with a box
    // that is itself being destroyed.
    popup_->SetDestroyEvent(nullptr, nullptr);
    popup_->Destroy();
  }
  popup_ = nullptr;
  GLWindow::UnlockWinMng();
}

// --- items -------------------------------------------------------------------

void HXComboBox::AddItem(const std::wstring& text) {
  vMutexLocker lock(itemLock_);
  items_.push_back(text);
}
// A null text is added as an empty item, so it still takes up an index.
void HXComboBox::AddItem(const wchar_t* text) {
  AddItem(std::wstring(text ? text : L""));
}
void HXComboBox::AddItem(const std::string& text) {
  AddItem(hx_utf8_to_wide_lenient(text));
}
void HXComboBox::AddItem(const char* text) {
  AddItem(std::string(text ? text : ""));
}

void HXComboBox::RemoveItem(int index) {
  vMutexLocker lock(itemLock_);
  if (index >= 0 && index < static_cast<int>(items_.size())) items_.erase(items_.begin() + index);
}

// Returns a copy made under the lock, so the caller's text stays valid when the list changes.
std::wstring HXComboBox::GetItem(int index) {
  vMutexLocker lock(itemLock_);
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index] : std::wstring();
}

std::string HXComboBox::GetIntemC(int index) {
  return hx_wide_to_utf8(GetItem(index));
}

int HXComboBox::GetItemCount() {
  vMutexLocker lock(itemLock_);
  return static_cast<int>(items_.size());
}

// --- selection ---------------------------------------------------------------

bool HXComboBox::select(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  // The exchange reads and replaces the index in one step, so of two threads choosing the same
  // item only one sees a change. The index starts at -1, so a first choice of item 0 counts as a
  // change.
  const int old = selected_.exchange(index);
  if (old == index) return false;
  // Fetched before textLock_ is taken, so the two locks are not nested here.
  const std::wstring text = GetItem(index);
  vMutexLocker lock(textLock_);
  shown_ = text;
  textDirty_ = true;  // laid out by the next frame
  return true;
}

// Does not call the user event, so an owner can tell a value set from code from one picked in the
// pop-up.
void HXComboBox::SelectItem(int index) {
  if (select(index) && select_) select_(index, selectUser_);
}

std::wstring HXComboBox::GetShownText() {
  vMutexLocker lock(textLock_);
  return shown_;
}

void HXComboBox::SetSelectChangeEvent(SelectEvent fn, void* user) {
  select_ = fn;
  selectUser_ = user;
}

void HXComboBox::SetUserSelectChangeEvent(SelectEvent fn, void* user) {
  userSelect_ = fn;
  userSelectUser_ = user;
}

void HXComboBox::SetEnabled(bool enabled) {
  {
    vMutexLocker lock(textLock_);
    // Needs no textDirty_: OnDraw hands the colour to the renderer each frame, and the layout does
    // not depend on it.
    textColor_ = enabled ? VRGBA{255, 255, 255, 255} : VRGBA{180, 180, 180, 255};
  }
  GLWindow::SetEnabled(enabled);
}

// --- drawing -----------------------------------------------------------------

void HXComboBox::OnCreate(GLWindow*, GLCamera*) {
  fontLoaded_ = render_.Load(fontPath_, static_cast<unsigned>(fontSize_));
  const BiInt s = GetSize();
  if (s.x > 0 && s.y > 0) {
    const float a = GetAspect();
    hxquad::ColorRect(back_, VRGBA{0, 0, 0, 255}, -a, -1.0f, a, 1.0f);
    HXWinBase::LoadSkin();
    // Converts the arrow's pixel width to view units, where the box is 2a wide. A 20 pixel arrow
    // in a 200 pixel box gives 0.2a, a tenth of the width. Both arrows share this place, and
    // OnDraw picks one by open_.
    const float w = static_cast<float>(hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kComboUp)) * 2.0f * a /
                    static_cast<float>(s.x);
    hxquad::Rect(up_, a - w, -1.0f, a, 1.0f, hxquad::Tex(HXWinBase::SkinTex(hxwin::kComboUp)));
    hxquad::Rect(down_, a - w, -1.0f, a, 1.0f, hxquad::Tex(HXWinBase::SkinTex(hxwin::kComboDown)));
    for (GLTex* q : {&up_, &down_}) {
      q->AssignTexture(HXWinBase::gWGfx.GetTexture());
      q->SetDrawMode(hxquad::kReplace);
    }
  }
  {
    vMutexLocker lock(textLock_);
    const int i = selected_.load();
    // GetItem takes itemLock_ while textLock_ is held. Code that needs both must keep this order,
    // or two threads could deadlock.
    if (i >= 0) shown_ = GetItem(i);
    textDirty_ = true;
  }
  created_ = true;
}

void HXComboBox::OnDraw(GLWindow*, GLCamera*, long) {
  // One that cannot be changed (a read-only choice) shows its value as a
  // value text does: no field, no arrow to open it.
  const bool changeable = GetEnabled();
  if (changeable) back_.Draw();
  if (fontLoaded_) {
    vMutexLocker lock(textLock_);
    if (textDirty_) {
      drawn_ = hxparam::FontCodes(shown_);
      const BiInt s = GetSize();
      const float a = GetAspect();
      // Text is placed by its centre. For 60 pixels of text in a 200 pixel box this is 64a / 200 -
      // a = -0.68a, which is 32 pixels from the left, so the text starts 2 pixels in.
      textX_ =
          s.x > 0 ? (static_cast<float>(render_.GetStringSize(drawn_.c_str())) + 4.0f) * a / static_cast<float>(s.x) - a
                  : 0.0f;
      textDirty_ = false;
    }
    if (!drawn_.empty()) {
      render_.SetColor(&textColor_);
      render_.Translate(textX_, 0.0f, 0.0f);
      render_.Draw(drawn_);
    }
  }
  if (!changeable) return;
  if (open_)
    down_.Draw();
  else
    up_.Draw();
}

// --- the pop-up ----------------------------------------------------------------

void HXComboBox::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) open();
}

void HXComboBox::open() {
  // Event thread, window lock held.
  if (open_ || popup_) return;
  std::vector<std::wstring> items;
  {
    vMutexLocker lock(itemLock_);
    // The pop-up is built from a snapshot, with itemLock_ already released.
    items = items_;
  }
  // Returns before open_ is set, so a press after items have been added can still open the list.
  if (items.empty()) return;
  open_ = true;
  popup_ = new HXComboWin(this, items, fontPath_, fontSize_, &_on_close, this);
  popup_->SetDestroyEvent(&_on_popup_destroyed, this);
}

// A press outside the list arrives as -1, which select refuses: the pop-up closes and no event is
// sent. Picking the item already chosen ends the same way. popup_ is not cleared here but when the
// pop-up is destroyed.
void HXComboBox::_on_close(int index, void* user) {
  // The pop-up checked under the window lock that this box still exists.
  auto* self = static_cast<HXComboBox*>(user);
  if (self->popup_) self->popup_->Close();
  if (self->select(index)) {
    // The general event runs before the user event, and both run after the new index and text are
    // stored.
    if (self->select_) self->select_(index, self->selectUser_);
    if (self->userSelect_) self->userSelect_(index, self->userSelectUser_);
  }
}

void HXComboBox::_on_popup_destroyed(GLWindow*, void* user) {
  // The box may have gone before its pop-up.
  auto* self = static_cast<HXComboBox*>(user);
  GLWindow::LockWinMng();
  // Until this check succeeds, self is only an address and its members must not be touched. The
  // destructor takes the same lock to detach the pop-up.
  if (GLWindow::WinExist(self)) {
    self->open_ = false;
    self->popup_ = nullptr;
  }
  GLWindow::UnlockWinMng();
}
