// PlatformWindow — the program's one window on GLFW: a GL 2.1 compatibility
// context, double-buffered with a 16-bit depth buffer, fixed size.
//
// Created and destroyed on the main thread (GLFW's rule). The context is made
// current on the display thread through the GLSurface interface. Input
// arrives on the main thread during event dispatch and goes, converted by
// PlatformInputTranslator, to the event manager set by the environment (or to
// a PlatformInputSink set directly).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "gl/GLSurface.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformInputTranslator.h"

struct GLFWwindow;

class PlatformWindow : public GLSurface {
 public:
  PlatformWindow();
  ~PlatformWindow() override;
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Main thread. A hidden window serves off-screen tests.
  bool Create(int width, int height, const char* title, bool visible, std::string* error);
  void Destroy();
  GLFWwindow* Handle() const { return window_; }

  // The size of the content area in screen pixels (the stage), read when
  // the window was created.
  int Width() const { return width_; }
  int Height() const { return height_; }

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

  GLFWwindow* window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::atomic<int> fbWidth_{0};
  std::atomic<int> fbHeight_{0};
  std::atomic<bool> focusRequested_{false};
  std::atomic<bool> focused_{false};
  std::atomic<bool> iconified_{false};
  std::atomic<bool> restoreRequested_{false};
  std::atomic<bool> swapIntervalSet_{false};
  std::unique_ptr<Router> router_;
  PlatformInputTranslator translator_;
};
