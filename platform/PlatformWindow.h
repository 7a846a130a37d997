// PlatformWindow — the program's one window on GLFW: a GL 2.1 compatibility
// context, double-buffered with a 16-bit depth buffer. The window can be
// resized, maximised, tiled and put in full screen; its size, place, monitor
// and the monitor's content scale are reported here.
//
// Created and destroyed on the main thread (GLFW's rule). The context is made
// current on the display thread through the GLSurface interface. Input
// arrives on the main thread during event dispatch and goes, converted by
// PlatformInputTranslator, to the event manager set by the environment (or to
// a PlatformInputSink set directly).
#pragma once

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "gl/GLSurface.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformInputTranslator.h"
#include "platform/PlatformPartialPresent.h"

struct GLFWwindow;
struct GLFWmonitor;

// Where and how the window opens. A size of 0 leaves the one given to Create;
// a position of INT_MIN lets the window system place it (never centred by us).
struct PlatformWindowPlace {
  int x = INT_MIN, y = INT_MIN;
  int width = 0, height = 0;
  std::string monitor;  // the monitor it was last on (its name); empty: any
  bool fullScreen = false;
};

// The keyboard and wheel shortcuts that change the stage itself rather than
// anything on it (handled by the application, not the window tree).
enum class PlatformStageCommand { kZoomIn, kZoomOut, kZoomReset, kToggleFullScreen };

class PlatformWindow : public GLSurface {
 public:
  PlatformWindow();
  ~PlatformWindow() override;
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Main thread. A hidden window serves off-screen tests (and the program's
  // window until its place is applied: Show()).
  bool Create(int width, int height, const char* title, bool visible, std::string* error);
  void Show();
  // The content scale of the primary monitor (1 without one). Main thread,
  // GLFW initialised.
  static float PrimaryMonitorScale();
  // The primary monitor's pixels per inch across, from the physical size it
  // reports (0 when it reports none). Main thread, GLFW initialised.
  static float PrimaryMonitorDpi();
  void Destroy();
  GLFWwindow* Handle() const { return window_; }

  // The size of the content area in screen coordinates, now (any thread).
  int Width() const { return width_.load(); }
  int Height() const { return height_.load(); }

  // --- size, place, scale and full screen (main thread unless noted) ---
  // Moves and sizes the window before it is first shown: the place is
  // clamped to the monitor's visible work area, so it never opens off screen.
  void ApplyPlace(const PlatformWindowPlace& place);
  // The window's place now, with the name of the monitor it is on (the one
  // holding its centre). In full screen, the windowed place it returns to.
  PlatformWindowPlace CurrentPlace() const;
  // The smallest content size the user can drag the window to.
  void SetMinimumSize(int width, int height);
  // The content scale of the monitor the window is on (1 on a plain X
  // server). Any thread: the last value read on the main thread.
  float ContentScale() const { return contentScale_.load(); }
  // Any thread: done by the event loop (GLFW's rule).
  void SetFullScreen(bool on);
  bool IsFullScreen() const { return fullScreen_.load(); }
  // Main thread, from the event loop: called with the drawable's new pixel
  // size whenever it or the content scale changes.
  void SetResizeListener(std::function<void(int pixelWidth, int pixelHeight)> listener);
  // Main thread: F11, Ctrl with plus, minus or 0, and Ctrl with the wheel.
  void SetStageCommandHook(std::function<void(PlatformStageCommand)> hook);
  // Main thread: asks the window system for a new content size (tests, and
  // the size a user chose on the command line).
  void RequestSize(int width, int height);

  bool ShouldClose() const;
  // Callable from any thread: the event loop then ends.
  void RequestClose();

  // Input delivered to `sink` instead of the event manager (tests); null
  // returns to the event manager.
  void SetInputSink(PlatformInputSink* sink);
  // Main thread, after each batch of events: completes held key events and
  // carries out requests other threads made (focus).
  void AfterEvents();

  // GLSurface
  bool MakeCurrent(bool current) override;
  void Swap() override;
  bool PresentRects(const int* rects, int count, int width, int height) override;
  bool CanPresentRects() const override { return partialPresent_.Available(); }
  void GetPixelSize(int& width, int& height) const override;
  void TakeFocus() override;
  void* GetNativeContext() const override { return window_; }
  // The window has the desktop's focus and is not minimised. Any thread.
  bool HasFocus() const { return focused_.load() && !iconified_.load(); }
  // Restores a minimised window and gives it the focus (a click on one of our
  // desktop notifications). Any thread: the event loop does it.
  void Raise();
  void SetEventManager(GLEventMng* manager) override;

 private:
  class Router;
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onButton(GLFWwindow* w, int button, int action, int mods);
  static void onScroll(GLFWwindow* w, double xOffset, double yOffset);
  static void onKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void onChar(GLFWwindow* w, unsigned int codepoint);
  static void onFramebufferSize(GLFWwindow* w, int width, int height);
  static void onWindowSize(GLFWwindow* w, int width, int height);
  static void onContentScale(GLFWwindow* w, float x, float y);
  // The stage's own shortcuts, caught here before the window tree sees them:
  // true when the key or wheel step was one of them.
  bool stageShortcut(int key, int action, int mods);
  bool stageWheel(double yOffset);
  void applyFullScreen(bool on);
  void sizeChanged();
  // The window pixel under a cursor position in screen coordinates.
  void toPixels(double& x, double& y) const;

  GLFWwindow* window_ = nullptr;
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  std::atomic<float> contentScale_{1.0f};
  std::atomic<bool> fullScreen_{false};
  std::atomic<int> fullScreenRequest_{-1};                             // -1 none, else the state asked for
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // main thread
  std::function<void(int, int)> resizeListener_;
  std::function<void(PlatformStageCommand)> stageHook_;
  std::atomic<int> fbWidth_{0};
  std::atomic<int> fbHeight_{0};
  std::atomic<bool> focusRequested_{false};
  std::atomic<bool> focused_{false};
  std::atomic<bool> iconified_{false};
  std::atomic<bool> restoreRequested_{false};
  std::atomic<bool> swapIntervalSet_{false};
  std::unique_ptr<Router> router_;
  PlatformInputTranslator translator_;
  PlatformPartialPresent partialPresent_;  // the display thread's, but for MarkExposed
};
