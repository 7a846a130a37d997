/*
 * Takes one of two paths: a value is converted to the control's own units and handed to its
 * SetValueAsUser, while any other act becomes a pointer click inside the window or the selection
 * of a menu icon.
 */
#include "access/AccessActions.h"

#include <cmath>

#include "elements/HXChrTemp.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"
#include "ui/HXMenu.h"

namespace a11y {
namespace {

// The primary button's click at p, as the pointer gives it.
void click(GLWindow* w, const BiInt& p) {
  hxkeynav::PointerDown(w, p);
  // The press itself may close the window, so its existence is checked again before the release.
  if (GLWindow::WinExist(w)) hxkeynav::PointerUp(w, p, true);
}

}  // namespace

bool Perform(GLWindow* w, Act act, int part, bool setValue, double value) {
  if (!w || !w->GetEnabled() || !w->GetVisible()) return false;
  const BiInt size = w->GetSize();
  if (setValue) {
    if (!std::isfinite(value)) return false;
    if (auto* temp = dynamic_cast<HXChrTemp*>(w)) {
      HXSlider* s = temp->GetSlider();
      // Degrees become the slider's share of the range: kMin gives 0, kMin + kSpan gives 1.
      return s && s->SetValueAsUser(float((value - HXChrTemp::kMin) / HXChrTemp::kSpan));
    }
    if (auto* slider = dynamic_cast<HXSlider*>(w)) return slider->SetValueAsUser(float(value / 100.0));
    if (auto* stepper = dynamic_cast<HXStepper*>(w)) return stepper->SetValueAsUser(float(value));
    return false;
  }
  switch (act) {
    case Act::kClick:
      click(w, BiInt(size.x / 2, size.y / 2));
      return true;
    case Act::kShutter:
      if (part < 0 || part > 2) return false;
      // The middle of the part's third: at width 300, parts 0, 1 and 2 are clicked at 50, 150 and
      // 250.
      click(w, BiInt((2 * part + 1) * size.x / 6, size.y / 2));
      return true;
    case Act::kMenuIcon: {
      auto* menu = dynamic_cast<HXMenu*>(w);
      if (!menu || part < 0 || size_t(part) >= menu->GetIconCount() || !menu->GetCreated()) return false;
      menu->SelectIcon(size_t(part));
      return true;
    }
    case Act::kSetValue:
    case Act::kNone:
      return false;
  }
  return false;
}

}  // namespace a11y
