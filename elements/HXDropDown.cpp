#include "elements/HXDropDown.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXComboBox.h"
#include "elements/HXParamBlock.h"
#include "elements/HXTitleRoom.h"

HXDropDown::HXDropDown(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  if (element && element->data && element->data_count > 0) data_ = element->data[0];
  if (data_) {
    HXData::LockData();
    serverIndex_ = data_->GetByte();
    HXData::UnlockData();
    data_->SetServerChangeEvent(_on_data_static, this);
    uint32_t ronly = 0;
    readOnly_ = hxparam::U32(element->param, element->param_size, 0, ronly) && ronly != 0;
    // The items as the description lists them: the position sent is the
    // item's position there, whatever characters an item holds.
    if (element->items) items_ = element->items->texts;
  }
  // Narrower beside a title that would have no room, never below 2/5 of the usual width.
  const int w = hx_control_width(parent, HXDEF::hxdropdown_width, HXDEF::hxdropdown_width * 2 / 5);
  Create(w, HXDEF::hxdropdown_height, parent);
}

HXDropDown::~HXDropDown() {
  // The callback holds a bare pointer to this object, so it must be unhooked before the object
  // goes.
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXDropDown::OnCreate(GLWindow*, GLCamera*) {
  HXFuncObj::Init(this);
  if (items_.empty()) return;
  combo_ = new HXComboBox(GetSize().x - 8, HXDEF::hxdropdown_height, 0, 0, std::string(vglobe::gdata) + HXDEF::hxfont,
                          HXDEF::hxwtitle_height, this);
  combo_->SetEnabled(!readOnly_);
  for (const std::wstring& t : items_) combo_->AddItem(t);
  serverChanged_ = false;
  combo_->SelectItem(serverIndex_.load());
  combo_->SetUserSelectChangeEvent(&_on_user_select, this);
}

void HXDropDown::OnDraw(GLWindow*, GLCamera*, long) {
  // An index beyond the items leaves the selection as it is.
  if (combo_ && serverChanged_.exchange(false)) combo_->SelectItem(serverIndex_.load());
}

void HXDropDown::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  if (data_) serverIndex_ = data_->GetByte();
  HXData::UnlockData();
  // Raised after the index is stored, so a frame that sees the flag also reads the new index.
  serverChanged_ = true;
}

void HXDropDown::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXDropDown*>(user)->OnDataChange(data, size, type, sid);
}

void HXDropDown::_on_user_select(int index, void* user) {
  auto* self = static_cast<HXDropDown*>(user);
  if (self->readOnly_ || index < 0 || index >= HX_MAX_ITEMS) return;
  if (self->data_) self->data_->SetDataUser(static_cast<unsigned char>(index));
}
