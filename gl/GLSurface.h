// GLSurface — what the presentation framework needs of the platform's window:
// a drawable with a GL context that the display thread makes current, presents
// and asks for its size. The platform layer (platform/PlatformWindow) and the
// test fixtures implement it; gl/ never depends on the platform.
#pragma once

class GLEventMng;

class GLSurface {
 public:
  virtual ~GLSurface() = default;

  // Makes the surface's context current on the calling thread (true) or
  // releases it from the calling thread (false). False when that failed.
  virtual bool MakeCurrent(bool current) = 0;
  // Presents the back buffer.
  virtual void Swap() = 0;
  // Shows only `count` rectangles of the back buffer (x, y, width, height in
  // pixels from the bottom-left) and leaves the back buffer as it is, so the
  // next frame draws over this one. `width` x `height` is the size the frame
  // was drawn at. False when the surface cannot (or not now: its size is
  // changing): the frame is then presented with Swap().
  virtual bool PresentRects(const int* rects, int count, int width, int height) {
    (void)rects;
    (void)count;
    (void)width;
    (void)height;
    return false;
  }
  virtual bool CanPresentRects() const { return false; }
  // The drawable's size in pixels (viewport). Callable from any thread.
  virtual void GetPixelSize(int& width, int& height) const = 0;
  // Asks for the keyboard focus. Callable from any thread: a platform that may
  // only do this on its event thread defers it there.
  virtual void TakeFocus() = 0;
  // The platform's own handle of the context (opaque to gl/).
  virtual void* GetNativeContext() const = 0;
  // Where the surface delivers its pointer, wheel and key input (the
  // environment's event manager); null stops the delivery.
  virtual void SetEventManager(GLEventMng* manager) = 0;
};
