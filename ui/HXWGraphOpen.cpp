#include "ui/HXWGraphOpen.h"

#include "gl/GLWindow.h"
#include "ui/HXWElement.h"

namespace hxgraph {

namespace {
Hook gHook;  // display thread

HXWElement* rowOf(GLWindow* w) {
  for (; w; w = w->GetParent())
    if (auto* row = dynamic_cast<HXWElement*>(w)) return row;
  return nullptr;
}
}  // namespace

void SetHook(const Hook& hook) {
  gHook = hook;
}

bool HasHistory(const HXLISTELEMENT* row) {
  return row && gHook.has && gHook.open && gHook.has(row, gHook.user);
}

bool Open(const HXLISTELEMENT* row) {
  if (!HasHistory(row)) return false;
  gHook.open(row, gHook.user);
  return true;
}

bool OpenForFocused(GLWindow* focused) {
  HXWElement* row = rowOf(focused);
  return row && Open(row->GetListElement());
}

void LongPress::Arm(GLWindow* row, const HXLISTELEMENT* element) {
  Cancel();
  if (!row || !HasHistory(element)) return;
  const uint64_t id = row->Id();
  timer_ = GLWindow::gWinMng.After(kLongPressMs, [this, id, element] {
    timer_ = 0;
    // The row (and with it the list that owns this press) may have gone.
    auto* row = dynamic_cast<HXWElement*>(GLWindow::gWinMng.Find(id));
    if (!row || row->GetListElement() != element) return;
    row->CancelClick();
    Open(element);
  });
}

void LongPress::Cancel() {
  if (timer_) GLWindow::gWinMng.CancelTimer(timer_);
  timer_ = 0;
}

}  // namespace hxgraph
