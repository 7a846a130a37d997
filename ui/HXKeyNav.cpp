#include "ui/HXKeyNav.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/vMutex.h"
#include "gl/GLObj.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "ui/HXQuad.h"
#include "ui/HXScrollArea.h"
#include "ui/HXWGraphOpen.h"

namespace {

// The skin's one accent colour (resources/skin/README.md).
constexpr VRGBA kAccent{0x32, 0xA0, 0xFF, 255};
constexpr int kRingWidth = 2;

// The ring: a frame drawn over the focused control as its last child, so it
// scrolls and leaves with it. The pointer goes through it.
class FocusRing : public GLWindow {
 public:
  FocusRing() { SetCanFocus(false); }
  bool GetTakesPointer() const override { return false; }
  void OnDraw(GLWindow*, GLCamera*, long) override {
    const BiInt s = GetSize();
    if (s.x <= 0 || s.y <= 0) return;
    const float a = GetAspect();
    const float wx = static_cast<float>(kRingWidth) * 2.0f * a / static_cast<float>(s.x);
    const float wy = static_cast<float>(kRingWidth) * 2.0f / static_cast<float>(s.y);
    const float bars[4][4] = {
        {-a, 1.0f - wy, a, 1.0f}, {-a, -1.0f, a, -1.0f + wy}, {-a, -1.0f, -a + wx, 1.0f}, {a - wx, -1.0f, a, 1.0f}};
    for (const auto& b : bars)
      if (hxquad::ColorRect(bar_, kAccent, b[0], b[1], b[2], b[3])) bar_.Draw();
  }

 private:
  GLObj bar_;
};

struct Item {
  GLWindow* w;
  int top, left;
};

struct State {
  uint64_t scope = 0;
  uint64_t focus = 0;
  bool close = false;
  uint64_t ring = 0;
  uint64_t active = 0;  // the control a Space or Return press went to
  unsigned long activeCode = 0;
  bool activeClose = false;
  uint64_t stepping = 0;  // the control a held step key went to
  unsigned long stepCode = 0;
  HXKeyControl::Step step = HXKeyControl::kLess;
  std::set<unsigned long> held;   // keys down now: a second key-down is the auto-repeat
  std::set<unsigned long> taken;  // keys whose key-down the navigation used
  // The focus each covered scope had (a pop-up or a box over it): it comes
  // back when the scope is on top again.
  std::map<uint64_t, std::pair<uint64_t, bool>> memory;
};
State g;

GLWinMng& mng() {
  return GLWindow::gWinMng;
}

GLWindow* find(uint64_t id) {
  return id ? mng().Find(id) : nullptr;
}

// Shown and staying: the window and every ancestor visible, none on its way out.
bool usable(GLWindow* w) {
  for (GLWindow* a = w; a; a = a->GetParent())
    if (!a->GetVisible() || a->GetPendingState() == GLWindow::kDestroyPending) return false;
  return w->GetCreated();
}

// The last (drawn uppermost) active scope in w's subtree.
GLWindow* deepestScope(GLWindow* w) {
  if (!w->GetVisible() || w->GetPendingState() == GLWindow::kDestroyPending) return nullptr;
  GLWindow* found = nullptr;
  if (auto* s = dynamic_cast<HXKeyScope*>(w))
    if (w->GetCreated() && s->KeyActive()) found = w;
  for (size_t i = 0; i < w->GetChildCount(); ++i)
    if (GLWindow* c = deepestScope(w->GetChild(i))) found = c;
  return found;
}

// Where a window sits in its parent's content (as it was placed, whatever a
// scrolled camera shows now): its top-left corner, parent pixels.
BiInt placed(GLWindow* w) {
  GLWindow* p = w->GetParent();
  if (!p) {
    const GLRect r = w->GetRect();
    return BiInt(r.left, r.top);
  }
  const BiInt ps = p->GetSize(), s = w->GetSize();
  const BiVector c = w->GetPositionf();
  if (ps.y <= 0) return BiInt(0, 0);
  const float h = static_cast<float>(ps.y);
  return BiInt(static_cast<int>(std::lround((c.x * h + static_cast<float>(ps.x) - static_cast<float>(s.x)) / 2.0f)),
               static_cast<int>(std::lround((1.0f - c.y) * h / 2.0f - static_cast<float>(s.y) / 2.0f)));
}

void collect(GLWindow* w, int x, int y, std::vector<Item>& out) {
  for (size_t i = 0; i < w->GetChildCount(); ++i) {
    GLWindow* c = w->GetChild(i);
    if (!c->GetVisible() || c->GetPendingState() == GLWindow::kDestroyPending || !c->GetCreated()) continue;
    if (dynamic_cast<HXKeyScope*>(c)) continue;  // a window of its own
    const BiInt at = placed(c);
    const int cx = x + at.x, cy = y + at.y;
    if (auto* k = dynamic_cast<HXKeyControl*>(c))
      if (c->GetEnabled() && k->KeyFocusable()) out.push_back({c, cy, cx});
    collect(c, cx, cy, out);
  }
}

// The scope's controls in Tab order: row by row, left to right.
std::vector<Item> controls(GLWindow* scope) {
  std::vector<Item> out;
  collect(scope, 0, 0, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const Item& a, const Item& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  return out;
}

void removeRing() {
  if (GLWindow* r = find(g.ring)) r->Destroy();
  g.ring = 0;
}

void ringOn(GLWindow* parent, const GLRect& r) {
  removeRing();
  if (!parent || r.Width() <= 0 || r.Height() <= 0) return;
  auto* ring = new FocusRing();
  ring->Create(r.Width(), r.Height(), parent);
  ring->SetPositionLT(r.left, r.top);
  g.ring = ring->Id();
}

// Scrolls every list around w so that the row holding w is in sight,
// innermost list first.
void reveal(GLWindow* w, GLWindow* scope) {
  for (GLWindow* a = w; a && a != scope; a = a->GetParent())
    if (auto* area = dynamic_cast<HXScrollArea*>(a->GetParent())) {
      const int top = placed(a).y;
      area->Scroller().Reveal(top, top + a->GetSize().y);
    }
}

// The part of w its parent shows, in w's pixels. A control may stand taller
// than its row (its picture centred in it, on a big stage), and the row's own
// target cuts whatever lies outside it: a ring round the whole control would
// lose its top and bottom. A list's content is scrolled, never cut, so a row
// keeps its whole rectangle.
GLRect shownPart(GLWindow* w) {
  const BiInt s = w->GetSize();
  GLWindow* p = w->GetParent();
  if (!p || dynamic_cast<HXScrollArea*>(p)) return GLRect{0, 0, s.x, s.y};
  const BiInt at = placed(w), ps = p->GetSize();
  return GLRect{std::max(0, -at.x), std::max(0, -at.y), std::min(s.x, ps.x - at.x), std::min(s.y, ps.y - at.y)};
}

void focusOn(GLWindow* w, GLWindow* scope) {
  g.focus = w->Id();
  g.close = false;
  reveal(w, scope);
  ringOn(w, shownPart(w));
}

void focusClose(GLWindow* scope, HXKeyScope* ks) {
  g.focus = 0;
  g.close = true;
  ringOn(scope, ks->KeyCloseRect());
}

void clearFocus() {
  g.focus = 0;
  g.close = false;
  removeRing();
}

// A new topmost window starts with nothing focused; one that is on top again
// gets back the focus it had.
void follow(GLWindow* scope) {
  const uint64_t id = scope ? scope->Id() : 0;
  if (id == g.scope) {
    GLWindow* f = find(g.focus);
    if (g.focus && (!f || !usable(f))) clearFocus();
    return;
  }
  if (g.scope) g.memory[g.scope] = {g.focus, g.close};
  for (auto it = g.memory.begin(); it != g.memory.end();) it = find(it->first) ? std::next(it) : g.memory.erase(it);
  g.scope = id;
  g.focus = 0;
  g.close = false;
  auto it = g.memory.find(id);
  if (it == g.memory.end()) return;
  const std::pair<uint64_t, bool> was = it->second;
  g.memory.erase(it);
  GLWindow* f = find(was.first);
  auto* ks = dynamic_cast<HXKeyScope*>(scope);
  if (f && usable(f))
    focusOn(f, scope);
  else if (was.second && ks)
    focusClose(scope, ks);
}

bool hasClose(HXKeyScope* ks) {
  const GLRect r = ks->KeyCloseRect();
  return r.Width() > 0 && r.Height() > 0;
}

void tab(GLWindow* scope, HXKeyScope* ks, bool back) {
  const std::vector<Item> items = controls(scope);
  const bool close = hasClose(ks);
  const int n = static_cast<int>(items.size());
  // Positions 0..n-1 are the controls, n the close mark (when there is one).
  const int stops = n + (close ? 1 : 0);
  if (stops == 0) return;
  int at = -1;
  if (g.close) {
    at = n;
  } else {
    for (int i = 0; i < n; ++i)
      if (items[i].w->Id() == g.focus) at = i;
  }
  int next;
  if (at < 0)
    next = back ? stops - 1 : 0;
  else
    next = (at + (back ? stops - 1 : 1)) % stops;
  if (next == n)
    focusClose(scope, ks);
  else
    focusOn(items[next].w, scope);
}

void row(GLWindow* scope, bool down) {
  const std::vector<Item> items = controls(scope);
  if (items.empty()) return;
  int at = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].w->Id() == g.focus) at = static_cast<int>(i);
  if (at < 0) {
    focusOn(down ? items.front().w : items.back().w, scope);
    return;
  }
  const int top = items[at].top;
  if (down) {
    for (const Item& it : items)
      if (it.top > top) return focusOn(it.w, scope);
  } else {
    // The first control of the row above.
    int above = -1;
    for (const Item& it : items)
      if (it.top < top) above = it.top;
    for (const Item& it : items)
      if (it.top == above) return focusOn(it.w, scope);
  }
}

// The page keys, Home and End on no value control: the scope's list scrolls.
void scrollList(GLWindow* scope, unsigned long code) {
  std::vector<GLWindow*> todo{scope};
  while (!todo.empty()) {
    GLWindow* w = todo.back();
    todo.pop_back();
    if (auto* area = dynamic_cast<HXScrollArea*>(w)) {
      HXScroller& s = area->Scroller();
      const float page = static_cast<float>(s.Height()) * s.UnitsPerPixel();
      float y = s.CameraY();
      if (code == vKEY::vK_PAGE_DOWN) y -= page;
      if (code == vKEY::vK_PAGE_UP) y += page;
      if (code == vKEY::vK_HOME) y = s.Highest();
      if (code == vKEY::vK_END) y = s.Lowest();
      s.MoveTo(y);
      return;
    }
    for (size_t i = w->GetChildCount(); i > 0; --i) todo.push_back(w->GetChild(i - 1));
  }
}

bool stepOf(unsigned long code, const wchar_t* wtext, HXKeyControl::Step& step) {
  switch (code) {
    case vKEY::vK_LEFT:
      step = HXKeyControl::kLess;
      return true;
    case vKEY::vK_RIGHT:
      step = HXKeyControl::kMore;
      return true;
    case vKEY::vK_PAGE_DOWN:
      step = HXKeyControl::kPageLess;
      return true;
    case vKEY::vK_PAGE_UP:
      step = HXKeyControl::kPageMore;
      return true;
    case vKEY::vK_HOME:
      step = HXKeyControl::kFirst;
      return true;
    case vKEY::vK_END:
      step = HXKeyControl::kLast;
      return true;
    default:
      break;
  }
  // - and + by their character, from the main keys or the keypad.
  const wchar_t c = wtext ? wtext[0] : 0;
  if (c == L'-') {
    step = HXKeyControl::kLess;
    return true;
  }
  if (c == L'+') {
    step = HXKeyControl::kMore;
    return true;
  }
  return false;
}

bool keyDown(unsigned long code, const wchar_t* wtext, long mods) {
  const bool repeat = !g.held.insert(code).second;
  GLWindow* scope = hxkeynav::TopScope();
  follow(scope);
  HXKeyScope* ks = scope ? dynamic_cast<HXKeyScope*>(scope) : nullptr;
  GLWindow* f = mng().GetFocus();
  const bool typing = f && dynamic_cast<HXKeyText*>(f) && usable(f);

  if (code == vKEY::vK_ESCAPE) {
    if (repeat) return !typing;
    if (ks && ks->KeyEscape()) return true;
    return !typing;  // a box without a button ignores it; a field may use it
  }
  if (typing || !ks) return false;
  if (ks->KeyOwn(code, true, repeat, mods)) return true;
  // Ctrl, Alt and the logo key make program-wide keys, never the ring's.
  if (mods & (vKEY::vKM_CONTROL | vKEY::vKM_ALT | vKEY::vKM_SUPER)) return false;

  switch (code) {
    case vKEY::vK_TAB:
      tab(scope, ks, (mods & vKEY::vKM_SHIFT) != 0);
      return true;
    case vKEY::vK_DOWN:
    case vKEY::vK_UP:
      row(scope, code == vKEY::vK_DOWN);
      return true;
    case vKEY::vK_SPACE:
    case vKEY::vK_RETURN: {
      if (g.close) {
        if (!repeat) {
          g.activeClose = true;
          g.activeCode = code;
        }
        return true;
      }
      GLWindow* w = find(g.focus);
      auto* k = w ? dynamic_cast<HXKeyControl*>(w) : nullptr;
      if (!k) return false;
      if (repeat) {
        if (g.active == w->Id()) k->KeyActivate(true, true);
        return true;
      }
      if (k->KeyActivate(true, false)) {
        g.active = w->Id();
        g.activeCode = code;
      }
      return true;
    }
    default:
      break;
  }
  // H opens the history graph of the focused row, where it keeps one.
  if (wtext && (wtext[0] == L'h' || wtext[0] == L'H') && hxgraph::OpenForFocused(find(g.focus))) return true;
  HXKeyControl::Step step;
  if (!stepOf(code, wtext, step)) return false;
  GLWindow* w = find(g.focus);
  auto* k = w ? dynamic_cast<HXKeyControl*>(w) : nullptr;
  if (k && k->KeyStep(step, true, repeat)) {
    g.stepping = w->Id();
    g.stepCode = code;
    g.step = step;
    return true;
  }
  if (code == vKEY::vK_PAGE_UP || code == vKEY::vK_PAGE_DOWN || code == vKEY::vK_HOME || code == vKEY::vK_END) {
    scrollList(scope, code);
    return true;
  }
  return false;
}

bool keyUp(unsigned long code, long mods) {
  g.held.erase(code);
  if (g.activeClose && code == g.activeCode) {
    g.activeClose = false;
    GLWindow* scope = find(g.scope);
    auto* ks = scope ? dynamic_cast<HXKeyScope*>(scope) : nullptr;
    if (ks && g.close && usable(scope)) {
      clearFocus();
      ks->KeyClose();
    }
    return true;
  }
  if (g.active && code == g.activeCode) {
    GLWindow* w = find(g.active);
    g.active = 0;
    if (w) dynamic_cast<HXKeyControl*>(w)->KeyActivate(false, false);
    return true;
  }
  if (g.stepping && code == g.stepCode) {
    GLWindow* w = find(g.stepping);
    g.stepping = 0;
    if (w) dynamic_cast<HXKeyControl*>(w)->KeyStep(g.step, false, false);
    return true;
  }
  GLWindow* scope = find(g.scope);
  auto* ks = scope ? dynamic_cast<HXKeyScope*>(scope) : nullptr;
  if (ks && ks->KeyOwn(code, false, false, mods)) return true;
  return false;
}

}  // namespace

bool HXKeyControl::KeyActivate(bool down, bool repeat) {
  auto* w = dynamic_cast<GLWindow*>(this);
  if (!w) return false;
  if (repeat) return true;
  const BiInt s = w->GetSize();
  const BiInt centre(s.x / 2, s.y / 2);
  if (down)
    hxkeynav::PointerDown(w, centre);
  else
    hxkeynav::PointerUp(w, centre, true);
  return true;
}

namespace hxkeynav {

bool KeyDown(unsigned long code, const wchar_t* wtext, long mods) {
  vMutexLocker lock(mng().Mutex());
  const bool used = keyDown(code, wtext, mods);
  if (used) g.taken.insert(code);
  return used;
}

bool KeyUp(unsigned long code, const wchar_t*, long mods) {
  vMutexLocker lock(mng().Mutex());
  const bool used = keyUp(code, mods);
  // The release of a key whose press the navigation took is its own too.
  return g.taken.erase(code) > 0 || used;
}

GLWindow* TopScope() {
  std::vector<GLWindow*> list = mng().GetDrawList();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (GLWindow* s = deepestScope(*it)) return s;
  return nullptr;
}

namespace {
// The focus of the scope on top now, as the next key will find it.
std::pair<uint64_t, bool> current() {
  GLWindow* scope = TopScope();
  const uint64_t id = scope ? scope->Id() : 0;
  if (id == g.scope) return {g.focus, g.close};
  auto it = g.memory.find(id);
  return it != g.memory.end() ? it->second : std::pair<uint64_t, bool>{0, false};
}
}  // namespace

GLWindow* Focused() {
  GLWindow* w = find(current().first);
  return w && usable(w) ? w : nullptr;
}

bool CloseMarkFocused() {
  return current().second;
}

void Reset() {
  vMutexLocker lock(mng().Mutex());
  clearFocus();
  g = State();
}

void PointerDown(GLWindow* w, const BiInt& p) {
  w->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
}

void PointerUp(GLWindow* w, const BiInt& p, bool click) {
  if (click) w->_fireMouseClick(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  if (GLWindow::WinExist(w)) w->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
}

}  // namespace hxkeynav

float HXKeyControl::StepFraction(float v, Step step) {
  switch (step) {
    case kLess:
      v -= 0.01f;
      break;
    case kMore:
      v += 0.01f;
      break;
    case kPageLess:
      v -= 0.1f;
      break;
    case kPageMore:
      v += 0.1f;
      break;
    case kFirst:
      v = 0.0f;
      break;
    case kLast:
      v = 1.0f;
      break;
  }
  return std::round(std::min(1.0f, std::max(0.0f, v)) * 100.0f) / 100.0f;
}
