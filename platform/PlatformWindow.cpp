#include "platform/PlatformWindow.h"

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "base/VRedraw.h"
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
// on the main thread, hence the atomics.
class PlatformWindow::Router : public PlatformInputSink {
 public:
  std::atomic<GLEventMng*> manager{nullptr};
  std::atomic<PlatformInputSink*> sink{nullptr};

  void MouseDown(int button, int x, int y) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseDown(button, x, y);
    if (GLEventMng* m = manager.load()) m->_fireMouseDown(static_cast<vKEY_MOUSE::vMBUTTON>(button), BiInt(x, y), 0);
  }
  void MouseUp(int button, int x, int y) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseUp(button, x, y);
    if (GLEventMng* m = manager.load()) m->_fireMouseUp(static_cast<vKEY_MOUSE::vMBUTTON>(button), BiInt(x, y), 0);
  }
  void MouseMove(int x, int y, int held) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseMove(x, y, held);
    if (GLEventMng* m = manager.load()) m->_fireMouseMove(BiInt(x, y), held);
  }
  void MouseWheel(int x, int y, float delta, long mods) override {
    if (PlatformInputSink* s = sink.load()) return s->MouseWheel(x, y, delta, mods);
    if (GLEventMng* m = manager.load()) m->_fireMouseWheel(BiInt(x, y), 0, delta, mods);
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
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);  // the stage is read once at launch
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
  glfwGetWindowSize(window_, &width_, &height_);
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  fbWidth_ = fw;
  fbHeight_ = fh;
  glfwSetWindowUserPointer(window_, this);
  glfwSetCursorPosCallback(window_, &PlatformWindow::onCursor);
  glfwSetMouseButtonCallback(window_, &PlatformWindow::onButton);
  glfwSetScrollCallback(window_, &PlatformWindow::onScroll);
  glfwSetKeyCallback(window_, &PlatformWindow::onKey);
  glfwSetCharCallback(window_, &PlatformWindow::onChar);
  // The desktop may lose what the window showed (uncovered, resized, focus):
  // the display loop, which draws only on changes, must draw it again.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow*) { VRedraw::Mark(); });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
    self(w)->focused_ = focused == GLFW_TRUE;
    VRedraw::Mark();
  });
  glfwSetWindowIconifyCallback(window_,
                               [](GLFWwindow* w, int iconified) { self(w)->iconified_ = iconified == GLFW_TRUE; });
  focused_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow*, int, int) { VRedraw::Mark(); });
  return true;
}

void PlatformWindow::Destroy() {
  if (!window_) return;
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
  // The display loop paces the frames itself; a swap that also waited for
  // the vertical blank would halve the rate whenever the two drift apart.
  if (!swapIntervalSet_.exchange(true)) glfwSwapInterval(0);
  return true;
}

void PlatformWindow::Swap() {
  if (window_) glfwSwapBuffers(window_);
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
  self(w)->translator_.CursorPos(x, y);
}

void PlatformWindow::onButton(GLFWwindow* w, int button, int action, int mods) {
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  self(w)->translator_.MouseButton(button, action, x, y);
}

void PlatformWindow::onScroll(GLFWwindow* w, double xOffset, double yOffset) {
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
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
  self(w)->translator_.Key(key, action, mods);
}

void PlatformWindow::onChar(GLFWwindow* w, unsigned int codepoint) {
  self(w)->translator_.Char(codepoint);
}
