// GLWindow — a node of the window tree: every window, list row, control element and
// keyboard key derives from it.
//
// A window has a pixel size, a position (its centre, in the parent's scene units),
// its own camera and projection (carried by its off-screen target), children drawn
// on top of it and clipped to it, and a set of event handlers: for each event the
// virtual handler runs first, then the registered callback.
//
// Lifecycle. Construction registers the window with the manager (gWinMng). Create()
// and Destroy() only *request* work: the display thread's per-frame pass
// (GLWinMng::DoWindowsWork) creates the window (OnCreate), re-renders it, destroys it
// (OnDestroy) and deletes it. Owners never delete a window: they call Destroy() and
// drop the pointer. Which thread may call Destroy(): see the thread rule
// (gl/GLWinMng.h) and Destroy() below.
//
// Coordinates. Layout and events use integer pixels relative to the parent's top-left
// corner, y down. Drawing inside a window uses scene units: y from -1 (bottom) to +1
// (top) over the window height, x from -aspect to +aspect, seen by the window's
// camera at z = 2.4142137 with a 45 degree lens. Scrolling moves a window's camera.
//
// Off-screen windows render themselves and their children into their own texture
// (re-rendered only when marked), and are drawn as a textured quad that can be
// translated and rotated for one frame at a time (menu transitions).
//
// Threads: see the thread rule at the top of gl/GLWinMng.h. Each group of
// functions below says which thread may call it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gl/GLOffScreen.h"
#include "gl/GLTex.h"
#include "gl/GLTypes.h"

class GLCamera;
class GLWinMng;

// One pointer event: the mouse or one touch, so that a widget writes each gesture
// once (GLWindow::OnPointer*). A touch is the primary button of a pointer with
// its own id.
struct GLPointerEvent {
  static constexpr long kMouseId = -1;
  long id = kMouseId;                                  // kMouseId, or the touch's id
  vKEY_MOUSE::vMBUTTON button = vKEY_MOUSE::vMB_NONE;  // the mouse button (none on a move); primary for a touch
  BiInt point;                                         // in the receiving window's pixels
  long flags = 0;                                      // the event's flags; on a mouse move, the buttons held
  bool touch = false;

  static GLPointerEvent Mouse(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
    return GLPointerEvent{kMouseId, b, p, flags, false};
  }
  static GLPointerEvent Touch(long id, const BiInt& p, long flags) {
    return GLPointerEvent{id, vKEY_MOUSE::vMB_PRIMARY, p, flags, true};
  }
  bool IsTouch() const { return touch; }
  // The primary mouse button or a touch.
  bool IsPrimary() const { return button == vKEY_MOUSE::vMB_PRIMARY; }
  // The same event at another point (routed into another window's pixels).
  GLPointerEvent At(const BiInt& p) const {
    GLPointerEvent e = *this;
    e.point = p;
    return e;
  }
};

class GLWindow {
 public:
  typedef void (*CreateEvent)(GLWindow* w, GLCamera* cam, void* user);  // also resize
  typedef void (*DestroyEvent)(GLWindow* w, void* user);                // also focus, lost focus
  typedef void (*DrawEvent)(GLWindow* w, GLCamera* cam, long arg, void* user);
  typedef void (*ErrorEvent)(GLWindow* w, long code, void* user);
  typedef void (*MouseButtonEvent)(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags,
                                   void* user);  // down, up, click
  typedef void (*MouseMoveEvent)(GLWindow* w, const BiInt& p, long held, void* user);
  typedef void (*MouseWheelEvent)(GLWindow* w, const BiInt& p, long a, float delta, long mods, void* user);
  typedef void (*TouchEvent)(GLWindow* w, long id, const BiInt& p, long flags, void* user);
  typedef void (*TouchPointEvent)(GLWindow* w, long id, const BiInt& p, void* user);  // click, move
  typedef void (*KeyEvent)(GLWindow* w, unsigned long code, const char* text, const wchar_t* wtext, long mods,
                           void* user);

  // Error codes of OnError and the error callback.
  enum {
    kErrZeroSize = 1,     // Create with a width or height of 0
    kErrNoReference = 2,  // creation found a zero size, no screen or a parent height of 0
    kErrTarget = 3,       // the off-screen target could not be made
    kErrResize = 4,       // as 2, during a resize
  };
  // Pending states.
  enum { kIdle = 0, kCreatePending = 1, kDestroyPending = 2, kRenderPending = 3 };

  static GLWinMng gWinMng;
  static GLCamera* gWinCam;
  static bool gDrawinOff;

  // Display thread (or under the lock, around the whole construction); the
  // destructor only in the display pass.
  GLWindow();
  virtual ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  // --- tree order and state flags ---
  // Display thread: every function of this group.
  virtual void BringToFront();
  virtual void SendToBack();
  virtual void SetVisible(bool visible);
  virtual bool GetVisible();
  virtual void SetEnabled(bool enabled);
  virtual bool GetEnabled();
  virtual void SetCanFocus(bool canFocus);
  virtual bool GetCanFocus();
  virtual void SetFocus(bool focus);
  virtual bool GetFocus();

  // --- notifications (virtual handler first, then the callback) ---
  // Display thread: the handlers are called there; set the callbacks there
  // (or before the window is created).
  virtual void OnCreate(GLWindow* sender, GLCamera* cam) {}
  virtual void OnDestroy(GLWindow* sender) {}
  virtual void OnResize(GLWindow* sender, GLCamera* cam) {}
  virtual void OnDraw(GLWindow* sender, GLCamera* cam, long arg) {}
  virtual void OnError(GLWindow* sender, long code) {}
  virtual void SetCreateEvent(CreateEvent fn, void* user) { create_ = {fn, user}; }
  virtual void SetDestroyEvent(DestroyEvent fn, void* user) { destroy_ = {fn, user}; }
  // The destroy callback and its user value (a window made again in its
  // place keeps what closing it does).
  DestroyEvent GetDestroyEvent(void** user) const {
    if (user) *user = destroy_.user;
    return destroy_.fn;
  }
  virtual void SetResizeEvent(CreateEvent fn, void* user) { resize_ = {fn, user}; }
  virtual void SetDrawEvent(DrawEvent fn, void* user) { draw_ = {fn, user}; }
  virtual void SetErrorEvent(ErrorEvent fn, void* user) { error_ = {fn, user}; }

  virtual void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  virtual void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  virtual void OnMouseClick(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  virtual void OnMouseMove(GLWindow* sender, const BiInt& p, long held);
  // delta: notches, positive up, fractions from a touchpad; mods: vKEY::vKM_*.
  // The wheel goes to the nearest window under the pointer, itself or an
  // ancestor, whose GetScrolls() is true (the hit window when none is).
  virtual void OnMouseWheel(GLWindow* sender, const BiInt& p, long a, float delta, long mods) {}
  virtual bool GetScrolls() const { return false; }
  // False for a window the pointer passes through (a focus ring drawn over a
  // control): the hit test never stops at it.
  virtual bool GetTakesPointer() const { return true; }
  virtual void SetMouseDownEvent(MouseButtonEvent fn, void* user) { mouseDown_ = {fn, user}; }
  virtual void SetMouseUpEvent(MouseButtonEvent fn, void* user) { mouseUp_ = {fn, user}; }
  virtual void SetMouseClickEvent(MouseButtonEvent fn, void* user) { mouseClick_ = {fn, user}; }
  virtual void SetMouseMoveEvent(MouseMoveEvent fn, void* user) { mouseMove_ = {fn, user}; }
  virtual void SetMouseWheelEvent(MouseWheelEvent fn, void* user) { mouseWheel_ = {fn, user}; }

  virtual void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags);
  virtual void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags);
  virtual void OnTouchClick(GLWindow* sender, long id, const BiInt& p);
  virtual void OnTouchMove(GLWindow* sender, long id, const BiInt& p);
  virtual void SetTouchDownEvent(TouchEvent fn, void* user) { touchDown_ = {fn, user}; }
  virtual void SetTouchUpEvent(TouchEvent fn, void* user) { touchUp_ = {fn, user}; }
  virtual void SetTouchClickEvent(TouchPointEvent fn, void* user) { touchClick_ = {fn, user}; }
  virtual void SetTouchMoveEvent(TouchPointEvent fn, void* user) { touchMove_ = {fn, user}; }

  virtual void OnFocus(GLWindow* sender) {}
  virtual void OnLostFocus(GLWindow* sender) {}
  virtual void OnKeyDown(GLWindow* sender, unsigned long code, const char* text, const wchar_t* wtext, long mods) {}
  virtual void OnKeyUp(GLWindow* sender, unsigned long code, const char* text, const wchar_t* wtext, long mods) {}
  virtual void SetFocusEvent(DestroyEvent fn, void* user) { focus_ = {fn, user}; }
  virtual void SetLostFocusEvent(DestroyEvent fn, void* user) { lostFocus_ = {fn, user}; }
  virtual void SetKeyDownEvent(KeyEvent fn, void* user) { keyDown_ = {fn, user}; }
  virtual void SetKeyUpEvent(KeyEvent fn, void* user) { keyUp_ = {fn, user}; }

  // --- creation and size (the work happens in the next display pass) ---
  // Display thread (or under the lock while building off it), every function
  // of this group and of the groups down to capture.
  void Create(int w, int h, GLWindow* parent = nullptr);
  void Create(int w, int h, unsigned format, bool depth, bool preserveAlpha, GLWindow* parent);
  void Create(int w, int h, unsigned format, bool depth, bool preserveAlpha, bool deferred, GLWindow* parent);
  // Sizes as fractions of the screen size.
  void Createf(float fw, float fh, GLWindow* parent = nullptr);
  void Createf(float fw, float fh, unsigned format, bool depth, bool preserveAlpha, GLWindow* parent);
  void Createf(float fw, float fh, unsigned format, bool depth, bool preserveAlpha, bool deferred, GLWindow* parent);
  // Keeps the top-left corner and the children's pixel positions.
  void SetSize(int w, int h);
  void SetSizef(float fw, float fh);
  BiInt GetSize() const { return BiInt(width_, height_); }
  float GetAspect() const { return aspect_; }
  GLWindow* GetParent() const { return parent_; }
  GLCamera* GetCamera();
  GLOffScreen* GetOffScreen() { return &target_; }
  int GetPendingState() const { return state_; }
  // True once a creation pass has succeeded for this window.
  bool GetCreated() const { return created_; }

  // --- position ---
  // Centre in the parent's scene units.
  void SetPositionf(float x, float y);
  BiVector GetPositionf() const { return BiVector(posX_, posY_); }
  // Bottom-left corner in pixels relative to the parent's bottom-left corner.
  void SetPosition(int x, int y);
  // Top-left corner in pixels relative to the parent's top-left corner.
  void SetPositionLT(int x, int y);
  // (left, top, right, bottom) relative to the parent, the last valid value.
  GLRect GetRect() const { return rect_; }
  // The current hit rectangle: all -1 while the parent's camera is not a plain pan.
  GLRect GetHitRect() const { return hit_; }
  // Relative to the screen's top-left corner.
  GLRect GetScreenRect() const;

  // --- children (drawing order: first at the bottom) ---
  size_t GetChildCount() const { return children_.size(); }
  GLWindow* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }

  // --- off-screen drawing ---
  void SetOffScreenEnabled(bool on);
  bool GetOffScreenEnabled() const { return offscreen_; }
  void SetPreserveAlpha(bool on) { preserveAlpha_ = on; }
  // Marks an idle off-screen window for re-rendering in the next pass.
  void Invalidate();
  // A cached window is an off-screen window that keeps itself up to date:
  // each frame that shows it, it records what it and its children would draw
  // (GLObj::BeginRecord) and renders its target again only when that
  // differs from what the target holds, or when it was marked; a frame that
  // only moves it (its parent's camera scrolls) draws its quad alone. It is
  // neither recorded nor rendered while it lies outside its parent's visible
  // area. The target keeps premultiplied colour, so the composed picture is
  // the one the window would have drawn straight to the screen. Display
  // thread, or under the lock.
  void SetCached(bool on);
  bool GetCached() const { return cached_; }
  // One-frame transforms of the off-screen quad.
  void Translate(float x, float y, float z);
  void RotateDeg(float ax, float ay, float az);
  void Rotate(float ax, float ay, float az);
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { quad_.SetColor(r, g, b, a); }
  void SetColor(const VRGBA* c) { quad_.SetColor(c); }
  uint32_t GetColor() const { return quad_.GetColor(); }

  // --- capture ---
  // Display thread.
  void SetCaptureEvents(bool capture);
  bool GetCaptureEvents();
  static GLWindow* GetCaptureEventsWindow();

  // A number no other window of the run has: hand-overs between threads name a
  // window by it (GLWinMng::Find), never by its address. Any thread that may
  // still touch the window (under the lock).
  uint64_t Id() const { return id_; }

  // Data this window reads and that must outlive it (the interface tree): held
  // until the pass that deletes the window has deleted its whole subtree.
  // Display thread.
  void SetKeepAlive(std::shared_ptr<const void> data) { keepAlive_ = std::move(data); }
  const std::shared_ptr<const void>& GetKeepAlive() const { return keepAlive_; }

  // Marks this window and all its descendants for destruction in the next pass.
  // Does nothing for a window that is no longer registered. Display thread, or
  // another thread under the lock that still owns the window.
  void Destroy();

  // --- statics ---
  // Any thread: WinExist, GetWindowsArray (take the lock) and the lock itself;
  // SetWinCam: display thread.
  static void SetWinCam(GLCamera* cam) { gWinCam = cam; }
  static bool WinExist(const GLWindow* w);
  // A snapshot of every registered window, in construction order.
  static std::vector<GLWindow*> GetWindowsArray();
  static void LockWinMng();
  static void UnlockWinMng();
  static void SyncEvent() { LockWinMng(); }
  static void UnSyncEvent() { UnlockWinMng(); }
  static void BeginTransformStack() { LockWinMng(); }
  static void EndTransformStack() { UnlockWinMng(); }

  // --- delivery (handler, then callback); used by the managers ---
  // Display thread (the managers call them).
  void _fireMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void _fireMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void _fireMouseClick(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void _fireMouseMove(const BiInt& p, long held);
  void _fireMouseWheel(const BiInt& p, long a, float delta, long mods);
  void _fireTouchDown(long id, const BiInt& p, long flags);
  void _fireTouchUp(long id, const BiInt& p, long flags);
  void _fireTouchClick(long id, const BiInt& p);
  void _fireTouchMove(long id, const BiInt& p);
  void _fireKeyDown(unsigned long code, const char* text, const wchar_t* wtext, long mods);
  void _fireKeyUp(unsigned long code, const char* text, const wchar_t* wtext, long mods);
  void _fireFocus();
  void _fireLostFocus();

  // --- pointer: the mouse and touches as one ---
  // The default OnMouseDown/Up/Click/Move and OnTouchDown/Up/Click/Move call these,
  // so a widget that treats the mouse and a touch alike overrides only these
  // (wheel and keys stay apart). The pointer callbacks run after the mouse or
  // touch callback of the same event. Threads: as the mouse and touch handlers
  // and setters they stand for.
  typedef void (*PointerEvent)(GLWindow* w, const GLPointerEvent& e, void* user);
  virtual void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) {}
  virtual void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) {}
  virtual void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) {}
  virtual void OnPointerMove(GLWindow* sender, const GLPointerEvent& e) {}
  virtual void SetPointerDownEvent(PointerEvent fn, void* user) { pointerDown_ = {fn, user}; }
  virtual void SetPointerUpEvent(PointerEvent fn, void* user) { pointerUp_ = {fn, user}; }
  virtual void SetPointerClickEvent(PointerEvent fn, void* user) { pointerClick_ = {fn, user}; }
  virtual void SetPointerMoveEvent(PointerEvent fn, void* user) { pointerMove_ = {fn, user}; }

 private:
  const uint64_t id_;
  std::shared_ptr<const void> keepAlive_;
  friend class GLWinMng;
  template <typename Fn>
  struct Slot {
    Fn fn = nullptr;
    void* user = nullptr;
  };

  void fireError(long code);
  // Display pass steps.
  void _create();
  void _invalidate();
  void _destroy();
  void _draw();
  void _updateWRect();
  void _reshape();
  void buildQuad();
  void drawOffScreenQuad();
  // Renders the target (the body of _invalidate).
  // Binds the target and clears it to transparent with the scissor off (its
  // state before is handed back); false when there is no target.
  bool beginTargetScene(bool nearest, bool& scissor);
  void drawChildrenIntoTarget();
  void renderTarget();
  // A cached window's step of _draw: false when it is not to be drawn this
  // frame (outside its parent's visible area); renders the target when its
  // recorded drawing changed.
  bool refreshCache();
  // Runs the window's and its children's drawing once, recording it
  // (GLObj::BeginRecord) into recorded_; returns its hash.
  uint64_t recordDrawing();
  // Renders the target from recorded_.
  void renderRecorded();
  bool markParentForRender();
  // Sum of the hit rectangles' corners up to (not including) the nearest off-screen
  // ancestor: where this window sits in the target it is drawn into.
  BiInt relativePosition() const;
  // Sum over every ancestor: where this window sits on the screen.
  BiInt screenPosition() const;
  // The area children of this window may draw in, in target pixels (top-left origin).
  GLRect visibleArea() const;
  // Size of the target this window draws into: the nearest off-screen ancestor, or the screen.
  BiInt targetSize() const;
  void parentSize(int& w, int& h) const;
  bool isPendingRender() const { return state_ == kRenderPending; }
  void removeChild(GLWindow* child);

  bool transformed_ = false;
  bool resizing_ = false;
  bool createdOnce_ = false;
  bool firstCreation_ = false;
  bool deferred_ = true;
  bool offscreen_ = false;
  bool cached_ = false;
  bool cacheStale_ = true;                     // a cached window marked, or never rendered
  uint64_t cacheHash_ = 0;                     // the recorded drawing its target holds
  std::vector<GLObj::RecordedDraw> recorded_;  // this frame's drawing, until rendered
  std::vector<GLObj::RecordedDraw> live_;      // drawn straight onto the screen over the image, this frame
  // Moves this frame's live draws (GLObj::RecordedDraw::live) that can be
  // drawn straight onto the screen out of recorded_ into live_, placed
  // there; returns the hash of what stays for the image.
  uint64_t takeLiveDraws(uint64_t hash);
  unsigned format_ = 6408;  // GL_RGBA
  bool depth_ = false;
  bool preserveAlpha_ = true;
  std::vector<BiVector> frameTranslations_;
  int state_ = kIdle;

  Slot<CreateEvent> create_;
  Slot<DestroyEvent> destroy_;
  Slot<CreateEvent> resize_;
  Slot<DrawEvent> draw_;
  Slot<ErrorEvent> error_;
  Slot<MouseButtonEvent> mouseDown_, mouseUp_, mouseClick_;
  Slot<MouseMoveEvent> mouseMove_;
  Slot<MouseWheelEvent> mouseWheel_;
  Slot<TouchEvent> touchDown_, touchUp_;
  Slot<TouchPointEvent> touchClick_, touchMove_;
  bool canFocus_ = true;
  Slot<DestroyEvent> focus_, lostFocus_;
  Slot<KeyEvent> keyDown_, keyUp_;

  GLWindow* parent_ = nullptr;
  GLOffScreen target_;
  float posX_ = 0.0f;
  float posY_ = 0.0f;
  int width_ = 0;
  int height_ = 0;
  unsigned prevWidth_ = 0;
  unsigned prevHeight_ = 0;
  GLRect hit_{-1, -1, -1, -1};
  GLRect rect_{};
  float aspect_ = 1.0f;
  bool visible_ = true;
  bool enabled_ = true;
  GLTex quad_;
  std::vector<GLWindow*> children_;
  bool inDrawList_ = false;
  bool created_ = false;  // the creation pass has succeeded at least once
  Slot<PointerEvent> pointerDown_, pointerUp_, pointerClick_, pointerMove_;
};

#include "gl/GLWinMng.h"
