#include "elements/HXElementKinds.h"

#include "app/model/HXInterface.h"
#include "elements/HXSwitch.h"
// Information, choice and password elements.
#include "elements/HXDropDown.h"
#include "elements/HXGfxInfo.h"
#include "elements/HXLabel.h"
#include "elements/HXLabelInfo.h"
#include "elements/HXPswSwitch.h"
#include "elements/HXScene.h"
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
  // Information, choice and password elements.
  hx_register_element(HXET_INFO, make<HXLabel>);
  hx_register_element(HXET_GFXINFO, make<HXGfxInfo>);
  hx_register_element(HXET_LABELINFO, make<HXLabelInfo>);
  hx_register_element(HXET_DROPDOWN, make<HXDropDown>);
  hx_register_element(HXET_SCENE, make<HXScene>);
  hx_register_element(HXET_PSWSWITCH, make<HXPswSwitch>);
}
