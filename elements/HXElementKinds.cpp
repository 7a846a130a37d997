#include "elements/HXElementKinds.h"

#include "model/HXDEF.h"
#include "model/HXInterface.h"
#include "elements/HXSeeker.h"
#include "elements/HXShutter.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "elements/HXSwitch.h"
// Information, choice and password elements.
#include "elements/HXDropDown.h"
#include "elements/HXGfxInfo.h"
#include "elements/HXLabel.h"
#include "elements/HXLabelInfo.h"
#include "elements/HXPswSwitch.h"
#include "elements/HXScene.h"
// RGB lamp and weekly program.
#include "elements/HXChrThermo.h"
#include "elements/HXRGB.h"
// Cameras.
#include "elements/HXCamera.h"
#include "ui/HXElementFactory.h"

namespace {
template <class T>
HXWListElement* make(GLWindow* row, HXELEMENTDATA* element) {
  return new T(row, element);
}
HXWListElement* makeSlider(GLWindow* row, HXELEMENTDATA* element) {
  return new HXSlider(HXDEF::hxslider_width, HXDEF::hxslider_height, row, element);
}
// The lamp keeps a portrait row's margin in a wider cell of a landscape
// stage and grows with it; a portrait stage's lamp keeps its size.
HXWListElement* makeRGB(GLWindow* row, HXELEMENTDATA* element) {
  int w = HXDEF::hxrgb_width;
  const int cell = row ? row->GetSize().x : 0;
  if (HXDEF::hxstage_width > HXDEF::hxcolumn_width && cell > HXDEF::hxrow_min_width) w += cell - HXDEF::hxrow_min_width;
  return new HXRGB(w, HXDEF::hxrgb_height, row, element);
}
}  // namespace

void hx_register_elements() {
  // A new kind needs its header included above as well as a line here, since make<T> must see the
  // full class to construct it.
  hx_register_element(HXET_SWITCH, make<HXSwitch>);
  hx_register_element(HXET_POWER, make<HXPower>);
  hx_register_element(HXET_PULSE, make<HXPulse>);
  hx_register_element(HXET_SHUTTER, make<HXShutter>);
  hx_register_element(HXET_THERMO, make<HXThermo>);
  hx_register_element(HXET_SLIDER, makeSlider);
  hx_register_element(HXET_TUNER, make<HXTuner>);
  hx_register_element(HXET_SEEKER, make<HXSeeker>);
  // Information, choice and password elements.
  hx_register_element(HXET_INFO, make<HXLabel>);
  hx_register_element(HXET_GFXINFO, make<HXGfxInfo>);
  // Easily confused with HXET_INFO: that kind makes an HXLabel, which shows the parameter's value
  // itself, while this one picks between two fixed texts.
  hx_register_element(HXET_LABELINFO, make<HXLabelInfo>);
  hx_register_element(HXET_DROPDOWN, make<HXDropDown>);
  hx_register_element(HXET_SCENE, make<HXScene>);
  hx_register_element(HXET_PSWSWITCH, make<HXPswSwitch>);
  // RGB lamp and weekly program.
  hx_register_element(HXET_RGB, makeRGB);
  hx_register_element(HXET_CHRTHERMO, make<HXChrThermo>);
  // Cameras.
  hx_register_element(HXET_CAMERA, make<HXCamera>);
}
