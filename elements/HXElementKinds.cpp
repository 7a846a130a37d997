#include "elements/HXElementKinds.h"

#include "app/model/HXInterface.h"
#include "elements/HXSwitch.h"
#include "ui/HXElementFactory.h"

namespace {
template <class T>
HXWListElement* make(GLWindow* row, HXELEMENTDATA* element) {
  return new T(row, element);
}
}  // namespace

void hx_register_elements() {
  hx_register_element(HXET_SWITCH, make<HXSwitch>);
  hx_register_element(HXET_POWER, make<HXPower>);
  hx_register_element(HXET_PULSE, make<HXPulse>);
}
