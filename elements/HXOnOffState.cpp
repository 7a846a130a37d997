/*
 * Mirrors the zero or non-zero state of one bound byte into an atomic, read at construction and
 * again on every server change.
 */
#include "elements/HXOnOffState.h"

#include "elements/HXParamBlock.h"

HXOnOffState::HXOnOffState(const HXELEMENTDATA* element) {
  if (element && element->data && element->data_count > 0) data_ = element->data[0];
  if (!data_) return;
  hxparam::Color(element->param, element->param_size, 0, color0_);
  hxparam::Color(element->param, element->param_size, 4, color1_);
  readServerValue();
  data_->SetServerChangeEvent(onServerChange, this);
}

HXOnOffState::~HXOnOffState() {
  // The binding still holds this object's address, so the handler has to be removed before the
  // memory goes.
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXOnOffState::readServerValue() {
  HXData::LockData();
  on_.store(data_->GetByte() != 0, std::memory_order_relaxed);
  HXData::UnlockData();
}

void HXOnOffState::onServerChange(const void*, long, HXELEMENTTYPE, int, void* user) {
  static_cast<HXOnOffState*>(user)->readServerValue();
}
