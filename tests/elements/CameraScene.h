// Camera rows of the test description "cameras.xml" built by the real builder,
// opened on the stage, with the stream address put into the camera parameter
// as the session's receive thread would, a clock the test moves, and
// loopback stream sources (video/StreamServer.h).
#pragma once

#include "support/LoopbackListen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "model/vglobe.h"
#include "elements/HXCamera.h"
#include "elements/HXElementKinds.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"
#include "ui/UiScene.h"
#include "support/Waits.h"
#include "video/StreamServer.h"

namespace cameratest {

using testnet::ListeningOn;

// An MJPEG stream of ffmpeg's moving test picture with a red band across its
// top (so a picture drawn upside down shows), served once over HTTP.
class MjpegServer {
 public:
  explicit MjpegServer(int width = 320, int height = 240)
      : port_(vtest::FreePort()),
        proc_(vtest::FfmpegHttpServer(port_,
                                      "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                          ":rate=25,drawbox=x=0:y=0:w=iw:h=ih/5:color=red:t=fill",
                                      {"-c:v", "mjpeg", "-q:v", "3"}, "mpjpeg"),
              std::string(OXA_BUILD_DIR) + "/camera_test_ffmpeg.log") {}
  bool WaitListening(double seconds = 20) {
    return proc_.Started() && vtest::WaitFor([&] { return ListeningOn(port_); }, seconds);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void Kill() { proc_.Kill(); }

 private:
  int port_;
  vtest::Process proc_;
};

class CameraScene : public uitest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;
    clock_.Install();
    hx_register_elements();
    HXCamera::SetLoadTimeOutForTests(10000);
    ASSERT_NE(Build("cameras.xml"), nullptr);
  }
  void TearDown() override {
    Scene::TearDown();
    EXPECT_TRUE(HXCamera::WaitVideo()) << "a camera stream did not close";
    EXPECT_EQ(HXCamera::VideoCount(), 0);
    HXCamera::SetLoadTimeOutForTests(0);
    vglobe::gdemo = false;
    clock_.Uninstall();
  }

  // A camera parameter's value, as the receive thread delivers it.
  void ServerText(int sid, const std::string& text) {
    HXData::DispatchServerValue(sid, text.data(), long(text.size()));
  }

  HXWindow* OpenWindow(int iid) {
    HXWindow* w = new HXWindow(FindWindow(iid), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                               HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(3);
    return w;
  }
  static HXCamera* CameraOf(HXWindow* w, int row = 0) {
    if (!w || !w->GetList() || !w->GetList()->GetRow(row)) return nullptr;
    return dynamic_cast<HXCamera*>(w->GetList()->GetRow(row)->GetControl());
  }
  HXCamera* OpenCamera(int iid) {
    win_ = OpenWindow(iid);
    return CameraOf(win_);
  }
  void CloseWindow(HXWindow*& w) {
    w->Destroy();
    Frames(2);
    w = nullptr;
  }

  // Draws frames (the test thread is the display thread) until `done` holds:
  // one frame per poll, at most one every 5 ms, which leaves the decoder
  // threads the processor.
  template <class F>
  bool FramesUntil(F done, double seconds = 20) {
    return testwait::Eventually(
        [&] {
          Frame();
          return done();
        },
        std::chrono::milliseconds(static_cast<long>(seconds * 1000)), std::chrono::milliseconds(5));
  }

  // The picture's rectangle on screen: the row's width, the stream's aspect,
  // centred in the row.
  static GLRect PictureRect(const GLWindow* cam, int videoW, int videoH) {
    const GLRect r = cam->GetScreenRect();
    const int w = r.right - r.left;
    const int h = w * videoH / videoW;
    const int top = (r.top + r.bottom) / 2 - h / 2;
    return GLRect{r.left, top, r.right, top + h};
  }
  // Highest minus lowest green level over a grid of the rectangle.
  static int Spread(const FrameImage& f, const GLRect& r) {
    int lo = 255, hi = 0;
    for (int y = r.top + 2; y < r.bottom - 2; y += 7)
      for (int x = r.left + 2; x < r.right - 2; x += 7)
        if (const uint8_t* p = f.At(x, y)) {
          lo = std::min<int>(lo, p[1]);
          hi = std::max<int>(hi, p[1]);
        }
    return hi - lo;
  }
  static bool Reddish(const uint8_t* p) { return p && p[0] > 180 && p[1] < 90 && p[2] < 90; }
  // Pixels in a band of the rectangle brighter than 200 in every channel (text).
  static int WhitePixels(const FrameImage& f, const GLRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (const uint8_t* p = f.At(x, y))
          if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
    return n;
  }
  static GLRect MiddleBand(const GLWindow* w, int halfHeight) {
    const GLRect r = w->GetScreenRect();
    const int cy = (r.top + r.bottom) / 2;
    return GLRect{r.left, cy - halfHeight, r.right, cy + halfHeight};
  }

  testclock::Clock clock_;
  HXWindow* win_ = nullptr;
};

}  // namespace cameratest
