// Camera rows for real: loopback streams opened on the camera's worker while
// this thread draws frames (it is the display thread), the turning indicator,
// the failure texts, a window closed while its stream is still opening, the
// interface torn down while cameras play, the demo's clip, the shared turn.
#include <chrono>

#include "elements/CameraScene.h"
#include "gl/GLStats.h"
#include "support/FrameCapture.h"

namespace {

using cameratest::CameraScene;
using cameratest::MjpegServer;
using Clock = std::chrono::steady_clock;

class Camera : public CameraScene {};

TEST_F(Camera, LiveStreamIsDrawnUprightAndMoves) {
  MjpegServer server;
  ASSERT_TRUE(server.WaitListening());
  ServerText(901, server.Url());
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->GetSource().location, server.Url());
  ASSERT_TRUE(FramesUntil([&] { return cam->GetState() == HXCamera::kPlaying && cam->GetUploadCount() >= 2; }))
      << "state " << cam->GetState();

  const GLRect pic = PictureRect(cam, 320, 240);
  FrameImage first = Read();
  uint64_t seen = cam->GetUploadCount();
  FrameImage later;
  ASSERT_TRUE(FramesUntil([&] {
    if (cam->GetUploadCount() < seen + 10) return false;
    later = Read();
    return true;
  }));
  EXPECT_GT(Spread(later, pic), 100) << "a picture, not a flat colour";
  EXPECT_NE(first.rgba, later.rgba) << "the picture moves";
  // The red band is at the top of the picture, not at its bottom.
  const int cx = (pic.left + pic.right) / 2, band = (pic.bottom - pic.top) / 10;
  EXPECT_TRUE(Reddish(later.At(cx, pic.top + band))) << "top of the picture";
  EXPECT_FALSE(Reddish(later.At(cx, pic.bottom - band))) << "bottom of the picture";
  // Above and below the picture the row shows the list's backdrop, not video.
  EXPECT_FALSE(Reddish(later.At(cx, pic.top - 6)));
  SavePng(later, std::string(OXA_BUILD_DIR) + "/camera_live.png", nullptr);
}

TEST_F(Camera, IndicatorTurnsByTheClockWhileOpeningThenTheTimeOutText) {
  vtest::HttpServer silent(vtest::HttpServer::Mode::Silent);
  vtest::LogCapture log;
  // Long enough that a slow (sanitized, busy) run still sees the opening
  // phase, short enough to end well inside the wait for the text below.
  HXCamera::SetLoadTimeOutForTests(6000);
  ServerText(901, silent.Url("camera.mjpg"));
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return silent.Accepted() >= 1; }, 10)) << "the worker never connected";
  ASSERT_EQ(cam->GetState(), HXCamera::kOpening);

  const GLRect mid = MiddleBand(cam, 30);
  Frame();
  const FrameImage a = Read();
  EXPECT_GT(Spread(a, mid), 60) << "the indicator is drawn";
  EXPECT_EQ(cam->GetWaitAngle(), 0.0f);
  // However many frames, no step before 125 ms have passed.
  clock_.Advance(124);
  Frames(5);
  EXPECT_EQ(cam->GetWaitAngle(), 0.0f);
  clock_.Advance(1);
  Frame();
  EXPECT_FLOAT_EQ(cam->GetWaitAngle(), -11.25f) << "clockwise";
  Frame();
  EXPECT_NE(Read().rgba, a.rgba) << "the turned indicator is drawn turned";
  Frames(3);
  EXPECT_FLOAT_EQ(cam->GetWaitAngle(), -11.25f);
  // One whole turn in 32 steps, then from 0 again.
  for (int i = 1; i < 32; ++i) {
    clock_.Advance(125);
    Frame();
  }
  EXPECT_EQ(cam->GetWaitAngle(), 0.0f);

  ASSERT_TRUE(FramesUntil([&] { return cam->GetState() != HXCamera::kOpening; }, 15));
  EXPECT_EQ(cam->GetState(), HXCamera::kFailed);
  EXPECT_EQ(cam->GetMessage(), HXCamera::kFailedText);
  Frame();
  EXPECT_GT(WhitePixels(Read(), MiddleBand(cam, 12)), 40) << "the text is drawn";
  EXPECT_TRUE(log.Contains("camera: no picture: timed out")) << log.All();
}

// Every location the camera must not open, and an address nobody answers.
TEST_F(Camera, FailureTextsForDeadAndRefusedLocations) {
  const std::string clip = std::string(OXA_RESOURCES_DIR) + kDemoCameraClip;
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  } cases[] = {
      {"dead address", "http://127.0.0.1:" + std::to_string(vtest::FreePort()) + "/cam", "camera: no picture"},
      {"file protocol", "file://" + clip, "refused"},
      {"plain path of a real clip", clip, "refused"},
      {"concat", "concat:" + clip + "|" + clip, "refused"},
      {"data", "data:text/plain;base64,SGVsbG8gd29ybGQ=", "refused"},
      {"subfile inside a url tag", "<url>subfile,,start,0,end,0,,:" + clip + "</url>", "refused"},
      {"forced unknown format", "<url>http://127.0.0.1:9/cam</url><format>image2</format>", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::LogCapture log;
    ServerText(901, c.text);
    HXCamera* cam = OpenCamera(100);
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return cam->GetState() != HXCamera::kOpening; }, 15));
    EXPECT_EQ(cam->GetState(), HXCamera::kFailed);
    EXPECT_EQ(cam->GetMessage(), HXCamera::kFailedText);
    Frame();
    EXPECT_GT(WhitePixels(Read(), MiddleBand(cam, 12)), 40) << "the text is drawn";
    EXPECT_TRUE(log.Contains(c.logged)) << log.All();
    CloseWindow(win_);
  }
}

TEST_F(Camera, NoLocationTextAndNoRetry) {
  struct Case {
    const char* name;
    int window;
    int sid;
    const char* value;  // null: the server has not answered yet
  } cases[] = {
      {"no value yet", 100, 901, nullptr},
      {"11 bytes", 100, 901, "http://a/bc"},
      {"no parameter at all", 300, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value) ServerText(c.sid, c.value);
    HXCamera* cam = OpenCamera(c.window);
    ASSERT_NE(cam, nullptr);
    Frame();
    EXPECT_EQ(cam->GetState(), HXCamera::kNoLocation);
    EXPECT_EQ(cam->GetMessage(), HXCamera::kNoLocationText);
    EXPECT_GT(WhitePixels(Read(), MiddleBand(cam, 12)), 40) << "the text is drawn";
    // A location arriving later is taken the next time the window opens.
    if (c.sid) ServerText(c.sid, "http://127.0.0.1:9/later");
    Frames(3);
    EXPECT_EQ(cam->GetState(), HXCamera::kNoLocation);
    CloseWindow(win_);
  }
}

TEST_F(Camera, WindowClosedWhileItsStreamIsStillOpening) {
  vtest::HttpServer silent(vtest::HttpServer::Mode::Silent);
  HXCamera::SetLoadTimeOutForTests(HXCamera::kLoadTimeOutMs);  // would block two minutes
  ServerText(901, silent.Url("camera.mjpg"));
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return silent.Accepted() >= 1; }, 10)) << "the worker never connected";
  ASSERT_EQ(cam->GetState(), HXCamera::kOpening);
  EXPECT_EQ(HXCamera::VideoCount(), 1);
  const auto start = Clock::now();
  CloseWindow(win_);
  EXPECT_TRUE(HXCamera::WaitVideo());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(HXCamera::VideoCount(), 0);
}

TEST_F(Camera, InterfaceTornDownWhileCamerasPlay) {
  MjpegServer garden, garage(640, 480);
  ASSERT_TRUE(garden.WaitListening());
  ASSERT_TRUE(garage.WaitListening());
  ServerText(902, garden.Url());
  ServerText(903, garage.Url());
  win_ = OpenWindow(200);
  HXCamera* a = CameraOf(win_, 0);
  HXCamera* b = CameraOf(win_, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The second row lies below the first, out of sight: its stream opens but
  // is not drawn.
  ASSERT_TRUE(FramesUntil([&] { return a->GetUploadCount() >= 2 && b->StreamOpened(); }, 30));
  EXPECT_EQ(HXCamera::VideoCount(), 2);
  // What logging out does: every window destroyed and deleted by the display
  // pass, then the interface tree freed, while the streams close behind.
  for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
  Frame();
  win_ = nullptr;
  free_menu(root_);
  root_ = nullptr;
  EXPECT_TRUE(HXCamera::WaitVideo());
  EXPECT_EQ(HXCamera::VideoCount(), 0);
}

TEST_F(Camera, StreamThatStopsMidwayEndsWithTheFailureText) {
  MjpegServer server;
  ASSERT_TRUE(server.WaitListening());
  ServerText(901, server.Url());
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return cam->GetUploadCount() >= 2; }, 30));
  server.Kill();
  EXPECT_TRUE(FramesUntil([&] { return cam->GetState() == HXCamera::kFailed; }, 20));
  EXPECT_EQ(cam->GetMessage(), HXCamera::kFailedText);
}

TEST_F(Camera, DemoPlaysTheShippedClipWhateverTheParameterSays) {
  vglobe::gdemo = true;
  ServerText(901, "file:///etc/passwd and more");
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->GetSource().builtInDemo);
  ASSERT_TRUE(FramesUntil([&] { return cam->GetUploadCount() >= 2; }, 20)) << "state " << cam->GetState();
  const FrameImage first = Read();
  const uint64_t seen = cam->GetUploadCount();
  FrameImage later;
  ASSERT_TRUE(FramesUntil([&] {
    if (cam->GetUploadCount() < seen + 10) return false;
    later = Read();
    return true;
  }));
  EXPECT_GT(Spread(later, PictureRect(cam, 320, 240)), 100);
  EXPECT_NE(first.rgba, later.rgba);
  SavePng(later, std::string(OXA_BUILD_DIR) + "/camera_demo.png", nullptr);
}

// A new picture is drawn straight at its place on the screen: it renders no
// image off screen and repaints the picture's own rectangle alone; a frame
// without a new picture repaints nothing.
TEST_F(Camera, APictureRepaintsOnlyItself) {
  vglobe::gdemo = true;
  HXCamera* cam = OpenCamera(200);  // two camera rows, one page each: one shows
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return cam->GetUploadCount() >= 2; }, 20)) << "state " << cam->GetState();
  const GLRect pic = PictureRect(cam, 320, 240);
  // A pixel of rounding on each side.
  const uint64_t picturePixels = uint64_t(pic.right - pic.left + 2) * uint64_t(pic.bottom - pic.top + 2);
  uint64_t pictures = 0, repaintsWithoutPicture = 0;
  const uint64_t seen = cam->GetUploadCount();
  // Every frame counted (FramesUntil would draw one more of its own per poll,
  // uncounted, in which pictures arrive too).
  ASSERT_TRUE(testwait::Eventually(
      [&] {
        const GLStats::Counts before = GLStats::Current();
        const uint64_t uploads = cam->GetUploadCount();
        Frame();
        const GLStats::Counts d = GLStats::Since(before, GLStats::Current());
        EXPECT_EQ(d.targetRenders, 0u) << "nothing is rendered off screen for a picture";
        if (cam->GetUploadCount() == uploads) {
          repaintsWithoutPicture += d.repaints;
        } else {
          ++pictures;
          EXPECT_GT(d.repaintedPixels, 0u);
          EXPECT_LE(d.repaintedPixels, picturePixels) << "the picture's rectangle alone";
        }
        return cam->GetUploadCount() >= seen + 10;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(5)));
  EXPECT_GE(pictures, 10u);
  EXPECT_EQ(repaintsWithoutPicture, 0u) << "a frame without a new picture repaints nothing";
}

TEST_F(Camera, AllPicturesTurnTogether) {
  const float before = HXCamera::GetVideoRot();
  HXCamera::RotateVideo(90);
  EXPECT_EQ(HXCamera::GetVideoRot(), before) << "no camera: nothing turns";

  vglobe::gdemo = true;
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return cam->GetUploadCount() >= 2; }, 20));
  const GLRect pic = PictureRect(cam, 320, 240);
  EXPECT_GT(cam->GetFullZoom(), 0.0f);
  const FrameImage upright = Read();
  HXCamera::RotateVideo(90);
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(HXDEF::hxanim_time / 6 / 4 + 1);
    Frame();
  }
  EXPECT_FLOAT_EQ(HXCamera::GetVideoRot(), 90.0f);
  // Turned a quarter: the picture is now taller than wide in the row, so
  // the row's left and right edges at mid-height show no video.
  Frame();
  const FrameImage turned = Read();
  const int cy = (pic.top + pic.bottom) / 2;
  const GLRect row = cam->GetScreenRect();
  const uint8_t* back = turned.At(row.left + 3, row.top + 3);  // the row's backdrop
  auto isBack = [&](const FrameImage& f, int x, int y) {
    const uint8_t* p = f.At(x, y);
    return p && std::abs(p[0] - back[0]) < 6 && std::abs(p[1] - back[1]) < 6 && std::abs(p[2] - back[2]) < 6;
  };
  EXPECT_FALSE(isBack(upright, pic.left + 4, cy)) << "the upright picture reaches the row's edge";
  EXPECT_TRUE(isBack(turned, pic.left + 4, cy)) << "the turned picture leaves the edge";
  SavePng(turned, std::string(OXA_BUILD_DIR) + "/camera_turned.png", nullptr);
  HXCamera::RotateVideo(0);
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(HXDEF::hxanim_time / 6 / 4 + 1);
    Frame();
  }
  EXPECT_FLOAT_EQ(HXCamera::GetVideoRot(), 0.0f);
}

}  // namespace
