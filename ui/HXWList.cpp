#include "ui/HXWList.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWElement.h"
#include "ui/HXWinBase.h"

HXWList::HXWList(HXWINDOWDESC* desc, int w, int h, int x, int y, GLWindow* parent, ReadyEvent ready, void* readyUser,
                 ChangeClick changeClick, void* changeUser)
    : desc_(desc),
      ready_(ready),
      readyUser_(readyUser),
      change_(changeClick),
      changeUser_(changeUser),
      scrollHolder_(parent) {
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXWList::SetOnChangeClick(ChangeClick fn, void* user) {
  change_ = fn;
  changeUser_ = user;
  for (HXWElement* r : rows_) r->SetOnChangeClick(fn, user);
}

int HXWList::Columns(int width) {
  const int least = HXDEF::hxrow_min_width;
  if (least <= 0 || width < 2 * least) return 1;
  return width / least;
}

bool HXWList::FillsPage(int kind) {
  return kind == HXET_CHRTHERMO || kind == HXET_CAMERA;
}

int HXWList::RowHeight(int kind, int listHeight) {
  switch (kind) {
    case HXET_RGB:
      return HXDEF::hxrgb_height;
    default:
      if (FillsPage(kind)) return listHeight;
      return hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1);
  }
}

void HXWList::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXScrollArea::OnCreate(sender, cam);
  if (!desc_) return;
  const BiInt size = GetSize();
  const int n = desc_->elements ? desc_->element_count : 0;
  // Rows in reading order over as many columns as fit, each at least a
  // portrait window's row wide (one column on a portrait stage); a line is
  // as tall as its tallest row. A row that fills a page (the weekly program,
  // a camera) has a line of its own across every column.
  const int cols = Columns(size.x);
  const int colWidth = size.x / cols;
  int line = 0, c = 0, lineHeight = 0;
  auto endLine = [&] {
    if (c == 0) return;
    total_ += lineHeight;
    ++line;
    c = 0;
    lineHeight = 0;
  };
  for (int i = 0; i < n; ++i) {
    HXLISTELEMENT* le = &desc_->elements[i];
    const int kind = le->element.type;
    const int h = RowHeight(kind, size.y);
    const bool page = cols > 1 && FillsPage(kind);
    if (page) endLine();
    const int span = page ? cols : 1;
    // The last column takes what the division left over.
    const int w = c + span == cols ? size.x - c * colWidth : colWidth;
    const bool last = i == n - 1;
    HXWElement* row = new HXWElement(le, w, h, c * colWidth, total_, (line & 1) != 0, last ? ready_ : nullptr,
                                     last ? readyUser_ : nullptr, this);
    RouteEvents(row);
    rows_.push_back(row);
    lineHeight = std::max(lineHeight, h);
    c += span;
    if (c >= cols) endLine();
  }
  endLine();
  for (HXWElement* r : rows_) r->SetOnChangeClick(change_, changeUser_);

  MakeIndicator(scrollHolder_, total_);
  // A notch moves about a third of a plain row.
  scroller_.SetWheelStep(RowHeight(HXET_SWITCH, size.y) / 3);
  // A window without rows is ready at once: no row would ever report it.
  if (n == 0 && ready_) ready_(readyUser_);
}

// Adds the child's own offset, and for a control its row's offset too: point (5, 5) in a control
// at (200, 10) of a row at (0, 80) becomes (205, 95).
BiInt HXWList::ToArea(GLWindow* w, const BiInt& p) const {
  const GLRect r = w->GetRect();
  BiInt q(p.x + r.left, p.y + r.top);
  const HXWListElement* le = dynamic_cast<const HXWListElement*>(w);
  if (le && le->GetType() != HXWListElement::kRow && w->GetParent()) {
    const GLRect rr = w->GetParent()->GetRect();  // the element's row
    q = BiInt(q.x + rr.left, q.y + rr.top);
  }
  return q;
}

void HXWList::ScrollDragStarted() {
  longPress_.Cancel();
  for (HXWElement* r : rows_) r->CancelClick();
}

void HXWList::OnPointerDown(GLWindow* sender, const GLPointerEvent& e) {
  HXScrollArea::OnPointerDown(sender, e);
  if (!e.IsPrimary()) return;
  for (HXWElement* r : rows_) {
    const GLRect rr = r->GetRect();
    if (e.point.y < rr.top || e.point.y >= rr.bottom) continue;
    // A control that takes presses of its own (a slider held before it is
    // dragged, a step key held to repeat) keeps them: the row's title and a
    // value shown there open the graph.
    if (auto* c = r->GetControl()) {
      const GLRect cr = c->GetRect();
      const bool on = e.point.x >= rr.left + cr.left && e.point.x < rr.left + cr.right &&
                      e.point.y >= rr.top + cr.top && e.point.y < rr.top + cr.bottom;
      if (on && dynamic_cast<HXKeyControl*>(c)) break;
    }
    longPress_.Arm(r, r->GetListElement());
    break;
  }
}

void HXWList::OnPointerUp(GLWindow* sender, const GLPointerEvent& e) {
  longPress_.Cancel();
  HXScrollArea::OnPointerUp(sender, e);
}
