// bench_bare_window — the yardstick of the desktop benchmarks: a bare GLFW
// window of the program's size and GL context kind (2.1, double-buffered,
// 16-bit depth) drawing 20 plain quads.
//
//   bench_bare_window continuous   draws every frame at 60 fps, like a loop
//                                  that never idles
//   bench_bare_window on-events    draws the first frame, then only after an
//                                  input or expose event
//   bench_bare_window first-frame  draws one frame and ends
//   bench_bare_window video W H    the floor of video playback: a window of
//                                  a camera row's size (266 x 200) that
//                                  reads raw RGB24 pictures of W x H from
//                                  standard input (ffmpeg -re ... -f
//                                  rawvideo paces them at the clip's rate),
//                                  uploads each into a texture and draws it
//                                  over the window, one swap per picture
//
// After its first swap it writes "bare: trace first-frame NANOSECONDS"
// (CLOCK_MONOTONIC) to standard error, like the program's start-up trace.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <time.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
  gStop = 1;
}

long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void drawQuads(int frame) {
  glClearColor(0.09f, 0.10f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 320, 480, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_QUADS);
  for (int i = 0; i < 20; ++i) {
    const float x = static_cast<float>((i % 4) * 80 + 4), y = static_cast<float>((i / 4) * 96 + 4);
    const float shade = 0.3f + 0.03f * static_cast<float>((i + frame) % 20);
    glColor3f(shade, 0.5f, 1.0f - shade);
    glVertex2f(x, y);
    glVertex2f(x + 72, y);
    glVertex2f(x + 72, y + 88);
    glVertex2f(x, y + 88);
  }
  glEnd();
}

unsigned nextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

bool readAll(int fd, unsigned char* to, size_t n) {
  while (n > 0) {
    const ssize_t got = read(fd, to, n);
    if (got <= 0) return false;
    to += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

int playVideo(int width, int height) {
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 16);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* w = glfwCreateWindow(266, 200, "bare video", nullptr, nullptr);
  if (!w) return 1;
  glfwMakeContextCurrent(w);
  glfwSwapInterval(0);
  const unsigned tw = nextPow2(unsigned(width)), th = nextPow2(unsigned(height));
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(tw), GLsizei(th), 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glEnable(GL_TEXTURE_2D);
  glViewport(0, 0, 266, 200);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 1, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  std::vector<unsigned char> picture(size_t(width) * size_t(height) * 3);
  const float u = float(width) / float(tw), v = float(height) / float(th);
  bool first = true;
  while (!gStop && !glfwWindowShouldClose(w) && readAll(0, picture.data(), picture.size())) {
    glfwPollEvents();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(u, 0);
    glVertex2f(1, 0);
    glTexCoord2f(u, v);
    glVertex2f(1, 1);
    glTexCoord2f(0, v);
    glVertex2f(0, 1);
    glEnd();
    glfwSwapBuffers(w);
    if (first) {
      first = false;
      std::fprintf(stderr, "bare: trace first-frame %lld\n", nowNs());
      std::fflush(stderr);
    }
  }
  glDeleteTextures(1, &tex);
  glfwDestroyWindow(w);
  glfwTerminate();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "continuous";
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  if (std::strcmp(mode, "video") == 0)
    return playVideo(argc > 2 ? std::atoi(argv[2]) : 320, argc > 3 ? std::atoi(argv[3]) : 240);
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 16);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* w = glfwCreateWindow(320, 480, "bare window", nullptr, nullptr);
  if (!w) return 1;
  glfwMakeContextCurrent(w);
  glfwSwapInterval(0);
  drawQuads(0);
  glfwSwapBuffers(w);
  glFinish();
  std::fprintf(stderr, "bare: trace first-frame %lld\n", nowNs());
  std::fflush(stderr);
  if (std::strcmp(mode, "first-frame") == 0) {
    glfwDestroyWindow(w);
    glfwTerminate();
    return 0;
  }
  const bool continuous = std::strcmp(mode, "continuous") == 0;
  bool dirty = false;
  glfwSetWindowUserPointer(w, &dirty);
  glfwSetWindowRefreshCallback(w, [](GLFWwindow* win) { *static_cast<bool*>(glfwGetWindowUserPointer(win)) = true; });
  glfwSetCursorPosCallback(
      w, [](GLFWwindow* win, double, double) { *static_cast<bool*>(glfwGetWindowUserPointer(win)) = true; });
  const long long period = 1000000000LL / 60;
  long long deadline = nowNs() + period;
  for (int frame = 1; !gStop && !glfwWindowShouldClose(w); ++frame) {
    if (continuous) {
      glfwPollEvents();
      drawQuads(frame);
      glfwSwapBuffers(w);
      const long long left = deadline - nowNs();
      if (left > 0) {
        timespec ts{static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
        nanosleep(&ts, nullptr);
      }
      deadline += period;
      if (deadline < nowNs()) deadline = nowNs() + period;
    } else {
      glfwWaitEventsTimeout(0.5);  // wakes now and then to see a stop signal
      if (dirty) {
        dirty = false;
        drawQuads(frame);
        glfwSwapBuffers(w);
      }
    }
  }
  glfwDestroyWindow(w);
  glfwTerminate();
  return 0;
}
