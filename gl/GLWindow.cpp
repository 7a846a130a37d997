#include "gl/GLWindow.h"

#include <atomic>

#include <algorithm>
#include <cmath>

#include "base/VRedraw.h"
#include "gl/GLCamera.h"
#include "gl/GLDrawState.h"
#include "gl/GLEnv.h"
#include "gl/GLStats.h"
#include "gl/GLText.h"

GLWinMng GLWindow::gWinMng;
// May be null: _updateWRect then falls back to the main camera, and the window pass draws without
// setting up a camera of its own.
GLCamera* GLWindow::gWinCam = nullptr;
// True while children draw into an ancestor's image; _draw reads it to decide whether the target's
// alpha has to be accumulated.
bool GLWindow::gDrawinOff = false;

namespace {

// Marks a window that cannot be hit or clipped by pixels. A real rectangle never equals it,
// because right is left plus a width above zero.
constexpr GLRect kInvalidRect{-1, -1, -1, -1};

bool isInvalid(const GLRect& r) {
  return r == kInvalidRect;
}

// Numerator of the text scale: a window 200 pixels high on an 800 pixel screen draws its text at
// scale 4.
unsigned screenHeight() {
  return GLEnv::MainSize().height;
}

// Depth of cached renders under way: inside one, every draw keeps the target
// premultiplied (PremultipliedBlend) and nothing changes the blend function.
int gPremultiplied = 0;

// While a window renders into an off-screen target whose alpha it must keep, the
// target's alpha accumulates instead of being overwritten.
struct SeparateBlend {
  bool on;
  // Stays out of the way inside a cached render, where changing the blend function would spoil the
  // premultiplied colour.
  explicit SeparateBlend(bool enable) : on(enable && gPremultiplied == 0) {
    // Colour blends as usual, while alpha becomes a * a + A: a draw of alpha 0.5 over a target
    // alpha of 0.5 leaves 0.75, so drawing never lowers what is there.
    if (on) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE);
  }
  ~SeparateBlend() {
    // Goes back to ordinary blending, not to the function found on entry; renderTarget puts a
    // KeepBlend around this scope for that.
    if (on) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
};

// A cached target holds premultiplied colour: over (c, a) the target becomes
// (c a + C (1 - a), a + A (1 - a)), and composing it with (ONE,
// ONE_MINUS_SRC_ALPHA) gives exactly what the same draws would have given
// straight over the scene, however many layers were translucent.
// The blend function in force, put back when the scope ends.
struct KeepBlend {
  GLint src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA, srcA = GL_SRC_ALPHA, dstA = GL_ONE_MINUS_SRC_ALPHA;
  KeepBlend() {
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dstA);
  }
  ~KeepBlend() { glBlendFuncSeparate(GLenum(src), GLenum(dst), GLenum(srcA), GLenum(dstA)); }
  // A copy would restore the blend function a second time, at the wrong moment.
  KeepBlend(const KeepBlend&) = delete;
  KeepBlend& operator=(const KeepBlend&) = delete;
};

struct PremultipliedBlend {
  bool on;
  // The destructor only lowers the depth and leaves the blend function alone, so a KeepBlend has
  // to be declared before this one in the same scope.
  explicit PremultipliedBlend(bool enable) : on(enable) {
    if (!on) return;
    ++gPremultiplied;
    // Colour 0.8 at alpha 0.5 over an empty target stores 0.4 and 0.5. Composed over a scene of
    // 0.2 that gives 0.4 + 0.2 * 0.5 = 0.5, the same as drawing it there directly.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~PremultipliedBlend() {
    if (on) --gPremultiplied;
  }
  PremultipliedBlend(const PremultipliedBlend&) = delete;
  PremultipliedBlend& operator=(const PremultipliedBlend&) = delete;
};

void wholeScreenViewport() {
  const GLDCSize s = GLEnv::MainSize();
  GLEnv::Viewport(0, 0, static_cast<int>(s.width), static_cast<int>(s.height));
}

}  // namespace

namespace {
// Atomic because a window may be constructed off the display thread. Counting starts at 1, so 0
// names no window.
std::atomic<uint64_t> gNextWindowId{1};
}

// The id is set before AddWindow, which files the window under it. The window is in the registry
// before a derived constructor's body has run, so a thread other than the display thread must hold
// the window lock around the whole construction.
GLWindow::GLWindow() : id_(gNextWindowId++) {
  gWinMng.AddWindow(this);
  VRedraw::RequestFrame();
}

// Children are detached, not deleted, and no destroy handler runs here; those belong to Destroy
// and _destroy.
GLWindow::~GLWindow() {
  vMutexLocker lock(gWinMng.lock_);
  gWinMng.RemoveWindow(this);
  // Normally the destruction pass has already detached the window; a window deleted
  // any other way must not leave dangling pointers in the tree.
  for (GLWindow* c : children_) c->parent_ = nullptr;
  if (parent_) parent_->removeChild(this);
}

void GLWindow::removeChild(GLWindow* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

// The handler runs before the callback, as in the other notifications.
void GLWindow::fireError(long code) {
  OnError(this, code);
  if (error_.fn) error_.fn(this, code, error_.user);
}

GLCamera* GLWindow::GetCamera() {
  return target_.GetCamera();
}

// --- creation and size ---

void GLWindow::Create(int w, int h, GLWindow* parent) {
  Create(w, h, GL_RGBA, false, true, true, parent);
}

void GLWindow::Create(int w, int h, unsigned format, bool depth, bool preserveAlpha, GLWindow* parent) {
  VRedraw::RequestFrame();
  Create(w, h, format, depth, preserveAlpha, true, parent);
}

// Only records the request; _create does the graphics work in the next window pass. The shorter
// overloads end up here.
void GLWindow::Create(int w, int h, unsigned format, bool depth, bool preserveAlpha, bool deferred, GLWindow* parent) {
  VRedraw::RequestFrame();
  vMutexLocker lock(gWinMng.lock_);
  if (state_ == kDestroyPending) return;
  // A second Create is ignored. SetSize and SetSizef get past this by setting resizing_ first.
  if (createdOnce_ && !resizing_) return;
  // Refused before a field is touched, so the old size stays and a first Create can be tried
  // again.
  if (w <= 0 || h <= 0) {
    fireError(kErrZeroSize);
    return;
  }
  width_ = w;
  height_ = h;
  parent_ = parent;
  depth_ = depth;
  format_ = format;
  preserveAlpha_ = preserveAlpha;
  deferred_ = deferred;
  // Stays set until _create has finished, so a resize asked for before the first pass still leads
  // to OnCreate.
  if (!createdOnce_) firstCreation_ = true;
  createdOnce_ = true;
  state_ = kCreatePending;
}

void GLWindow::Createf(float fw, float fh, GLWindow* parent) {
  Createf(fw, fh, GL_RGBA, false, true, true, parent);
}

void GLWindow::Createf(float fw, float fh, unsigned format, bool depth, bool preserveAlpha, GLWindow* parent) {
  Createf(fw, fh, format, depth, preserveAlpha, true, parent);
}

void GLWindow::Createf(float fw, float fh, unsigned format, bool depth, bool preserveAlpha, bool deferred,
                       GLWindow* parent) {
  // The fractions are of the main size, even for a child. They are cut to whole pixels: 0.5 of
  // 1280 is 640, while 0.0005 gives 0 and ends in kErrZeroSize.
  const GLDCSize s = GLEnv::MainSize();
  Create(static_cast<int>(fw * float(s.width)), static_cast<int>(fh * float(s.height)), format, depth, preserveAlpha,
         deferred, parent);
}

// Resizes by going through Create again and keeps the top-left corner where it was.
void GLWindow::SetSize(int w, int h) {
  VRedraw::RequestFrame();
  vMutexLocker lock(gWinMng.lock_);
  if (state_ == kDestroyPending) return;
  resizing_ = true;
  // Lets _create notice that the size did not change and leave the target alone.
  prevWidth_ = static_cast<unsigned>(width_);
  prevHeight_ = static_cast<unsigned>(height_);
  const GLRect before = rect_;
  Create(w, h, format_, depth_, preserveAlpha_, deferred_, parent_);
  if (state_ != kCreatePending) {  // refused: nothing is pending
    resizing_ = false;
    return;
  }
  // posX_ and posY_ hold the centre, so with a new size they must be worked out again to keep the
  // old corner.
  SetPositionLT(before.left, before.top);
  if (!children_.empty()) {
    _updateWRect();
    // Children are measured in units of this window's height, so their quads and positions have to
    // be rebuilt.
    for (GLWindow* c : children_) c->_reshape();
  }
}

// Unlike SetSize this leaves the centre in place, so the window grows or shrinks evenly on all
// sides.
void GLWindow::SetSizef(float fw, float fh) {
  vMutexLocker lock(gWinMng.lock_);
  if (state_ == kDestroyPending) return;
  resizing_ = true;
  prevWidth_ = static_cast<unsigned>(width_);
  prevHeight_ = static_cast<unsigned>(height_);
  Createf(fw, fh, format_, depth_, preserveAlpha_, deferred_, parent_);
  if (state_ != kCreatePending) resizing_ = false;
}

// Keeps the child's pixel corner while the parent's size changes. A child 100 pixels high has a
// quad half height of 0.25 in a 400 pixel parent and 0.125 in an 800 pixel one.
void GLWindow::_reshape() {
  if (created_) buildQuad();
  SetPositionLT(rect_.left, rect_.top);
}

void GLWindow::parentSize(int& w, int& h) const {
  if (parent_) {
    w = parent_->width_;
    h = parent_->height_;
  } else {
    const GLDCSize s = GLEnv::MainSize();
    w = static_cast<int>(s.width);
    h = static_cast<int>(s.height);
  }
}

void GLWindow::buildQuad() {
  int pw = 0, ph = 0;
  parentSize(pw, ph);
  // The parent's height is the divisor below.
  if (ph <= 0) return;
  // A parent's height spans two scene units, from -1 to 1, so a pixel size divided by that height
  // is half the extent of the quad.
  const float r = float(width_) / float(ph);
  const float s = float(height_) / float(ph);
  const float u = target_.GetTexU();
  const float v = target_.GetTexV();
  // Each row is two texture coordinates and a position, as GL_T2F_V3F expects. The corners run
  // bottom left, top left, bottom right, top right, the order a strip needs.
  const float verts[20] = {
      0.0f, 0.0f, -r, -s, 0.0f,  //
      0.0f, v,    -r, s,  0.0f,  //
      u,    0.0f, r,  -s, 0.0f,  //
      u,    v,    r,  s,  0.0f,
  };
  quad_.SetVertex(verts, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
}

void GLWindow::_create() {
  // A copy, because the member may be cleared just below while the rest of the method still has to
  // know how it was entered.
  const bool resizing = resizing_;
  if (resizing && unsigned(width_) == prevWidth_ && unsigned(height_) == prevHeight_) {
    resizing_ = false;
    state_ = kIdle;
    // With the first creation still outstanding, an unchanged size is no reason to stop: nothing
    // has been made yet.
    if (!firstCreation_) return;
  }
  // Set before any handler runs, so a Destroy or Invalidate called from one is not overwritten
  // afterwards.
  state_ = kIdle;
  // A parent on its way out takes its not yet attached children with it.
  if (parent_ && (!gWinMng.existLocked(parent_) || parent_->state_ == kDestroyPending)) {
    // The walk of this pass has already read this window's state, so a later pass deletes it.
    state_ = kDestroyPending;
    return;
  }
  int pw = 0, ph = 0;
  parentSize(pw, ph);
  if (width_ <= 0 || height_ <= 0 || (!parent_ && !GLEnv::GetMainEnv()) || ph <= 0) {
    fireError(resizing ? kErrResize : kErrNoReference);
    return;
  }
  if (!target_.Create(unsigned(width_), unsigned(height_), depth_, format_, deferred_)) {
    fireError(kErrTarget);
    return;
  }
  aspect_ = float(width_) / float(height_);
  buildQuad();
  // The target's texture is new (or not made yet): the quad must not keep the old id.
  if (target_.GetTexture()) {
    quad_.AssignTexture(target_.GetTexture());
  } else {
    // beginTargetScene assigns the texture once the target has one.
    quad_.AssignTexture(0);
    quad_.Stop();
  }
  // A child joins the tree here and not in Create. On a resize it is found already attached and
  // keeps its place in the order.
  if (parent_ && std::find(parent_->children_.begin(), parent_->children_.end(), this) == parent_->children_.end()) {
    parent_->children_.push_back(this);
    markParentForRender();
  }
  created_ = true;
  _updateWRect();
  if (firstCreation_) {
    // Appended last, so a new top-level window starts out in front.
    if (!parent_) gWinMng.AddDrawList(this);
    OnCreate(this, GetCamera());
    if (create_.fn) create_.fn(this, GetCamera(), create_.user);
  }
  if (resizing) {
    OnResize(this, GetCamera());
    if (resize_.fn) resize_.fn(this, GetCamera(), resize_.user);
  }
  // Rendered now so that this frame can show it. The state test matters: _invalidate sets the
  // state to idle and would cancel a Destroy made by one of the handlers above.
  if (offscreen_ && state_ != kDestroyPending) _invalidate();
  // A new window asks for the focus, and SetFocus turns it down if it may not have it. A resize
  // leaves the focus where it is.
  if (!resizing) SetFocus(true);
  // Cleared only after the handlers, so that children moved in OnResize do not mark this window;
  // the _invalidate above renders them anyway.
  resizing_ = false;
  firstCreation_ = false;
}

// --- rectangles ---

void GLWindow::_updateWRect() {
  // Turns the scene position into pixels relative to the parent. When that is impossible only hit_
  // becomes invalid, while rect_ keeps the last good place for SetSize, _reshape and
  // screenPosition.
  int W = 0, H = 0;
  parentSize(W, H);
  GLCamera* cam = nullptr;
  if (parent_)
    cam = parent_->target_.GetCamera();
  else
    cam = gWinCam ? gWinCam : GLCamera::GetMainCamera();
  if (!cam || H == 0) {
    hit_ = kInvalidRect;
    return;
  }
  const float* lp = cam->GetLastPosition();
  const float* ll = cam->GetLastLookAt();
  // Only a camera that has merely panned maps pixels to scene units linearly.
  const bool plainPan =
      lp[2] == GLCamera::kDistance && cam->GetLastAngle() == 45.0f && lp[0] == ll[0] && lp[1] == ll[1] && ll[2] == 0.0f;
  if (!plainPan) {
    hit_ = kInvalidRect;
    return;
  }
  float fx = posX_ - lp[0];
  float fy = posY_ - lp[1];
  // Translations queued for this frame move the quad, so the hit rectangle moves with it.
  for (const BiVector& t : frameTranslations_) {
    fx += t.x;
    fy += t.y;
  }
  // Rounded down (not toward zero): a row scrolled above its parent's top edge
  // must keep its exact pixel position, or it would jump by one.
  GLRect r;
  // In an 800 by 600 parent a window 200 wide at fx 0 gets (800 - 200) / 2 + 0.1, so left is 300.
  // The 0.1 keeps a float slightly under a whole pixel from losing one.
  r.left = static_cast<int32_t>(std::floor((float(W) + fx * float(H) - float(width_)) * 0.5f + 0.1f));
  // Scene y points up and pixel y down. With fy 0, a parent height of 600 and a height of 100, the
  // top is 300 - 50 = 250.
  r.top = static_cast<int32_t>(std::floor((1.0f - fy) * float(H) * 0.5f - float(height_) * 0.5f + 0.1f));
  r.right = r.left + width_;
  r.bottom = r.top + height_;
  hit_ = r;
  rect_ = r;
}

// Position inside the target being drawn into: the sum stops at the nearest off-screen window,
// whose own place does not count. An off-screen window itself yields 0, 0.
BiInt GLWindow::relativePosition() const {
  BiInt r(0, 0);
  for (const GLWindow* w = this; w && !w->offscreen_; w = w->parent_) {
    r.x += w->hit_.left;
    r.y += w->hit_.top;
  }
  return r;
}

// Goes all the way to the root, through off-screen ancestors too. A window without a valid hit
// rectangle counts with its last good one, so a captured window still gets usable local points.
BiInt GLWindow::screenPosition() const {
  BiInt r(0, 0);
  for (const GLWindow* w = this; w; w = w->parent_) {
    const GLRect& rc = isInvalid(w->hit_) ? w->rect_ : w->hit_;
    r.x += rc.left;
    r.y += rc.top;
  }
  return r;
}

GLRect GLWindow::GetScreenRect() const {
  vMutexLocker lock(gWinMng.lock_);
  GLRect r;
  for (const GLWindow* w = this; w; w = w->parent_) {
    r.left += w->rect_.left;
    r.top += w->rect_.top;
  }
  r.right = r.left + rect_.Width();
  r.bottom = r.top + rect_.Height();
  return r;
}

// Starts at the parent, so an off-screen window gets the size of the target its quad is drawn
// into, not that of its own image.
BiInt GLWindow::targetSize() const {
  for (const GLWindow* p = parent_; p; p = p->parent_)
    if (p->offscreen_) return BiInt(p->width_, p->height_);
  const GLDCSize s = GLEnv::MainSize();
  return BiInt(static_cast<int32_t>(s.width), static_cast<int32_t>(s.height));
}

// The part not clipped by ancestors, in target coordinates. A row from -10 to 30 in a parent from
// 0 to 200 yields 0 to 30. With no overlap the width or height comes out zero or negative, so
// callers test for that.
GLRect GLWindow::visibleArea() const {
  if (offscreen_) return GLRect{0, 0, width_, height_};
  const BiInt rel = relativePosition();
  GLRect a{rel.x, rel.y, rel.x + width_, rel.y + height_};
  if (parent_) {
    const GLRect p = parent_->visibleArea();
    a.left = std::max(a.left, p.left);
    a.top = std::max(a.top, p.top);
    a.right = std::min(a.right, p.right);
    a.bottom = std::min(a.bottom, p.bottom);
  }
  return a;
}

// --- position ---

bool GLWindow::markParentForRender() {
  VRedraw::Mark();
  // Only an idle parent is marked: overwriting a pending creation or destruction would lose it.
  if (parent_ && parent_->state_ == kIdle && parent_->offscreen_ && !parent_->resizing_) {
    parent_->state_ = kRenderPending;
    VRedraw::RequestFrame();  // even from the display pass: the next one renders it
    return true;
  }
  return false;
}

// Takes the window's centre in scene units of the parent, with y up; the parent's height runs from
// -1 to 1.
void GLWindow::SetPositionf(float x, float y) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  posX_ = x;
  posY_ = y;
  markParentForRender();
  _updateWRect();
}

// Takes the bottom-left corner in pixels, y up. In an 800 by 600 parent, a 200 by 100 window at
// (10, 480) has its centre at (110, 530), which becomes about -0.967 and 0.767.
void GLWindow::SetPosition(int x, int y) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  int W = 0, H = 0;
  parentSize(W, H);
  if (H == 0) return;
  SetPositionf((2.0f * (float(x) + float(width_) * 0.5f) - float(W)) / float(H),
               2.0f * (float(y) + float(height_) * 0.5f) / float(H) - 1.0f);
}

void GLWindow::SetPositionLT(int x, int y) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  int W = 0, H = 0;
  parentSize(W, H);
  if (H == 0) return;
  // Turns a top edge into a bottom edge: top 20 and height 100 in a 600 pixel parent give 600 - 20
  // - 100 = 480. _updateWRect then arrives at top 20 again.
  SetPosition(x, H - y - height_);
}

// --- tree order and flags ---

void GLWindow::BringToFront() {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    // A child still waiting for its creation is not in the list yet, and the call does nothing.
    if (it == parent_->children_.end()) return;
    parent_->children_.erase(it);
    // The last child is drawn last and HitTest looks at it first.
    parent_->children_.push_back(this);
    markParentForRender();
  } else {
    gWinMng.BringToFront(this);
  }
}

void GLWindow::SendToBack() {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    if (it == parent_->children_.end()) return;
    parent_->children_.erase(it);
    parent_->children_.insert(parent_->children_.begin(), this);
    markParentForRender();
  } else {
    gWinMng.SendToBack(this);
  }
}

namespace {
// True when `w` or one of its ancestors is `root`.
bool within(const GLWindow* w, const GLWindow* root) {
  for (; w; w = w->GetParent())
    if (w == root) return true;
  return false;
}
}  // namespace

void GLWindow::SetVisible(bool visible) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  visible_ = visible;
  // A hidden window (or one inside it) cannot keep typing going.
  if (!visible) {
    GLWindow* f = gWinMng.focus_;
    if (f && within(f, this)) f->SetFocus(false);
  }
  markParentForRender();
}

bool GLWindow::GetVisible() {
  return visible_;
}

// A disabled window still covers what lies under it: HitTest stops there and gives the event to
// the top-level window, or to nobody if that is the disabled one.
void GLWindow::SetEnabled(bool enabled) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  enabled_ = enabled;
  if (!enabled) {
    GLWindow* f = gWinMng.focus_;
    if (f && within(f, this)) f->SetFocus(false);
  }
  markParentForRender();
}

bool GLWindow::GetEnabled() {
  return enabled_;
}

// Looked at only when the focus is asked for; a window that has it already keeps it.
void GLWindow::SetCanFocus(bool canFocus) {
  canFocus_ = canFocus;
}

bool GLWindow::GetCanFocus() {
  return canFocus_;
}

void GLWindow::SetFocus(bool focus) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  if (focus) {
    if (!canFocus_ || state_ == kDestroyPending) return;
    // A window inside a hidden or disabled ancestor is just as unreachable.
    for (const GLWindow* w = this; w; w = w->parent_)
      if (!w->visible_ || !w->enabled_) return;
    // Asking again does not fire the focus handlers a second time.
    if (gWinMng.focus_ == this) return;
    GLWindow* previous = gWinMng.focus_;
    // Moved before either handler runs, so both of them already see the new owner.
    gWinMng.focus_ = this;
    if (previous && gWinMng.existLocked(previous)) previous->_fireLostFocus();
    _fireFocus();
  } else if (gWinMng.focus_ == this) {
    gWinMng.focus_ = nullptr;
    _fireLostFocus();
  }
}

bool GLWindow::GetFocus() {
  return gWinMng.GetFocus() == this;
}

void GLWindow::SetCaptureEvents(bool capture) {
  vMutexLocker lock(gWinMng.lock_);
  if (capture) {
    // Capture sends pointer and key events here without regard to the point or the focus. An
    // unregistered window is refused, as the manager would be left with a pointer nobody clears.
    if (gWinMng.existLocked(this)) gWinMng.capture_ = this;
  } else if (gWinMng.capture_ == this) {
    gWinMng.capture_ = nullptr;
  }
}

bool GLWindow::GetCaptureEvents() {
  return gWinMng.GetCapture() == this;
}

GLWindow* GLWindow::GetCaptureEventsWindow() {
  return gWinMng.GetCapture();
}

// --- off-screen drawing ---

void GLWindow::SetOffScreenEnabled(bool on) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  offscreen_ = on;
  // A window waiting for creation needs no mark, since _create renders an off-screen one itself.
  if (on && state_ == kIdle) {
    state_ = kRenderPending;
    VRedraw::RequestFrame();
  }
}

void GLWindow::Invalidate() {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  // A window without an image of its own is drawn afresh in each drawn frame, so the mark above is
  // enough for it.
  if (state_ == kIdle && offscreen_) {
    state_ = kRenderPending;
    VRedraw::RequestFrame();  // even from the display pass: the next one renders it
  }
}

// Switching the cache off also switches off-screen drawing off.
void GLWindow::SetCached(bool on) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  cached_ = on;
  cacheStale_ = true;
  SetOffScreenEnabled(on);
}

void GLWindow::Translate(float x, float y, float z) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  if (!gWinMng.existLocked(this) || !offscreen_) return;
  quad_.Translate(x, y, z);
  // A copy of what the quad has queued, read by _updateWRect. Both lists last until the window is
  // next drawn.
  frameTranslations_.push_back(BiVector(x, y));
  markParentForRender();
}

void GLWindow::RotateDeg(float ax, float ay, float az) {
  VRedraw::Mark();
  vMutexLocker lock(gWinMng.lock_);
  if (!gWinMng.existLocked(this) || !offscreen_) return;
  quad_.RotateDeg(ax, ay, az);
  // A turned quad no longer matches its rectangle, so HitTest passes over the window until the
  // next draw clears this.
  if (ax != 0.0f || ay != 0.0f || az != 0.0f) transformed_ = true;
  markParentForRender();
}

void GLWindow::Rotate(float ax, float ay, float az) {
  VRedraw::Mark();
  constexpr float kRadToDeg = 180.0f / 3.1415927f;
  RotateDeg(ax * kRadToDeg, ay * kRadToDeg, az * kRadToDeg);
}

// --- destruction ---

void GLWindow::Destroy() {
  // Nothing is deleted here: the subtree is only marked, so a handler may destroy its own window
  // and return normally. The window pass does the deleting.
  VRedraw::RequestFrame();
  vMutexLocker lock(gWinMng.lock_);
  // Already marked (callers tearing down everything reach children after their
  // parent): its subtree is marked too, and late children go with it in _destroy.
  if (!gWinMng.existLocked(this) || state_ == kDestroyPending) return;
  // Children are found through their parent pointer, so that children whose
  // creation is still pending (not yet attached) go too.
  std::vector<GLWindow*> stack{this};
  // A window is pushed only when its parent is taken off the stack, so parents come before their
  // children in this list.
  std::vector<GLWindow*> order;
  while (!stack.empty()) {
    GLWindow* w = stack.back();
    stack.pop_back();
    order.push_back(w);
    for (GLWindow* r : gWinMng.registry_)
      if (r->parent_ == w && r->state_ != kDestroyPending) stack.push_back(r);
  }
  // Descendants first, then the window itself.
  for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->state_ = kDestroyPending;
}

// Called just before the delete, while the derived object is still whole, so OnDestroy reaches the
// override; from the base destructor it would not.
void GLWindow::_destroy() {
  for (GLWindow* c : children_) c->parent_ = nullptr;
  // Windows created with this parent but not attached yet cannot live on without it.
  for (GLWindow* r : gWinMng.registry_) {
    if (r->parent_ == this) {
      r->parent_ = nullptr;
      r->state_ = kDestroyPending;
    }
  }
  if (parent_) {
    parent_->removeChild(this);
    // Must come before parent_ is cleared, because it reads that pointer.
    markParentForRender();
    parent_ = nullptr;
  } else {
    gWinMng.RemoveDrawList(this);
  }
  // Fires the lost focus handlers, if this window had the focus, ahead of OnDestroy.
  SetFocus(false);
  OnDestroy(this);
  if (destroy_.fn) destroy_.fn(this, destroy_.user);
}

bool GLWindow::WinExist(const GLWindow* w) {
  return gWinMng.WinExist(w);
}

std::vector<GLWindow*> GLWindow::GetWindowsArray() {
  return gWinMng.GetWindowsArray();
}

void GLWindow::LockWinMng() {
  gWinMng.Lock();
}

void GLWindow::UnlockWinMng() {
  gWinMng.Unlock();
}

// --- drawing ---

void GLWindow::_draw() {
  // Done before the visibility test, so a hidden window's rectangles stay current as well.
  _updateWRect();
  if (!visible_ || !created_) return;
  if (offscreen_) {
    if (cached_ && !refreshCache()) {
      // The window is out of view. Its transforms were meant for this frame and must not pile up
      // for a later one.
      quad_.ClearTransforms();
      frameTranslations_.clear();
      transformed_ = false;
      return;
    }
    drawOffScreenQuad();
    return;
  }
  if (isInvalid(hit_)) return;
  const BiInt ts = targetSize();
  const BiInt rel = relativePosition();
  if (rel.x > ts.x || rel.y > ts.y || rel.x + width_ < 0 || rel.y + height_ < 0) return;
  if (parent_) {
    const GLRect area = parent_->visibleArea();
    if (area.Width() <= 0 || area.Height() <= 0) return;
    gls::ScissorTest(true);
    // GL counts from the bottom: an area with top 20 and height 100 in a 600 pixel target starts
    // at 600 - 20 - 100 = 480.
    GLEnv::Scissor(area.left, ts.y - area.top - area.Height(), area.Width(), area.Height());
  }
  // The viewport is exactly the window's own pixels, so the scene its handlers draw fills the
  // window.
  GLEnv::Viewport(rel.x, ts.y - height_ - rel.y, width_, height_);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  target_.LoadProjection();
  GLCamera* cam = GetCamera();
  cam->Setup();
  const float sh = float(screenHeight());
  GLText::SetGScale(sh / float(height_), sh / float(height_), 1.0f);
  {
    // Alpha matters only when the draw goes into an image that is composed later, not on the
    // screen.
    SeparateBlend blend(gDrawinOff && format_ == GL_RGBA && preserveAlpha_);
    OnDraw(this, cam, -1);
    if (draw_.fn) draw_.fn(this, cam, -1, draw_.user);
  }
  GLText::SetGScale(1.0f, 1.0f, 1.0f);
  glMatrixMode(GL_PROJECTION);
  // Restored before the children draw, since each of them sets up its own frame.
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  wholeScreenViewport();
  if (parent_) {
    const GLDCSize s = GLEnv::MainSize();
    GLEnv::Scissor(0, 0, static_cast<int>(s.width), static_cast<int>(s.height));
    gls::ScissorTest(false);
  }
  // A copy, because a draw handler may change the list; the check below skips a window that was
  // deleted meanwhile.
  const std::vector<GLWindow*> kids = children_;
  for (GLWindow* c : kids)
    if (gWinMng.existLocked(c)) c->_draw();
}

void GLWindow::drawOffScreenQuad() {
  // The quad lives in the parent's scene units. A parent that draws straight into
  // its target has already restored the matrices, so set its frame up again.
  const bool ownFrame = parent_ && !parent_->offscreen_;
  bool drawable = quad_.GetEnabled() && quad_.GetTexture() != 0;
  if (drawable && ownFrame) {
    const BiInt ts = targetSize();
    const BiInt rel = parent_->relativePosition();
    const GLRect area = parent_->visibleArea();
    if (area.Width() <= 0 || area.Height() <= 0 || isInvalid(parent_->hit_)) {
      drawable = false;
    } else {
      gls::ScissorTest(true);
      GLEnv::Scissor(area.left, ts.y - area.top - area.Height(), area.Width(), area.Height());
      // The parent's viewport, not the window's, because the quad is measured in units of the
      // parent's height.
      GLEnv::Viewport(rel.x, ts.y - parent_->height_ - rel.y, parent_->width_, parent_->height_);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      parent_->target_.LoadProjection();
      parent_->GetCamera()->Setup();
    }
  }
  if (drawable) {
    // After this frame's own transforms, the quad moves to the window's position.
    quad_.Translate(posX_, posY_, 0.0f);
    if (cached_) {
      {
        // Restored before the live draws are emitted, which need the ordinary function and not the
        // premultiplied one.
        KeepBlend keep;
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the target is premultiplied
        quad_.Draw();
      }
      // Drawn after the image, so they lie on top of it; takeLiveDraws picked only draws for which
      // that is right.
      for (const GLObj::RecordedDraw& d : live_) GLObj::Emit(d);
    } else {
      quad_.Draw();
    }
    if (ownFrame) {
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
      wholeScreenViewport();
      gls::ScissorTest(false);
    }
  } else {
    // Queued transforms apply to one frame only, drawn or not.
    quad_.ClearTransforms();
  }
  live_.clear();
  frameTranslations_.clear();
  transformed_ = false;
}

void GLWindow::_invalidate() {
  // Set before drawing, so an Invalidate from a draw handler is kept for a later pass.
  state_ = kIdle;
  if (!offscreen_ || !created_) return;
  if (cached_)
    cacheStale_ = true;  // rendered when a frame shows it (refreshCache)
  else
    renderTarget();
  // Off-screen ancestors take up the new image, once every sibling has rendered.
  GLWindow* p = parent_;
  if (!p || !p->offscreen_) return;
  // A parent being created renders itself when done, and one being destroyed needs no image.
  if (p->state_ != kIdle && p->state_ != kRenderPending) return;
  for (GLWindow* sibling : p->children_)
    if (sibling != this && sibling->state_ == kRenderPending) return;
  p->_invalidate();
}

void GLWindow::drawChildrenIntoTarget() {
  // Children draw into this window's image, not onto the screen.
  const bool wasOff = gDrawinOff;
  // The old value is put back below, because images can be nested.
  gDrawinOff = true;
  const std::vector<GLWindow*> kids = children_;
  for (GLWindow* c : kids)
    if (gWinMng.existLocked(c)) c->_draw();
  gDrawinOff = wasOff;
}

// On true the caller has to end the scene and put the scissor test back from the value returned
// here; on false there is nothing to undo.
bool GLWindow::beginTargetScene(bool nearest, bool& scissor) {
  if (!target_.BeginScene()) return false;
  // A target made on demand may have got its texture only in BeginScene.
  if (quad_.GetTexture() != target_.GetTexture()) {
    quad_.AssignTexture(target_.GetTexture());
    // Texel for pixel: the quad sits on whole pixels, and a scroll by a
    // fraction of one shows the nearest texel rather than a blur.
    if (nearest) {
      gls::BindTexture(target_.GetTexture());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
  }
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // The image is composed over the scene later: start from transparent.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  scissor = GLG::gLScissor_test;
  // glClear obeys the scissor test, and a leftover box would leave old pixels in the image.
  gls::ScissorTest(false);
  glClear(GL_COLOR_BUFFER_BIT | (depth_ ? GL_DEPTH_BUFFER_BIT : 0));
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  // Widened before multiplying, so a large window cannot overflow 32 bits.
  const uint64_t pixels = uint64_t(width_) * uint64_t(height_);
  GLStats::Clear(pixels);
  GLStats::TargetRender(pixels);
  return true;
}

void GLWindow::renderTarget() {
  const float sh = float(screenHeight());
  GLText::SetGScale(sh / float(height_), sh / float(height_), 1.0f);
  bool scissor = false;
  if (beginTargetScene(cached_, scissor)) {
    GLCamera* cam = GetCamera();
    {
      // Declared first and so destroyed last: it restores the caller's blend function after the
      // scopes inside have finished.
      KeepBlend keep;
      PremultipliedBlend premultiplied(cached_);
      {
        // Covers this window's own drawing only; each child chooses its blending in _draw.
        SeparateBlend blend(format_ == GL_RGBA && preserveAlpha_);
        OnDraw(this, cam, -1);
        if (draw_.fn) draw_.fn(this, cam, -1, draw_.user);
      }
      drawChildrenIntoTarget();
    }
    target_.EndScene();
    gls::ScissorTest(scissor);
  }
  GLText::SetGScale(1.0f, 1.0f, 1.0f);
}

uint64_t GLWindow::recordDrawing() {
  // The same frame as renderTarget sets up, without binding the target.
  const float sh = float(screenHeight());
  GLText::SetGScale(sh / float(height_), sh / float(height_), 1.0f);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The target's own pixels (the device's at the stage's scale), as its
  // scene is replayed into them; the children map theirs the same way.
  GLEnv::Viewport(0, 0, width_, height_);
  target_.LoadProjection();
  GLCamera* cam = GetCamera();
  cam->Setup();
  const bool scissor = GLG::gLScissor_test;
  GLObj::BeginRecord();
  OnDraw(this, cam, -1);
  if (draw_.fn) draw_.fn(this, cam, -1, draw_.user);
  drawChildrenIntoTarget();
  const uint64_t hash = GLObj::EndRecord(&recorded_);
  gls::ScissorTest(scissor);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  GLText::SetGScale(1.0f, 1.0f, 1.0f);
  return hash;
}

bool GLWindow::refreshCache() {
  // Outside the parent's visible area: nothing to show, nothing to render.
  if (parent_) {
    if (isInvalid(hit_) || isInvalid(parent_->hit_)) return false;
    const BiInt rel = parent_->relativePosition();
    const GLRect area = parent_->visibleArea();
    const int left = rel.x + hit_.left, top = rel.y + hit_.top;
    // Edges that only touch do not count as visible: with the area's bottom at 200, a window whose
    // top is 200 is skipped.
    if (left >= area.right || top >= area.bottom || left + width_ <= area.left || top + height_ <= area.top)
      return false;
  }
  // The window and its children draw once per frame, here; what they drew
  // goes into the target only when it differs from what the target holds.
  const uint64_t hash = takeLiveDraws(recordDrawing());
  // An unchanged hash means the image already holds these draws. A missing or replaced texture
  // holds nothing, whatever the hash says.
  if (cacheStale_ || hash != cacheHash_ || quad_.GetTexture() != target_.GetTexture() || !target_.GetTexture()) {
    renderRecorded();
    cacheHash_ = hash;
    cacheStale_ = false;
  }
  recorded_.clear();
  return true;
}

// Splits the recorded draws in two: those left in recorded_ go into the image, those moved to
// live_ are drawn over it in each frame.
uint64_t GLWindow::takeLiveDraws(uint64_t hash) {
  live_.clear();
  // Only where the image is shown texel for pixel at its own place: a parent
  // drawn on the screen, no transform this frame, the stage at scale 1 here.
  if (!parent_ || parent_->offscreen_ || transformed_ || quad_.QueuedTransforms() != 0 || !frameTranslations_.empty())
    return hash;
  const auto isLive = [](const GLObj::RecordedDraw& d) { return d.live && d.opaque && !d.clear; };
  if (std::none_of(recorded_.begin(), recorded_.end(), isLive)) return hash;
  const BiInt ts = targetSize();
  const BiInt rel = parent_->relativePosition();
  const int left = rel.x + hit_.left, top = rel.y + hit_.top;
  int place[4];
  GLEnv::MapRect(left, ts.y - top - height_, width_, height_, place);
  // The mapping has scaled the window, so a live draw would not line up with the image pixel for
  // pixel.
  if (place[2] != width_ || place[3] != height_) return hash;
  const GLRect area = parent_->visibleArea();
  int shown[4];
  GLEnv::MapRect(area.left, ts.y - area.top - area.Height(), area.Width(), area.Height(), shown);
  // Edges, not sizes: place 10, 480, 200, 100 and shown 0, 500, 800, 100 give the box 10, 500,
  // 210, 580.
  const int box[4] = {std::max(place[0], shown[0]), std::max(place[1], shown[1]),
                      std::min(place[0] + place[2], shown[0] + shown[2]),
                      std::min(place[1] + place[3], shown[1] + shown[3])};
  // A live draw leaves the image only when nothing the image draws after it
  // overlaps it: drawn over the image, it must still be on top.
  const auto overlap = [](const int* a, const int* b) {
    // Strict comparisons: rectangles that share only an edge do not overlap.
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  };
  std::vector<char> out(recorded_.size(), 0);
  // Walked from the last draw back, so the fate of everything drawn later is known. If a plain
  // draw covers live B, B stays in the image, and then a live A under B has to stay too.
  for (size_t i = recorded_.size(); i-- > 0;) {
    if (!isLive(recorded_[i])) continue;
    bool covered = false;
    for (size_t j = i + 1; j < recorded_.size() && !covered; ++j)
      covered = !out[j] && overlap(recorded_[i].bounds, recorded_[j].bounds);
    out[i] = !covered;
  }
  std::vector<GLObj::RecordedDraw> kept;
  kept.reserve(recorded_.size());
  for (size_t i = 0; i < recorded_.size(); ++i) {
    if (!out[i]) {
      kept.push_back(std::move(recorded_[i]));
      continue;
    }
    live_.push_back(std::move(recorded_[i]));
    // Recorded at the image's origin, the draw is shifted to the window's place and limited to the
    // visible box.
    GLObj::MoveRecorded(live_.back(), place[0], place[1], box);
  }
  // The hash returned covers only the draws kept, so a change in a live draw alone does not
  // re-render the image.
  recorded_.swap(kept);
  // Marked apart from an image that holds the same draws and the live ones.
  return GLObj::HashDraws(recorded_) ^ 0x9e3779b97f4a7c15ull;
}

// Replays the record instead of calling the handlers again, so they run once in a frame even when
// the image is renewed.
void GLWindow::renderRecorded() {
  bool scissor = false;
  if (!beginTargetScene(true, scissor)) return;
  {
    KeepBlend keep;
    PremultipliedBlend premultiplied(true);
    GLObj::Replay(recorded_);
  }
  target_.EndScene();
  gls::ScissorTest(scissor);
}

// --- delivery ---

// The mouse and touch handlers' defaults: one pointer path (OnPointer*).
void GLWindow::OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  // An override that does not call this default gets no OnPointerDown for the event; the
  // registered pointer callback still fires, because _fireMouseDown calls it separately.
  OnPointerDown(sender, GLPointerEvent::Mouse(b, p, flags));
}
void GLWindow::OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  OnPointerUp(sender, GLPointerEvent::Mouse(b, p, flags));
}
void GLWindow::OnMouseClick(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  OnPointerClick(sender, GLPointerEvent::Mouse(b, p, flags));
}
void GLWindow::OnMouseMove(GLWindow* sender, const BiInt& p, long held) {
  // A move belongs to no single button; the held buttons travel in the flags.
  OnPointerMove(sender, GLPointerEvent::Mouse(vKEY_MOUSE::vMB_NONE, p, held));
}
void GLWindow::OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) {
  OnPointerDown(sender, GLPointerEvent::Touch(id, p, flags));
}
void GLWindow::OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) {
  OnPointerUp(sender, GLPointerEvent::Touch(id, p, flags));
}
void GLWindow::OnTouchClick(GLWindow* sender, long id, const BiInt& p) {
  OnPointerClick(sender, GLPointerEvent::Touch(id, p, 0));
}
void GLWindow::OnTouchMove(GLWindow* sender, long id, const BiInt& p) {
  OnPointerMove(sender, GLPointerEvent::Touch(id, p, 0));
}

// The order is handler, mouse callback, pointer callback. A Destroy in one of them only marks the
// window, so the later ones still run on a valid object.
void GLWindow::_fireMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  VRedraw::Mark();
  OnMouseDown(this, b, p, flags);
  if (mouseDown_.fn) mouseDown_.fn(this, b, p, flags, mouseDown_.user);
  if (pointerDown_.fn) pointerDown_.fn(this, GLPointerEvent::Mouse(b, p, flags), pointerDown_.user);
}

void GLWindow::_fireMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  VRedraw::Mark();
  OnMouseUp(this, b, p, flags);
  if (mouseUp_.fn) mouseUp_.fn(this, b, p, flags, mouseUp_.user);
  if (pointerUp_.fn) pointerUp_.fn(this, GLPointerEvent::Mouse(b, p, flags), pointerUp_.user);
}

// On a release the manager fires this before _fireMouseUp, and only if the release is over the
// window that got the press or holds the capture.
void GLWindow::_fireMouseClick(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  VRedraw::Mark();
  OnMouseClick(this, b, p, flags);
  if (mouseClick_.fn) mouseClick_.fn(this, b, p, flags, mouseClick_.user);
  if (pointerClick_.fn) pointerClick_.fn(this, GLPointerEvent::Mouse(b, p, flags), pointerClick_.user);
}

void GLWindow::_fireMouseMove(const BiInt& p, long held) {
  VRedraw::Mark();
  OnMouseMove(this, p, held);
  if (mouseMove_.fn) mouseMove_.fn(this, p, held, mouseMove_.user);
  if (pointerMove_.fn) pointerMove_.fn(this, GLPointerEvent::Mouse(vKEY_MOUSE::vMB_NONE, p, held), pointerMove_.user);
}

// The wheel has no pointer form, so only the handler and its own callback hear of it.
void GLWindow::_fireMouseWheel(const BiInt& p, long a, float delta, long mods) {
  VRedraw::Mark();
  OnMouseWheel(this, p, a, delta, mods);
  if (mouseWheel_.fn) mouseWheel_.fn(this, p, a, delta, mods, mouseWheel_.user);
}

void GLWindow::_fireTouchDown(long id, const BiInt& p, long flags) {
  VRedraw::Mark();
  OnTouchDown(this, id, p, flags);
  if (touchDown_.fn) touchDown_.fn(this, id, p, flags, touchDown_.user);
  if (pointerDown_.fn) pointerDown_.fn(this, GLPointerEvent::Touch(id, p, flags), pointerDown_.user);
}

void GLWindow::_fireTouchUp(long id, const BiInt& p, long flags) {
  VRedraw::Mark();
  OnTouchUp(this, id, p, flags);
  if (touchUp_.fn) touchUp_.fn(this, id, p, flags, touchUp_.user);
  if (pointerUp_.fn) pointerUp_.fn(this, GLPointerEvent::Touch(id, p, flags), pointerUp_.user);
}

void GLWindow::_fireTouchClick(long id, const BiInt& p) {
  VRedraw::Mark();
  OnTouchClick(this, id, p);
  if (touchClick_.fn) touchClick_.fn(this, id, p, touchClick_.user);
  if (pointerClick_.fn) pointerClick_.fn(this, GLPointerEvent::Touch(id, p, 0), pointerClick_.user);
}

void GLWindow::_fireTouchMove(long id, const BiInt& p) {
  VRedraw::Mark();
  OnTouchMove(this, id, p);
  if (touchMove_.fn) touchMove_.fn(this, id, p, touchMove_.user);
  if (pointerMove_.fn) pointerMove_.fn(this, GLPointerEvent::Touch(id, p, 0), pointerMove_.user);
}

void GLWindow::_fireKeyDown(unsigned long code, const char* text, const wchar_t* wtext, long mods) {
  VRedraw::Mark();
  OnKeyDown(this, code, text, wtext, mods);
  if (keyDown_.fn) keyDown_.fn(this, code, text, wtext, mods, keyDown_.user);
}

void GLWindow::_fireKeyUp(unsigned long code, const char* text, const wchar_t* wtext, long mods) {
  VRedraw::Mark();
  OnKeyUp(this, code, text, wtext, mods);
  if (keyUp_.fn) keyUp_.fn(this, code, text, wtext, mods, keyUp_.user);
}

void GLWindow::_fireFocus() {
  VRedraw::Mark();
  OnFocus(this);
  if (focus_.fn) focus_.fn(this, focus_.user);
}

// By the time this runs the focus has already moved or been cleared, so GetFocus returns false in
// these handlers.
void GLWindow::_fireLostFocus() {
  VRedraw::Mark();
  OnLostFocus(this);
  if (lostFocus_.fn) lostFocus_.fn(this, lostFocus_.user);
}
