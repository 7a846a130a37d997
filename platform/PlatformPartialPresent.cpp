#include "platform/PlatformPartialPresent.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's native accessors, declared here: its native header pulls in X
// extension headers (RandR) that nothing else here needs.
extern "C" {
Display* glfwGetX11Display(void);
unsigned long glfwGetGLXWindow(GLFWwindow* window);
Window glfwGetX11Window(GLFWwindow* window);
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/VLog.h"

namespace {

// A test of the copies that could not tell this many times is taken as
// passed: the frames kept matching what the window showed already.
constexpr int kMaxUndecided = 8;
// Fewer differing pixels than this before the copy cannot tell anything.
constexpr int kMinDiffering = 4;

// -1: fail, 1: pass, 0: measure.
int forcedOutcome() {
  const char* v = std::getenv("OXA_PRESENT_PROBE");
  if (!v) return 0;
  if (std::strcmp(v, "fail") == 0) return -1;
  if (std::strcmp(v, "pass") == 0) return 1;
  return 0;
}

// X errors while the window is read back (a window not all on the screen
// cannot be read) are caught instead of ending the program.
bool gXFailed = false;
int onXError(Display*, XErrorEvent*) {
  gXFailed = true;
  return 0;
}

// One channel of a pixel as 0..255, whatever the visual's depth.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long bits = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / bits);
}

// A box of the frame, in GL's pixels from the bottom-left.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

// The window's pixels in `b` as 0xRRGGBB, bottom row first as GL reads
// them, or empty when they cannot be read.
std::vector<uint32_t> readWindow(Display* d, Window w, const Box& b, int frameHeight) {
  std::vector<uint32_t> out;
  XSync(d, False);
  gXFailed = false;
  XErrorHandler old = XSetErrorHandler(&onXError);
  XImage* img = XGetImage(d, w, b.x0, frameHeight - b.y1, static_cast<unsigned>(b.Width()),
                          static_cast<unsigned>(b.Height()), AllPlanes, ZPixmap);
  XSync(d, False);
  XSetErrorHandler(old);
  if (!img || gXFailed) {
    if (img) XDestroyImage(img);
    return out;
  }
  out.reserve(size_t(b.Width()) * size_t(b.Height()));
  for (int row = b.Height() - 1; row >= 0; --row)
    for (int x = 0; x < b.Width(); ++x) {
      const unsigned long p = XGetPixel(img, x, row);
      out.push_back(channel(p, img->red_mask) << 16 | channel(p, img->green_mask) << 8 | channel(p, img->blue_mask));
    }
  XDestroyImage(img);
  return out;
}

// The back buffer's pixels in `b`, or empty when it cannot be read (another
// framebuffer is bound for reading).
std::vector<uint32_t> readBack(const Box& b) {
  std::vector<uint32_t> out;
  GLint bound = 0;
  glGetIntegerv(0x8CAA /* GL_READ_FRAMEBUFFER_BINDING */, &bound);
  if (bound != 0) return out;
  GLint readBuffer = GL_BACK, pack = 4;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> rgba(size_t(b.Width()) * size_t(b.Height()) * 4);
  glReadPixels(b.x0, b.y0, b.Width(), b.Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  glReadBuffer(static_cast<GLenum>(readBuffer));
  out.reserve(rgba.size() / 4);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    out.push_back(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  return out;
}

bool near(uint32_t a, uint32_t b) {
  for (int s = 0; s <= 16; s += 8) {
    const int d = int((a >> s) & 0xff) - int((b >> s) & 0xff);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

}  // namespace

void PlatformPartialPresent::Bind(GLFWwindow* window) {
  Unbind();
  if (!window || probe_ == Probe::kNotShown) return;
  if (!glfwExtensionSupported("GLX_MESA_copy_sub_buffer")) return;
  Display* display = glfwGetX11Display();
  const unsigned long drawable = glfwGetGLXWindow(window);
  auto fn = reinterpret_cast<CopySubBuffer>(glfwGetProcAddress("glXCopySubBufferMESA"));
  if (!display || !drawable || !fn) return;
  display_ = display;
  drawable_ = drawable;
  xwindow_ = glfwGetX11Window(window);
  copy_ = fn;
  exposed_.store(true, std::memory_order_release);
}

void PlatformPartialPresent::Unbind() {
  copy_ = nullptr;
  display_ = nullptr;
  drawable_ = 0;
  xwindow_ = 0;
}

void PlatformPartialPresent::copy(const int* rects, int count, int frameWidth, int frameHeight) {
  for (int i = 0; i < count; ++i) {
    const int* r = rects + 4 * i;
    const int x0 = std::max(0, r[0]), y0 = std::max(0, r[1]);
    const int x1 = std::min(frameWidth, r[0] + r[2]), y1 = std::min(frameHeight, r[1] + r[3]);
    if (x1 > x0 && y1 > y0) copy_(display_, drawable_, x0, y0, x1 - x0, y1 - y0);
  }
}

bool PlatformPartialPresent::copyAndCheck(const int* rects, int count, int frameWidth, int frameHeight) {
  Display* d = static_cast<Display*>(display_);
  const int forced = forcedOutcome();
  bool shown = forced > 0;
  if (forced == 0) {
    // The box around what is copied, read before and after.
    Box box{frameWidth, frameHeight, 0, 0};
    for (int i = 0; i < count; ++i) {
      const int* r = rects + 4 * i;
      box.x0 = std::min(box.x0, std::max(0, r[0]));
      box.y0 = std::min(box.y0, std::max(0, r[1]));
      box.x1 = std::max(box.x1, std::min(frameWidth, r[0] + r[2]));
      box.y1 = std::max(box.y1, std::min(frameHeight, r[1] + r[3]));
    }
    if (box.Width() <= 0 || box.Height() <= 0) {
      copy(rects, count, frameWidth, frameHeight);
      return true;
    }
    const std::vector<uint32_t> back = readBack(box);
    const std::vector<uint32_t> before = readWindow(d, xwindow_, box, frameHeight);
    copy(rects, count, frameWidth, frameHeight);
    const std::vector<uint32_t> after = readWindow(d, xwindow_, box, frameHeight);
    const std::vector<uint32_t> backAfter = readBack(box);
    const size_t n = back.size();
    auto inRects = [&](size_t i) {
      const int x = box.x0 + int(i % size_t(box.Width())), y = box.y0 + int(i / size_t(box.Width()));
      for (int k = 0; k < count; ++k) {
        const int* r = rects + 4 * k;
        if (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]) return true;
      }
      return false;
    };
    int differing = 0, arrived = 0;
    size_t kept = 0;
    if (n > 0 && before.size() == n && after.size() == n && backAfter.size() == n)
      for (size_t i = 0; i < n; ++i) {
        if (near(backAfter[i], back[i])) ++kept;
        if (near(before[i], back[i]) || !inRects(i)) continue;
        ++differing;
        if (near(after[i], back[i])) ++arrived;
      }
    if (differing < kMinDiffering) {
      // Nothing the copy changed could be seen: asked again with the next.
      if (++undecided_ >= kMaxUndecided) probe_ = Probe::kShown;
      return true;
    }
    // Nearly every pixel the copy was to change shows the frame, and the
    // back buffer still holds it for the next frame to draw over.
    shown = arrived * 10 >= differing * 9 && kept * 100 >= n * 99;
  } else if (shown) {
    copy(rects, count, frameWidth, frameHeight);
  }
  probe_ = shown ? Probe::kShown : Probe::kNotShown;
  if (shown) return true;
  vlog::Write(vlog::Severity::Warning, "display",
              "copying part of a frame to the window does not show here; every frame is swapped whole");
  Unbind();
  return false;
}

bool PlatformPartialPresent::Present(const int* rects, int count, int frameWidth, int frameHeight) {
  if (!copy_ || frameWidth <= 0 || frameHeight <= 0) return false;
  const int whole[4] = {0, 0, frameWidth, frameHeight};
  const bool exposed = exposed_.exchange(false, std::memory_order_acq_rel);
  if (exposed) {
    rects = whole;
    count = 1;
  }
  if (probe_ == Probe::kNotYet) {
    if (!copyAndCheck(rects, count, frameWidth, frameHeight)) {
      exposed_.store(exposed, std::memory_order_release);
      return false;
    }
  } else {
    copy(rects, count, frameWidth, frameHeight);
  }
  // A swap goes out at once; the copies must too, not with the next event.
  XFlush(static_cast<Display*>(display_));
  return true;
}
