#include "platform/PlatformWindow.h"

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/VRedraw.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"

namespace {

PlatformWindow* self(GLFWwindow* w) {
  return static_cast<PlatformWindow*>(glfwGetWindowUserPointer(w));
}

#if defined(OXA_SANITIZED)
// Sanitizer builds only: the GL driver's libraries (and all they loaded) stay
// loaded to the end of the process, so the leak checker, which runs after
// GLFW has terminated, can still name the driver's own allocations (they are
// suppressed by library name). A normal build unloads them as usual.
int pinDriver(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  // Every library, not only the driver's: the leak checker also walks the
  // thread-local storage of libraries the driver pulled in, and crashes on the
  // storage of one that was unloaded. NOLOAD only marks what is already loaded.
  if (void* h = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
  return 0;
}
#endif

}  // namespace

// Sends converted input to the environment's event manager, or to a sink set
// for tests. The manager is set from the display thread while input arrives
// on the main thread, hence the atomics. The window tree gets points in the
// stage's logical pixels: the stage's offset in the window removed and
// divided by the scale it is shown at (GLEnv::WindowToStage); a sink gets the
// window's pixels as they came.
class PlatformWindow::Router : public PlatformInputSink {
 public:
  std::atomic<GLEventMng*> manager{nullptr};
  std::atomic<PlatformInputSink*> sink{nullptr};

  void MouseDown(int button, int x, int y) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseDown(button, x, y);
    if (GLEventMng* m = manager.load())
      m->_fireMouseDown(static_cast<vKEY_MOUSE::vMBUTTON>(button), GLEnv::WindowToStage(x, y), 0);
  }
  void MouseUp(int button, int x, int y) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseUp(button, x, y);
    if (GLEventMng* m = manager.load())
      m->_fireMouseUp(static_cast<vKEY_MOUSE::vMBUTTON>(button), GLEnv::WindowToStage(x, y), 0);
  }
  void MouseMove(int x, int y, int held) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseMove(x, y, held);
    if (GLEventMng* m = manager.load()) m->_fireMouseMove(GLEnv::WindowToStage(x, y), held);
  }
  void MouseWheel(int x, int y, float delta, long mods) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseWheel(x, y, delta, mods);
    if (GLEventMng* m = manager.load()) m->_fireMouseWheel(GLEnv::WindowToStage(x, y), 0, delta, mods);
  }
  void KeyDown(unsigned long code, const char* text, const wchar_t* wide, long mods) override {
    if (PlatformInputSink* s = sink.load()) return s->KeyDown(code, text, wide, mods);
    if (GLEventMng* m = manager.load()) m->_fireKeyDown(code, text, wide, mods);
  }
  void KeyUp(unsigned long code, const char* text, const wchar_t* wide, long mods) override {
    if (PlatformInputSink* s = sink.load()) return s->KeyUp(code, text, wide, mods);
    if (GLEventMng* m = manager.load()) m->_fireKeyUp(code, text, wide, mods);
  }
};

PlatformWindow::PlatformWindow() : router_(new Router) {
  translator_.SetSink(router_.get());
}

PlatformWindow::~PlatformWindow() {
  Destroy();
}

bool PlatformWindow::Create(int width, int height, const char* title, bool visible, std::string* error) {
  if (window_) return true;
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 16);
  // Resized, maximised and tiled at will: the stage is laid out anew for the
  // size once it settles.
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);  // the stage scales itself
  glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
  window_ = glfwCreateWindow(width, height, title, nullptr, nullptr);
  if (!window_) {
    if (error) {
      const char* why = nullptr;
      glfwGetError(&why);
      *error = std::string("cannot create a ") + std::to_string(width) + " x " + std::to_string(height) +
               " window with an OpenGL 2.1 context" + (why ? std::string(": ") + why : std::string());
    }
    return false;
  }
#if defined(OXA_SANITIZED)
  dl_iterate_phdr(&pinDriver, nullptr);
#endif
  int ww = 0, wh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  width_ = ww;
  height_ = wh;
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  fbWidth_ = fw;
  fbHeight_ = fh;
  float csx = 1.0f, csy = 1.0f;
  glfwGetWindowContentScale(window_, &csx, &csy);
  contentScale_ = csx > 0.0f ? csx : 1.0f;
  glfwSetWindowUserPointer(window_, this);
  glfwSetCursorPosCallback(window_, &PlatformWindow::onCursor);
  glfwSetMouseButtonCallback(window_, &PlatformWindow::onButton);
  glfwSetScrollCallback(window_, &PlatformWindow::onScroll);
  glfwSetKeyCallback(window_, &PlatformWindow::onKey);
  glfwSetCharCallback(window_, &PlatformWindow::onChar);
  // The desktop may lose what the window showed (uncovered, resized, focus):
  // the display loop, which draws only on changes, must draw it again.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) {
    self(w)->partialPresent_.MarkExposed();
    VRedraw::Mark();
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
    self(w)->focused_ = focused == GLFW_TRUE;
    VRedraw::Mark();
  });
  glfwSetWindowIconifyCallback(window_,
                               [](GLFWwindow* w, int iconified) { self(w)->iconified_ = iconified == GLFW_TRUE; });
  focused_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
  glfwSetFramebufferSizeCallback(window_, &PlatformWindow::onFramebufferSize);
  glfwSetWindowSizeCallback(window_, &PlatformWindow::onWindowSize);
  glfwSetWindowContentScaleCallback(window_, &PlatformWindow::onContentScale);
  return true;
}

// --- size, place, scale and full screen ---

namespace {

PlatformWindow* self(GLFWwindow* w);

// The monitor holding the point, or null.
GLFWmonitor* monitorAt(int x, int y) {
  int count = 0;
  GLFWmonitor** all = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int mx = 0, my = 0, mw = 0, mh = 0;
    glfwGetMonitorWorkarea(all[i], &mx, &my, &mw, &mh);
    if (x >= mx && x < mx + mw && y >= my && y < my + mh) return all[i];
  }
  return nullptr;
}

GLFWmonitor* monitorNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  int count = 0;
  GLFWmonitor** all = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    const char* n = glfwGetMonitorName(all[i]);
    if (n && name == n) return all[i];
  }
  return nullptr;
}

}  // namespace

void PlatformWindow::ApplyPlace(const PlatformWindowPlace& place) {
  if (!window_) return;
  int w = place.width > 0 ? place.width : width_.load();
  int h = place.height > 0 ? place.height : height_.load();
  GLFWmonitor* m = monitorNamed(place.monitor);
  if (!m && place.x != INT_MIN && place.y != INT_MIN) m = monitorAt(place.x + w / 2, place.y + h / 2);
  if (!m) m = glfwGetPrimaryMonitor();
  int mx = 0, my = 0, mw = 0, mh = 0;
  if (m) glfwGetMonitorWorkarea(m, &mx, &my, &mw, &mh);
  if (mw > 0 && mh > 0) {
    w = std::min(w, mw);
    h = std::min(h, mh);
  }
  if (w > 0 && h > 0 && (w != width_.load() || h != height_.load())) glfwSetWindowSize(window_, w, h);
  if (place.x != INT_MIN && place.y != INT_MIN) {
    int x = place.x, y = place.y;
    if (mw > 0 && mh > 0) {
      // A monitor unplugged, or made smaller, since: still wholly visible.
      x = std::clamp(x, mx, mx + mw - w);
      y = std::clamp(y, my, my + mh - h);
    }
    glfwSetWindowPos(window_, x, y);
  }
  if (place.fullScreen) applyFullScreen(true);
  sizeChanged();
}

PlatformWindowPlace PlatformWindow::CurrentPlace() const {
  PlatformWindowPlace p;
  if (!window_) return p;
  if (fullScreen_) {
    p.x = windowedX_;
    p.y = windowedY_;
    p.width = windowedW_;
    p.height = windowedH_;
    p.fullScreen = true;
  } else {
    glfwGetWindowPos(window_, &p.x, &p.y);
    glfwGetWindowSize(window_, &p.width, &p.height);
  }
  if (GLFWmonitor* m = monitorAt(p.x + p.width / 2, p.y + p.height / 2))
    if (const char* n = glfwGetMonitorName(m)) p.monitor = n;
  return p;
}

void PlatformWindow::SetMinimumSize(int width, int height) {
  if (window_) glfwSetWindowSizeLimits(window_, width, height, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

void PlatformWindow::SetFullScreen(bool on) {
  fullScreenRequest_ = on ? 1 : 0;
  if (window_) glfwPostEmptyEvent();
}

void PlatformWindow::applyFullScreen(bool on) {
  if (!window_ || on == fullScreen_.load()) return;
  if (on) {
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    GLFWmonitor* m = monitorAt(windowedX_ + windowedW_ / 2, windowedY_ + windowedH_ / 2);
    if (!m) m = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = m ? glfwGetVideoMode(m) : nullptr;
    if (!mode) return;
    fullScreen_ = true;
    glfwSetWindowMonitor(window_, m, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    fullScreen_ = false;
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, std::max(1, windowedW_), std::max(1, windowedH_),
                         GLFW_DONT_CARE);
  }
  sizeChanged();
}

void PlatformWindow::SetResizeListener(std::function<void(int, int)> listener) {
  resizeListener_ = std::move(listener);
}

void PlatformWindow::SetStageCommandHook(std::function<void(PlatformStageCommand)> hook) {
  stageHook_ = std::move(hook);
}

void PlatformWindow::RequestSize(int width, int height) {
  if (window_ && width > 0 && height > 0) glfwSetWindowSize(window_, width, height);
}

void PlatformWindow::sizeChanged() {
  if (!window_) return;
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  width_ = ww;
  height_ = wh;
  fbWidth_ = fw;
  fbHeight_ = fh;
  VRedraw::Mark();  // the last frame is shown again, fitted to the new size
  if (resizeListener_) resizeListener_(fw, fh);
}

void PlatformWindow::onFramebufferSize(GLFWwindow* w, int, int) {
  self(w)->sizeChanged();
}

void PlatformWindow::onWindowSize(GLFWwindow* w, int, int) {
  self(w)->sizeChanged();
}

void PlatformWindow::onContentScale(GLFWwindow* w, float x, float) {
  PlatformWindow* p = self(w);
  p->contentScale_ = x > 0.0f ? x : 1.0f;
  p->sizeChanged();
}

void PlatformWindow::toPixels(double& x, double& y) const {
  const int ww = width_.load(), wh = height_.load();
  const int fw = fbWidth_.load(), fh = fbHeight_.load();
  if (ww > 0 && wh > 0 && (ww != fw || wh != fh)) {
    x = x * fw / ww;
    y = y * fh / wh;
  }
}

void PlatformWindow::Show() {
  if (window_) glfwShowWindow(window_);
}

float PlatformWindow::PrimaryMonitorScale() {
  GLFWmonitor* m = glfwGetPrimaryMonitor();
  if (!m) return 1.0f;
  float x = 1.0f, y = 1.0f;
  glfwGetMonitorContentScale(m, &x, &y);
  return x > 0.0f ? x : 1.0f;
}

float PlatformWindow::PrimaryMonitorDpi() {
  GLFWmonitor* m = glfwGetPrimaryMonitor();
  if (!m) return 0.0f;
  int mmWide = 0, mmHigh = 0;
  glfwGetMonitorPhysicalSize(m, &mmWide, &mmHigh);
  const GLFWvidmode* mode = glfwGetVideoMode(m);
  if (mmWide <= 0 || !mode || mode->width <= 0) return 0.0f;
  return static_cast<float>(mode->width) * 25.4f / static_cast<float>(mmWide);
}

void PlatformWindow::Destroy() {
  if (!window_) return;
  partialPresent_.Unbind();
  glfwDestroyWindow(window_);
  window_ = nullptr;
}

bool PlatformWindow::ShouldClose() const {
  return !window_ || glfwWindowShouldClose(window_);
}

void PlatformWindow::RequestClose() {
  if (!window_) return;
  glfwSetWindowShouldClose(window_, GLFW_TRUE);
  glfwPostEmptyEvent();
}

void PlatformWindow::SetInputSink(PlatformInputSink* sink) {
  router_->sink = sink;
}

void PlatformWindow::SetEventManager(GLEventMng* manager) {
  router_->manager = manager;
}

void PlatformWindow::AfterEvents() {
  translator_.Flush();
  const int fs = fullScreenRequest_.exchange(-1);
  if (fs >= 0) applyFullScreen(fs == 1);
  if (window_ && restoreRequested_.exchange(false)) glfwRestoreWindow(window_);
  if (window_ && focusRequested_.exchange(false)) glfwFocusWindow(window_);
}

bool PlatformWindow::MakeCurrent(bool current) {
  if (!window_) return false;
  if (!current) {
    if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
    return true;
  }
  glfwMakeContextCurrent(window_);
  if (glfwGetCurrentContext() != window_) return false;
  if (!partialPresent_.Available()) partialPresent_.Bind(window_);
  // The display loop paces the frames itself; a swap that also waited for
  // the vertical blank would halve the rate whenever the two drift apart.
  if (!swapIntervalSet_.exchange(true)) glfwSwapInterval(0);
  return true;
}

void PlatformWindow::Swap() {
  if (!window_) return;
  partialPresent_.MarkShownWhole();
  glfwSwapBuffers(window_);
}

bool PlatformWindow::PresentRects(const int* rects, int count, int width, int height) {
  // A window whose size changed since the frame began is swapped: the swap
  // also has the driver take the drawable's new size.
  if (!window_ || width != fbWidth_.load() || height != fbHeight_.load()) return false;
  return partialPresent_.Present(rects, count, width, height);
}

void PlatformWindow::GetPixelSize(int& width, int& height) const {
  width = fbWidth_;
  height = fbHeight_;
}

void PlatformWindow::Raise() {
  if (iconified_) restoreRequested_ = true;
  TakeFocus();
}

void PlatformWindow::TakeFocus() {
  // glfwFocusWindow is main-thread only: the event loop does it.
  focusRequested_ = true;
  if (window_) glfwPostEmptyEvent();
}

void PlatformWindow::onCursor(GLFWwindow* w, double x, double y) {
  self(w)->toPixels(x, y);
  self(w)->translator_.CursorPos(x, y);
}

void PlatformWindow::onButton(GLFWwindow* w, int button, int action, int mods) {
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  self(w)->toPixels(x, y);
  self(w)->translator_.MouseButton(button, action, x, y);
}

void PlatformWindow::onScroll(GLFWwindow* w, double xOffset, double yOffset) {
  if (glfwGetKey(w, GLFW_KEY_LEFT_CONTROL) == GLFW_PRESS || glfwGetKey(w, GLFW_KEY_RIGHT_CONTROL) == GLFW_PRESS)
    if (self(w)->stageWheel(yOffset)) return;
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  self(w)->toPixels(x, y);
  // GLFW's scroll callback has no modifiers: the keys held now are the ones.
  int mods = 0;
  if (glfwGetKey(w, GLFW_KEY_LEFT_SHIFT) == GLFW_PRESS || glfwGetKey(w, GLFW_KEY_RIGHT_SHIFT) == GLFW_PRESS)
    mods |= GLFW_MOD_SHIFT;
  if (glfwGetKey(w, GLFW_KEY_LEFT_CONTROL) == GLFW_PRESS || glfwGetKey(w, GLFW_KEY_RIGHT_CONTROL) == GLFW_PRESS)
    mods |= GLFW_MOD_CONTROL;
  if (glfwGetKey(w, GLFW_KEY_LEFT_ALT) == GLFW_PRESS || glfwGetKey(w, GLFW_KEY_RIGHT_ALT) == GLFW_PRESS)
    mods |= GLFW_MOD_ALT;
  self(w)->translator_.Scroll(xOffset, yOffset, x, y, mods);
}

void PlatformWindow::onKey(GLFWwindow* w, int key, int scancode, int action, int mods) {
  if (self(w)->stageShortcut(key, action, mods)) return;
  self(w)->translator_.Key(key, action, mods);
}

// The stage's shortcuts: F11 toggles full screen; Ctrl with plus, minus or 0
// (main row or keypad) and Ctrl with the wheel change the scale. Escape is not
// one of them: it never leaves full screen, so a wall panel stays one.
bool PlatformWindow::stageShortcut(int key, int action, int mods) {
  if (!stageHook_) return false;
  const bool ctrl = (mods & GLFW_MOD_CONTROL) != 0;
  PlatformStageCommand c;
  if (key == GLFW_KEY_F11 && !ctrl)
    c = PlatformStageCommand::kToggleFullScreen;
  else if (ctrl && (key == GLFW_KEY_EQUAL || key == GLFW_KEY_KP_ADD))
    c = PlatformStageCommand::kZoomIn;
  else if (ctrl && (key == GLFW_KEY_MINUS || key == GLFW_KEY_KP_SUBTRACT))
    c = PlatformStageCommand::kZoomOut;
  else if (ctrl && (key == GLFW_KEY_0 || key == GLFW_KEY_KP_0))
    c = PlatformStageCommand::kZoomReset;
  else
    return false;
  if (action == GLFW_PRESS || (action == GLFW_REPEAT && c != PlatformStageCommand::kToggleFullScreen)) stageHook_(c);
  return true;  // the release too: the window tree never sees half of it
}

bool PlatformWindow::stageWheel(double yOffset) {
  if (!stageHook_ || yOffset == 0.0) return false;
  stageHook_(yOffset > 0 ? PlatformStageCommand::kZoomIn : PlatformStageCommand::kZoomOut);
  return true;
}

void PlatformWindow::onChar(GLFWwindow* w, unsigned int codepoint) {
  self(w)->translator_.Char(codepoint);
}
