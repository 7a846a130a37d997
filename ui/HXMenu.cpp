#include "ui/HXMenu.h"

#include <algorithm>
#include <string>

#include "model/HXDEF.h"
#include "base/VRedraw.h"
#include "model/HXData.h"
#include "model/vglobe.h"
#include "gl/GLRelease.h"
#include "gl/GLCamera.h"
#include "gl/GLG.h"
#include "gl/GLInclude.h"
#include "ui/HXMBack.h"
#include "ui/HXIconCells.h"
#include "ui/HXMIcon.h"
#include "ui/HXQuad.h"
#include "ui/HXWindow.h"
#include "ui/HXClock.h"

HXMenu* HXMenu::gMain = nullptr;
HXWindow* HXMenu::gWin = nullptr;
HXWINDOWDESC* HXMenu::gWinPDesc = nullptr;
HXMenu* HXMenu::gMenu = nullptr;
HXMENUDESC* HXMenu::gMenuDesc = nullptr;
bool HXMenu::gIconsReady = false;
GLText HXMenu::gText;

namespace {
std::string resource(const char* name) {
  return std::string(vglobe::gdata) + name;
}

HXScroller::Options menuScrolling() {
  HXScroller::Options o;
  o.checkCapture = false;  // the column takes the capture whoever holds it
  o.touchFactor = 16;
  o.mouseFactor = 16;
  return o;
}
}  // namespace

HXMenu::HXMenu(int w, int h, int x, int y, HXMENUDESC* desc, bool isMain)
    : desc_(desc), scroller_(menuScrolling()), height_(h), width_(w), restX_(x), restY_(y), isMain_(isMain) {
  scroller_.SetHost(this);
  const unsigned t8 = static_cast<unsigned>(HXDEF::hxanim_time / 8);
  for (vAnimation* a : {&width_anim_, &winIn_, &winOut_, &slide_, &morph_}) {
    a->SetSlope(0.25f, 0.5f, 0.75f, 1.0f);
    a->SetDuration(t8);
  }
  width_anim_.SetEndEvent(_on_end_anim, this);
  winIn_.SetEndEvent(_on_end_anim, this);
  winOut_.SetEndEvent(_on_end_anim, this);
  morph_.SetEndEvent(_on_end_anim, this);
  SetCanFocus(false);
  Create(w, h, nullptr);
  SetPositionLT(x, y);
  if (isMain_) {
    grid_ = hxmenu::GridFor(HXDEF::hxstage_width, HXDEF::hxcolumn_width, HXDEF::hxsize_left, HXDEF::hxicon_width,
                            desc_ && desc_->icons ? desc_->icon_count : 0);
    strip_ = new HXMStrip(HXDEF::hxsize_left, h);
    // A new interface's menu may come while the last one waits for the
    // display pass to delete it: the navigation starts afresh, and the old
    // menu's destructor leaves the new one's alone.
    if (gMain) resetNavigation();
    gMain = this;
  }
}

HXMenu::~HXMenu() {
  if (isMain_) {
    if (strip_) strip_->Destroy();
    if (back_) back_->Destroy();
    if (gMain == this) {
      resetNavigation();
      gMain = nullptr;
    }
  } else if (gMenu == this) {
    gMenu = nullptr;
  }
}

void HXMenu::resetNavigation() {
  gWin = nullptr;
  gWinPDesc = nullptr;
  gMenu = nullptr;
  gMenuDesc = nullptr;
}

bool HXMenu::Animating() {
  return width_anim_.Playing() || winIn_.Playing() || winOut_.Playing() || slide_.Playing() || morph_.Playing() ||
         scroller_.Animating();
}

void HXMenu::SelectIcon(size_t i, HXWINDOWDESC* instead) {
  if (i >= icons_.size()) return;
  pressedIcon_ = icons_[i].get();
  clickPressed_ = true;
  openInstead_ = instead;
  click();
  openInstead_ = nullptr;
  clickPressed_ = false;
}

HXMenuPlace HXMenu::Place() const {
  HXMenuPlace p;
  if (!isMain_) return p;
  // What waits to come in counts: the open one is on its way out.
  if (const HXMENUDESC* m = gMenuDesc ? gMenuDesc : (gMenu ? gMenu->GetMenuDesc() : nullptr)) p.submenuIid = m->iid;
  if (const HXWINDOWDESC* w = gWinPDesc ? gWinPDesc : (gWin ? gWin->GetDesc() : nullptr)) p.windowIid = w->iid;
  return p;
}

namespace {

// The window with id `iid` anywhere under menu m (its icons' windows, the
// windows their rows open, the submenus'), or null.
HXWINDOWDESC* findWindow(HXWINDOWDESC* w, int iid, int depth) {
  if (!w || depth > HX_MAX_DESCRIPTION_DEPTH) return nullptr;
  if (w->iid == iid) return w;
  for (int i = 0; i < w->element_count; ++i)
    if (HXWINDOWDESC* f = findWindow(w->elements[i].window, iid, depth + 1)) return f;
  return nullptr;
}

HXWINDOWDESC* findWindow(HXMENUDESC* m, int iid, int depth) {
  if (!m || !m->icons || depth > HX_MAX_DESCRIPTION_DEPTH) return nullptr;
  for (int i = 0; i < m->icon_count; ++i) {
    if (HXWINDOWDESC* f = findWindow(m->icons[i].window, iid, depth + 1)) return f;
    if (HXWINDOWDESC* f = findWindow(m->icons[i].submenu, iid, depth + 1)) return f;
  }
  return nullptr;
}

// The icon of m that opens window w, or -1.
int iconOpening(const HXMENUDESC* m, const HXWINDOWDESC* w) {
  if (!m || !m->icons || !w) return -1;
  for (int i = 0; i < m->icon_count; ++i)
    if (m->icons[i].window == w) return i;
  return -1;
}

}  // namespace

void HXMenu::Reopen(const HXMenuPlace& place) {
  if (!isMain_) return;
  if (!made_) {
    reopenPending_ = true;
    reopenPlace_ = place;
    return;
  }
  reopenPending_ = false;
  if (!desc_ || !desc_->icons) return;
  HXWINDOWDESC* window = nullptr;
  HXWINDOWDESC* top = nullptr;  // the window an icon opens, the target or one above it
  if (place.windowIid >= 0) {
    window = findWindow(desc_, place.windowIid, 0);
    if (!window) return;  // gone: the plain menu
    top = window;
    for (int n = 0; top->parent && n < HX_MAX_DESCRIPTION_DEPTH; ++n) top = top->parent;
  }
  // The submenu it was in first, then the main column, then any submenu.
  int submenuIcon = -1;
  for (int i = 0; i < desc_->icon_count; ++i) {
    const HXMENUDESC* sub = desc_->icons[i].submenu;
    if (sub && place.submenuIid >= 0 && sub->iid == place.submenuIid) submenuIcon = i;
  }
  if (!top) {
    if (submenuIcon >= 0) reopenAt(submenuIcon, -1, nullptr);
    return;
  }
  if (submenuIcon >= 0) {
    const int j = iconOpening(desc_->icons[submenuIcon].submenu, top);
    if (j >= 0) return reopenAt(submenuIcon, j, window);
  }
  if (const int i = iconOpening(desc_, top); i >= 0) {
    SelectIcon(static_cast<size_t>(i), window);
    return;
  }
  for (int i = 0; i < desc_->icon_count; ++i) {
    const int j = iconOpening(desc_->icons[i].submenu, top);
    if (j >= 0) return reopenAt(i, j, window);
  }
}

void HXMenu::reopenAt(int i, int subIcon, HXWINDOWDESC* window) {
  SelectIcon(static_cast<size_t>(i));
  // Only a submenu this click made (not one still sliding out) is told.
  if (subIcon < 0 || !gMenu || gMenu->GetMenuDesc() != desc_->icons[i].submenu) return;
  gMenu->selectWhenMade_ = subIcon;
  gMenu->selectWindow_ = window;
  if (gMenu->made_) {
    // Already made (the submenu was open): select at once.
    HXMenu* sub = gMenu;
    sub->selectWhenMade_ = -1;
    sub->SelectIcon(static_cast<size_t>(subIcon), window);
  }
}

int HXMenu::CurrentIconIndex() const {
  for (size_t i = 0; i < icons_.size(); ++i)
    if (icons_[i].get() == currentIcon_) return static_cast<int>(i);
  return -1;
}

float HXMenu::stageOut() const {
  return static_cast<float>(HXDEF::hxstage_width + 50);
}

// --- creation and drawing ------------------------------------------------------

void HXMenu::OnCreate(GLWindow*, GLCamera* cam) {
  camera_ = cam;
  if (isMain_) {
    back_ = new HXMBack(HXDEF::hxsize_left, HXDEF::hxmback_height, nullptr);
    back_->SetBackEvent(_on_back_static, this);
  }
  if (!gIconsReady) {
    gText.Load(resource(HXDEF::hxfont).c_str(), HXDEF::hxwtitle_height);
    gIconsReady = true;
    glrelease::Register(&gIconsReady, [] {
      hxicons::Release();
      gIconsReady = false;
    });
  }
  const int count = desc_ && desc_->icons ? desc_->icon_count : 0;
  if (count <= 0 || height_ == 0) {
    made_ = true;  // nothing to reopen in: a later Reopen does nothing
    return;
  }

  column_ = hxmenu::Plain(width_, height_, HXDEF::hxicon_height, count);
  scroller_.SetGeometry(height_, column_.content);
  scroller_.SetLimits(column_.lowest, column_.highest);
  scroller_.SetWheelStep(HXDEF::hxicon_height / 3);
  const float v = static_cast<float>(HXDEF::hxicon_height) / static_cast<float>(height_);
  const float hw = static_cast<float>(HXDEF::hxicon_width) / static_cast<float>(height_);
  // Each icon's pictures are cut out of the atlases (the pressed one at the
  // first press), all of this menu's at once.
  std::vector<int> indices;
  for (int k = 0; k < count; ++k) indices.push_back(desc_->icons[k].index);
  const std::string up = resource(HXDEF::hxmenu_icon_up), down = resource(HXDEF::hxmenu_icon_down);
  const int iw = HXDEF::hxicon_width, ih = HXDEF::hxicon_height;
  for (int k = 0; k < count; ++k) {
    HXICONDESC* icon = &desc_->icons[k];
    const float c = hxmenu::IconCentre(column_, k);
    const hxicons::Cell cell = hxicons::Get(up, icon->index, iw, ih, indices);
    const float quad[4] = {-hw, c - v, hw, c + v};
    const float tex[4] = {cell.s0, cell.t0, cell.s1, cell.t1};
    const int index = icon->index;
    auto pressed = [down, index, iw, ih, indices] { return hxicons::Get(down, index, iw, ih, indices).texture; };
    icons_.emplace_back(
        new HXMIcon(icon, quad, tex, cell.texture, pressed, 0.0f, c - 80.0f / static_cast<float>(height_)));
  }
  if (!narrowed_) layOut(true);
  made_ = true;
  if (reopenPending_) Reopen(reopenPlace_);
  if (selectWhenMade_ >= 0) {
    const int i = selectWhenMade_;
    selectWhenMade_ = -1;
    SelectIcon(static_cast<size_t>(i), selectWindow_);
  }
}

void HXMenu::layOut(bool grid) {
  gridShown_ = grid && grid_.columns > 1;
  const int n = static_cast<int>(icons_.size());
  // The icons were made in the column; in the grid each stands at its cell.
  const hxmenu::Column column = hxmenu::Plain(width_, height_, HXDEF::hxicon_height, n);
  column_ = gridShown_ ? hxmenu::Plain(grid_.width, height_, HXDEF::hxicon_height, grid_.rows) : column;
  for (int k = 0; k < n; ++k) {
    float dx = 0.0f, dy = 0.0f;
    if (gridShown_) gridOffset(k, dx, dy);
    icons_[k]->SetOffset(dx, dy);
  }
  SetSize(gridShown_ ? grid_.width : width_, height_);
  SetPositionLT(gridShown_ ? grid_.left : restX_, restY_);
  if (gridShown_) iconScale_ = 1.0f;
  scroller_.SetGeometry(height_, column_.content);
  scroller_.SetLimits(column_.lowest, column_.highest);
  VRedraw::Mark();
}

void HXMenu::gridOffset(int k, float& dx, float& dy) const {
  dx = dy = 0.0f;
  if (grid_.columns < 2 || height_ <= 0) return;
  const hxmenu::Column column = hxmenu::Plain(width_, height_, HXDEF::hxicon_height, static_cast<int>(icons_.size()));
  const hxmenu::Column rows = hxmenu::Plain(grid_.width, height_, HXDEF::hxicon_height, grid_.rows);
  const float u = 2.0f / static_cast<float>(height_);
  const int col = k % grid_.columns;
  dx = (static_cast<float>(col * grid_.cellWidth) + 0.5f * static_cast<float>(grid_.cellWidth) -
        0.5f * static_cast<float>(grid_.width)) *
       u;
  dy = hxmenu::IconCentre(rows, k / grid_.columns) - hxmenu::IconCentre(column, k);
}

void HXMenu::morphTo(float p) {
  // The column's camera: each icon moved from its column place so that at
  // p = 1 it shows where the grid (with its own camera) shows it.
  for (size_t k = 0; k < icons_.size(); ++k) {
    float dx = 0.0f, dy = 0.0f;
    gridOffset(static_cast<int>(k), dx, dy);
    icons_[k]->SetOffset(p * dx, p * (dy + morphShift_));
  }
  // The grid and the column are centred alike: a window between the two
  // holds every icon's way. Growing, it takes the grid's size at once (a
  // size set here shows a frame late and would cut the icons moving out);
  // shrinking, it follows them, so that it is the column's when the column
  // narrows.
  const float q = morph_.Playing() && morphToGrid_ ? 1.0f : p;
  SetSize(width_ + static_cast<int>(q * static_cast<float>(grid_.width - width_)), height_);
  SetPositionLT(restX_ + static_cast<int>(q * static_cast<float>(grid_.left - restX_)), restY_);
  iconScale_ = 1.0f;
}

void HXMenu::stopMorph() {
  if (!morph_.Playing()) return;
  morph_.Stop();
  layOut(false);
}

void HXMenu::drawWindowTransition() {
  vAnimation* a = winIn_.Playing() ? &winIn_ : (winOut_.Playing() ? &winOut_ : nullptr);
  if (!a) return;
  HXWindow* w = gWin;
  const float p = a->GetPoint(hxclock::Now());  // may end the animation and replace gWin
  if (!w || w != gWin || !GLWindow::WinExist(w)) return;
  if (HXDEF::hxwin_fx) {
    w->RotateDeg(0.0f, p, 0.0f);
    const int c = 255 - std::abs(static_cast<int>(p)) * 255 / 90;
    const uint8_t k = static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
    w->SetColor(k, k, k, 255);
  } else {
    if (!w->GetVisible()) w->SetVisible(true);
    w->SetPositionLT(static_cast<int>(p), HXDEF::hxwindow_tpos);
  }
}

void HXMenu::OnDraw(GLWindow*, GLCamera*, long) {
  drawWindowTransition();
  scroller_.Frame();
  if (slide_.Playing()) {
    HXMenu* sub = gMenu;
    const float p = slide_.GetPoint(hxclock::Now());  // sliding out ends with the submenu destroyed
    if (sub && sub == gMenu) sub->SetPositionLT(restX_ + (HXDEF::hxsize_left >> 1), static_cast<int>(p));
  }
  bool morphing = false;
  if (morph_.Playing()) {
    const float p = morph_.GetPoint(hxclock::Now());  // its end shows the grid, or narrows
    morphing = morph_.Playing();
    if (morphing) morphTo(p);
  }
  if (width_anim_.Playing()) {
    const float p = width_anim_.GetPoint(hxclock::Now());  // its end may start the morph
    if (!gridShown_) {
      const int w = hxmenu::AnimatedWidth(width_, HXDEF::hxsize_left, p, restX_);
      SetSize(w, height_);
      SetPositionLT(static_cast<int>(p), restY_);
      iconScale_ = static_cast<float>(w) / static_cast<float>(width_);
      if (!narrowed_) scroller_.JumpTo(widenCamera(p));
    }
  }

  int first = 0, last = 0;
  hxmenu::Visible(column_, scroller_.CameraY(), iconScale_, first, last);
  if (gridShown_) {
    // Rows in view to the icons on them.
    first *= grid_.columns;
    last = std::min(static_cast<int>(icons_.size()), last * grid_.columns);
  } else if (morph_.Playing()) {
    first = 0;  // the icons stand away from the column's places
    last = static_cast<int>(icons_.size());
  }
  if (first >= last) return;
  const float s = iconScale_;
  glPushMatrix();
  glScalef(s, s, 1.0f);
  GLG::gLScaleF[0] = s;
  GLG::gLScaleF[1] = s;
  GLG::gLScaleF[2] = 1.0f;
  for (int i = first; i < last; ++i) icons_[i]->Draw();
  if (titlesShown_)
    for (int i = first; i < last; ++i) icons_[i]->DrawTitle();
  drawKeyRing();
  glPopMatrix();
  GLG::gLScaleF[0] = GLG::gLScaleF[1] = GLG::gLScaleF[2] = 1.0f;
  drawMoreMarks();
}

bool HXMenu::MoreBelow() const {
  const int n = static_cast<int>(icons_.size());
  if (n == 0) return false;
  const int ih = static_cast<int>(static_cast<float>(column_.iconHeight) * iconScale_);
  return iconMiddle(n - 1) + ih / 2 > height_ + 1;
}

bool HXMenu::MoreAbove() const {
  if (icons_.empty()) return false;
  const int ih = static_cast<int>(static_cast<float>(column_.iconHeight) * iconScale_);
  return iconMiddle(0) - ih / 2 < -1;
}

void HXMenu::drawMoreMarks() {
  // A small arrow of three bars at the bottom (or the top) of the column
  // where icons continue past the view, fixed to the view as it scrolls.
  if (morph_.Playing()) return;  // the column's arithmetic, not what shows
  const bool below = MoreBelow(), above = MoreAbove();
  if (!below && !above) return;
  const float u = column_.u > 0.0f ? column_.u : 2.0f / static_cast<float>(height_ > 0 ? height_ : 1);
  const float cy = scroller_.CameraY();
  const VRGBA accent{0x32, 0xA0, 0xFF, 255};
  const float bar = 3.0f * u;
  for (int side = 0; side < 2; ++side) {
    if ((side == 0 && !below) || (side == 1 && !above)) continue;
    for (int k = 0; k < 3; ++k) {
      const float half = static_cast<float>(9 - 3 * k) * u;
      // The widest bar nearest the icons: the arrow points past the edge.
      const float y = side == 0 ? cy - 1.0f + (4.0f + 3.0f * static_cast<float>(2 - k)) * u + bar
                                : cy + 1.0f - (4.0f + 3.0f * static_cast<float>(2 - k)) * u;
      if (hxquad::ColorRect(more_, accent, -half, y - bar, half, y)) more_.Draw();
    }
  }
}

// --- pointer -----------------------------------------------------------------------

int HXMenu::IconAtPoint(const BiInt& p) const {
  const int row = hxmenu::IconAt(column_, p.y, scroller_.CameraY(), iconScale_);
  if (row < 0 || !gridShown_) return row;
  const int col = hxmenu::GridColumnAt(grid_, p.x);
  if (col < 0) return -1;
  const int i = row * grid_.columns + col;
  return i < static_cast<int>(icons_.size()) ? i : -1;
}

GLRect HXMenu::IconRect(size_t i) const {
  if (i >= icons_.size()) return GLRect{};
  const int ih = static_cast<int>(static_cast<float>(column_.iconHeight) * iconScale_);
  const int top = iconMiddle(static_cast<int>(i)) - ih / 2;
  if (!gridShown_) return GLRect{0, top, GetSize().x, top + ih};
  const int left = static_cast<int>(i) % grid_.columns * grid_.cellWidth;
  return GLRect{left, top, left + grid_.cellWidth, top + ih};
}

void HXMenu::press(int x, int y) {
  scroller_.Press(y);
  clickPressed_ = true;
  pressedIcon_ = nullptr;
  const int i = IconAtPoint(BiInt(x, y));
  if (i >= 0 && i < static_cast<int>(icons_.size())) {
    pressedIcon_ = icons_[i].get();
    pressedIcon_->Down(true);
  }
}

void HXMenu::releasePressedIcon() {
  if (pressedIcon_ && pressedIcon_ != currentIcon_) pressedIcon_->Down(false);
}

void HXMenu::release(bool touch) {
  releasePressedIcon();
  clickPressed_ = false;
  scroller_.Release(touch);
}

// Only the primary button (and every touch) presses, releases and clicks the column.
void HXMenu::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) press(e.point.x, e.point.y);
}
void HXMenu::OnPointerUp(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) release(e.IsTouch());
}
void HXMenu::OnPointerClick(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) click();
}
void HXMenu::OnPointerMove(GLWindow*, const GLPointerEvent& e) {
  scroller_.Move(e.point.y);
}

void HXMenu::OnMouseWheel(GLWindow*, const BiInt&, long, float delta, long mods) {
  if (mods & vKEY::vKM_CONTROL) return;  // the program's (the stage scale)
  scroller_.Wheel(delta);
}

// --- keyboard ----------------------------------------------------------------------

bool HXMenu::KeyActive() {
  if (!GetEnabled() || gWin) return false;
  return isMain_ ? gMenu == nullptr : true;
}

bool HXMenu::KeyEscape() {
  // A submenu goes back to the plain menu, as the back button does.
  if (isMain_ || !gMain) return false;
  gMain->OnBack();
  return true;
}

int HXMenu::iconMiddle(int i) const {
  const int position = static_cast<int>((scroller_.CameraY() - column_.highest) / column_.u);
  const float ih = static_cast<float>(column_.iconHeight) * iconScale_;
  return position + column_.topOffset + static_cast<int>((static_cast<float>(rowOf(i)) + 0.5f) * ih);
}

int HXMenu::iconCentreX(int i) const {
  if (!gridShown_) return GetSize().x / 2;
  return i % grid_.columns * grid_.cellWidth + grid_.cellWidth / 2;
}

HXMSettings* HXMenu::settingsStop() const {
  return isMain_ ? HXMSettings::Find() : nullptr;
}

void HXMenu::keyFocusOn(int i) {
  const int n = static_cast<int>(icons_.size());
  if (n == 0) return;
  // After the icons, the settings button (as a window's close mark comes
  // after its rows), then round to the first icon again.
  HXMSettings* settings = settingsStop();
  const int stops = n + (settings ? 1 : 0);
  keyFocus_ = (i % stops + stops) % stops;
  if (HXMSettings* b = HXMSettings::Find()) b->SetKeyRing(settings && keyFocus_ == n && KeyActive());
  VRedraw::Mark();
  if (keyFocus_ == n) return;
  const int ih = static_cast<int>(static_cast<float>(column_.iconHeight) * iconScale_);
  const int top = column_.topOffset + rowOf(keyFocus_) * ih;
  scroller_.Reveal(top, top + ih);
  VRedraw::Mark();
}

bool HXMenu::KeyOwn(unsigned long code, bool down, bool repeat, long mods) {
  if (!down) {
    if (keyPressed_ < 0 || code != keyPressCode_) return false;
    const int i = keyPressed_;
    keyPressed_ = -1;
    if (i == static_cast<int>(icons_.size())) {
      if (HXMSettings* b = settingsStop()) hxkeynav::PointerUp(b, BiInt(b->GetSize().x / 2, b->GetSize().y / 2), true);
      return true;
    }
    hxkeynav::PointerUp(this, BiInt(iconCentreX(i), iconMiddle(i)), true);
    return true;
  }
  if (mods & (vKEY::vKM_CONTROL | vKEY::vKM_ALT | vKEY::vKM_SUPER)) return false;
  const int n = static_cast<int>(icons_.size());
  // Up and Down go a row (in the column, an icon); in the grid Left and Right
  // go an icon in reading order.
  const int cols = Columns();
  switch (code) {
    case vKEY::vK_TAB:
      keyFocusOn(keyFocus_ < 0 ? ((mods & vKEY::vKM_SHIFT) ? (settingsStop() ? n : n - 1) : 0)
                               : keyFocus_ + ((mods & vKEY::vKM_SHIFT) ? -1 : 1));
      return true;
    case vKEY::vK_DOWN:
      if (keyFocus_ < 0 || keyFocus_ >= n)
        keyFocusOn(0);
      else if (rowOf(keyFocus_) < rowOf(n - 1))
        keyFocusOn(std::min(keyFocus_ + cols, n - 1));  // a shorter last row: its last icon
      return true;
    case vKEY::vK_UP:
      if (keyFocus_ < 0 || keyFocus_ >= n)
        keyFocusOn(n - 1);
      else if (keyFocus_ >= cols)
        keyFocusOn(keyFocus_ - cols);
      return true;
    case vKEY::vK_LEFT:
    case vKEY::vK_RIGHT:
      if (cols < 2) return false;
      if (keyFocus_ < 0 || keyFocus_ >= n)
        keyFocusOn(code == vKEY::vK_RIGHT ? 0 : n - 1);
      else
        keyFocusOn(std::clamp(keyFocus_ + (code == vKEY::vK_RIGHT ? 1 : -1), 0, n - 1));
      return true;
    case vKEY::vK_HOME:
    case vKEY::vK_END:
      keyFocusOn(code == vKEY::vK_HOME ? 0 : n - 1);
      return true;
    case vKEY::vK_PAGE_UP:
    case vKEY::vK_PAGE_DOWN: {
      const float page = static_cast<float>(height_) * scroller_.UnitsPerPixel();
      scroller_.MoveTo(scroller_.CameraY() + (code == vKEY::vK_PAGE_UP ? page : -page));
      return true;
    }
    case vKEY::vK_SPACE:
    case vKEY::vK_RETURN: {
      if (repeat || keyFocus_ < 0 || keyFocus_ > n || keyPressed_ >= 0) return true;
      if (keyFocus_ == n) {
        HXMSettings* b = settingsStop();
        if (!b) return true;
        keyPressed_ = n;
        keyPressCode_ = code;
        hxkeynav::PointerDown(b, BiInt(b->GetSize().x / 2, b->GetSize().y / 2));
        return true;
      }
      keyPressed_ = keyFocus_;
      keyPressCode_ = code;
      hxkeynav::PointerDown(this, BiInt(iconCentreX(keyFocus_), iconMiddle(keyFocus_)));
      return true;
    }
    default:
      return false;
  }
}

void HXMenu::drawKeyRing() {
  if (isMain_) {
    // The settings button's ring shows while it is the focused stop and the
    // column holds the keyboard (not while a window or submenu is open).
    HXMSettings* b = HXMSettings::Find();
    if (b) b->SetKeyRing(keyFocus_ == static_cast<int>(icons_.size()) && KeyActive());
  }
  if (keyFocus_ < 0 || keyFocus_ >= static_cast<int>(icons_.size()) || !KeyActive()) return;
  // Around the icon's quad, in the column's scaled scene units.
  const float v = static_cast<float>(HXDEF::hxicon_height) / static_cast<float>(height_);
  const float hw = static_cast<float>(HXDEF::hxicon_width) / static_cast<float>(height_);
  const float c = hxmenu::IconCentre(column_, rowOf(keyFocus_));
  const float x = icons_[keyFocus_]->OffsetX();
  const float t = 2.0f * column_.u / (iconScale_ > 0.0f ? iconScale_ : 1.0f);
  const VRGBA accent{0x32, 0xA0, 0xFF, 255};  // the skin's accent colour
  const float bars[4][4] = {{x - hw, c + v - t, x + hw, c + v},
                            {x - hw, c - v, x + hw, c - v + t},
                            {x - hw, c - v, x - hw + t, c + v},
                            {x + hw - t, c - v, x + hw, c + v}};
  for (const auto& b : bars)
    if (hxquad::ColorRect(ring_, accent, b[0], b[1], b[2], b[3])) ring_.Draw();
}

void HXMenu::ScrollTo(float y) {
  if (!camera_) return;
  camera_->Position(0.0f, y, GLCamera::kDistance);
  camera_->LookAt(0.0f, y, 0.0f);
}

void HXMenu::ScrollCapture(bool take) {
  SetCaptureEvents(take);
}

void HXMenu::ScrollDragStarted() {
  clickPressed_ = false;  // no click follows a drag
  releasePressedIcon();
}

void HXMenu::allIconsUp() {
  for (auto& i : icons_) i->Down(false);
}

void HXMenu::click() {
  if (!clickPressed_ || !pressedIcon_ || pressedIcon_ == currentIcon_) return;
  allIconsUp();
  pressedIcon_->Down(true);
  HXICONDESC* d = pressedIcon_->GetDesc();
  if (d->window) {
    currentIcon_ = pressedIcon_;
    pressedIcon_ = nullptr;
    winPicture_ = currentIcon_->GetIcon();
    if (gWin) {
      OnChangeWindow(openInstead_ ? openInstead_ : d->window);
    } else {
      if (HXDEF::hxwin_fx)
        winIn_.SetPoints(90.0f, 0.0f);
      else
        winIn_.SetPoints(stageOut(), static_cast<float>(HXDEF::hxwindow_lpos));
      openWindow(openInstead_ ? openInstead_ : d->window);
      if (!isMain_ && HXDEF::hxwin_fx && gWin) gWin->RotateDeg(0.0f, 90.0f, 0.0f);
    }
  } else if (d->submenu && isMain_) {
    currentIcon_ = pressedIcon_;
    winPicture_ = currentIcon_->GetIcon();
    if (gWin) {
      windowLeaves(0.0f, 90.0f);
      if (!gMenu) {
        openSubmenu(d->submenu);
      } else {
        gMenuDesc = d->submenu;
        slideSubmenuOut();
      }
    } else if (gMenu) {
      gMenuDesc = d->submenu;
      slideSubmenuOut();
    } else {
      narrow();
      openSubmenu(d->submenu);
    }
  } else if (d->element && d->element->data && d->element->data_count > 0 && d->element->data[0]) {
    const unsigned char one = 1;
    d->element->data[0]->SetDataUser(&one, 1, true);
  }
}

// --- navigation ----------------------------------------------------------------------

void HXMenu::openWindow(HXWINDOWDESC* desc) {
  HXWindow* w =
      new HXWindow(desc, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos, HXDEF::hxwindow_tpos,
                   winPicture_, nullptr, _on_ready_window_off, this, _on_change_window_static, this);
  w->SetOnDestroyClick(_on_window_close_static, this);
  w->SetKeepAlive(GetKeepAlive());  // the window's rows read the same tree
  if (HXDEF::hxwin_fx)
    w->SetOffScreenEnabled(true);
  else
    w->SetVisible(false);
  gWin = w;
}

// The open window leaves: turning (3-D: from `from` to `to` degrees) or sliding out
// to the right.
void HXMenu::windowLeaves(float from, float to) {
  if (!gWin) return;
  if (HXDEF::hxwin_fx) {
    winOut_.SetPoints(from, to);
    gWin->SetOffScreenEnabled(true);
    gWin->Invalidate();
  } else {
    winOut_.SetPoints(static_cast<float>(HXDEF::hxwindow_lpos), stageOut());
  }
  winIn_.Stop();
  winOut_.Start(hxclock::Now());
}

void HXMenu::openSubmenu(HXMENUDESC* desc) {
  slide_.SetEndEvent(nullptr, nullptr);
  slide_.SetPoints(static_cast<float>(-height_), static_cast<float>(restY_));
  gMenu = new HXMenu(HXDEF::hxicon_width, height_, (HXDEF::hxsize_left >> 1) + restX_, -height_, desc, false);
  gMenu->SetKeepAlive(GetKeepAlive());
  slide_.Start(hxclock::Now());
}

void HXMenu::slideSubmenuOut() {
  if (!gMenu) return;
  slide_.SetEndEvent(_on_end_anim, this);
  slide_.SetPoints(0.0f, static_cast<float>(-height_));
  slide_.Start(hxclock::Now());
}

void HXMenu::narrow() {
  // Narrow already, or on its way there. Not read from the window's place:
  // a menu made again for a new stage narrows before it was first placed.
  if (!isMain_ || narrowed_) return;
  narrowed_ = true;
  titlesShown_ = false;
  plainCameraY_ = gridShown_ ? scroller_.CameraY() : (morph_.Playing() ? morphGridY_ : scroller_.CameraY());
  SetEnabled(false);
  if (back_) back_->ShowAnim();
  if (strip_) strip_->ShowAnim();
  const bool fromGrid = gridShown_ || (morph_.Playing() && grid_.columns > 1);
  stopMorph();
  if (fromGrid) {
    // The strip is the column: the grid turns into it first, each icon from
    // its cell to its place in the column, then the column narrows.
    layOut(false);
    scroller_.JumpTo(column_.highest);
    morphShift_ = column_.highest - plainCameraY_;
    morphToGrid_ = false;
    morph_.SetPoints(1.0f, 0.0f);
    morph_.Start(hxclock::Now());
    morphTo(1.0f);
    return;
  }
  narrowColumn();
}

void HXMenu::narrowColumn() {
  hxmenu::Narrow(column_, HXDEF::hxsize_left);
  scroller_.SetLimits(column_.lowest, column_.highest);
  width_anim_.SetPoints(static_cast<float>(restX_), 0.0f);
  width_anim_.Start(hxclock::Now());
  scroller_.BounceIntoRange();
}

void HXMenu::OnBack() {
  allIconsUp();
  currentIcon_ = nullptr;
  pressedIcon_ = nullptr;
  // Going back to the plain menu: nothing waits to be opened any more.
  gWinPDesc = nullptr;
  gMenuDesc = nullptr;
  stopMorph();  // back before the grid had turned into the column
  hxmenu::Widen(column_);
  scroller_.SetLimits(column_.lowest, column_.highest);
  narrowed_ = false;
  widenFromY_ = scroller_.CameraY();
  scroller_.StopAnimations();
  width_anim_.SetPoints(0.0f, static_cast<float>(restX_));
  width_anim_.Start(hxclock::Now());
  SetEnabled(false);
  if (back_) back_->HideAnim();
  if (strip_) strip_->HideAnim();
  if (gWin) {
    BringToFront();
    windowLeaves(0.0f, 90.0f);
  }
  if (gMenu) slideSubmenuOut();
}

float HXMenu::widenCamera(float p) const {
  // From the strip's scroll to the plain menu's, as the column widens (to
  // the column's top where the grid takes over at the end).
  const float to = grid_.columns > 1 ? column_.highest : std::clamp(plainCameraY_, column_.lowest, column_.highest);
  const float t = restX_ != 0 ? std::clamp(p / static_cast<float>(restX_), 0.0f, 1.0f) : 1.0f;
  return widenFromY_ + (to - widenFromY_) * t;
}

void HXMenu::OnChangeWindow(HXWINDOWDESC* desc) {
  gWinPDesc = desc;
  if (!gWin) {
    gWinPDesc = nullptr;
    openWindow(desc);
    return;
  }
  if (HXDEF::hxwin_fx)
    winIn_.SetPoints(-90.0f, 0.0f);
  else
    winIn_.SetPoints(stageOut(), static_cast<float>(HXDEF::hxwindow_lpos));
  windowLeaves(0.0f, 90.0f);
}

void HXMenu::OnReadyWindowOff() {
  // The window pass reports readiness under the window lock, which openWindow
  // held while it published the window: no window here means it was closed.
  if (!gWin) return;
  // The main menu stays over the window it opens (its narrow column, the back
  // button). A submenu's window comes in over the submenu: the submenu stays
  // where it is underneath and shows again when the window closes.
  if (isMain_) gWin->SendToBack();
  if (HXDEF::hxwin_fx) {
    gWin->RotateDeg(0.0f, 90.0f, 0.0f);
    gWin->SetColor(0, 0, 0, 255);
  }
  narrow();
  winIn_.Start(hxclock::Now());
  if (isMain_ && gMenu) slideSubmenuOut();
}

void HXMenu::OnWindowClose(HXWinBase*) {
  if (!gWin) return;
  gWinPDesc = gWin->GetRHWParent();
  if (gWinPDesc) {
    if (HXDEF::hxwin_fx)
      winIn_.SetPoints(90.0f, 0.0f);
    else
      winIn_.SetPoints(stageOut(), static_cast<float>(HXDEF::hxwindow_lpos));
    windowLeaves(0.0f, -90.0f);
  } else if (isMain_) {
    OnBack();
  } else {
    windowLeaves(0.0f, 90.0f);
    allIconsUp();
    currentIcon_ = nullptr;
  }
}

void HXMenu::onEnd(vAnimation* a, float x) {
  if (a == &width_anim_) {
    titlesShown_ = x == static_cast<float>(restX_);
    if (!narrowed_ && grid_.columns > 1) {
      // Wide again as the column: it turns into the grid, which then stands
      // at the scroll it had.
      scroller_.JumpTo(column_.highest);
      const hxmenu::Column rows = hxmenu::Plain(grid_.width, height_, HXDEF::hxicon_height, grid_.rows);
      morphGridY_ = std::clamp(plainCameraY_, rows.lowest, rows.highest);
      morphShift_ = column_.highest - morphGridY_;
      morphToGrid_ = true;
      morph_.SetPoints(0.0f, 1.0f);
      morph_.Start(hxclock::Now());
      morphTo(0.0f);
      return;
    }
    if (!narrowed_) scroller_.JumpTo(widenCamera(x));
    SetEnabled(true);
  } else if (a == &morph_) {
    if (x > 0.5f) {
      layOut(true);
      scroller_.JumpTo(morphGridY_);
      SetEnabled(true);
    } else {
      layOut(false);
      narrowColumn();
    }
  } else if (a == &winIn_) {
    if (HXDEF::hxwin_fx && gWin) gWin->SetOffScreenEnabled(false);
  } else if (a == &winOut_) {
    if (gWin) {
      gWin->SetVisible(false);
      gWin->Destroy();
      gWin = nullptr;
    }
    if (gWinPDesc) {
      HXWINDOWDESC* next = gWinPDesc;
      gWinPDesc = nullptr;
      openWindow(next);
    }
  } else if (a == &slide_) {
    if (gMenu) {
      gMenu->Destroy();
      gMenu = nullptr;
    }
    if (gMenuDesc) {
      HXMENUDESC* next = gMenuDesc;
      gMenuDesc = nullptr;
      openSubmenu(next);
    }
  }
}

void HXMenu::_on_back_static(void* user) {
  static_cast<HXMenu*>(user)->OnBack();
}
void HXMenu::_on_change_window_static(HXWINDOWDESC* desc, void* user) {
  static_cast<HXMenu*>(user)->OnChangeWindow(desc);
}
void HXMenu::_on_ready_window_off(void* user) {
  static_cast<HXMenu*>(user)->OnReadyWindowOff();
}
void HXMenu::_on_window_close_static(HXWinBase* w, void* user) {
  static_cast<HXMenu*>(user)->OnWindowClose(w);
}
void HXMenu::_on_end_anim(vAnimation* a, float x, void* user) {
  static_cast<HXMenu*>(user)->onEnd(a, x);
}
