// A camera over the whole stage: a loopback stream with sound plays silent in
// its row; a click (or Return on the focused row) shows it full size with its
// sound, the mute mark silences it, Escape or a click brings the row back, and
// closing the window takes the view with it.
#include <fstream>

#include "elements/CameraScene.h"
#include "elements/HXCameraFull.h"
#include "support/FrameCapture.h"
#include "ui/HXKeyNav.h"
#include "video/GLVideo.h"

namespace {

using cameratest::CameraScene;

// SetUp installs this as the key-down handler, so keys sent to the scene run through hxkeynav; its
// answer is handed back unchanged, and the narrow text and the user pointer are not needed.
bool navDown(unsigned long code, const char*, const wchar_t* w, long mods, void*) {
  return hxkeynav::KeyDown(code, w, mods);
}
bool navUp(unsigned long code, const char*, const wchar_t* w, long mods, void*) {
  return hxkeynav::KeyUp(code, w, mods);
}

// Adds three things to the camera scene: a sound output that needs no device, keyboard handling,
// and a stream that carries a tone.
class CameraFull : public CameraScene {
 protected:
  // The config file and both variables come before the base SetUp, because OpenAL Soft reads them
  // when it initialises; set later, they could go unnoticed.
  void SetUp() override {
    // OpenAL Soft playing to nowhere, in real time, through a config of our own.
    conf_ = dir_.Path() + "/alsoft.conf";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before ALSOFT_CONF names it.
    std::ofstream(conf_) << "[general]\ndrivers=null\n";
    setenv("ALSOFT_CONF", conf_.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    CameraScene::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked here
    // before the scene is used.
    if (HasFatalFailure()) return;
    Ev()->SetKeyDownEvent(&navDown, nullptr);
    Ev()->SetKeyUpEvent(&navUp, nullptr);
  }
  // Undoes SetUp in reverse: the handlers go while the scene still exists, and hxkeynav, reached
  // through free functions rather than the fixture, is reset so that no key state passes to the
  // next test.
  void TearDown() override {
    Ev()->SetKeyDownEvent(nullptr, nullptr);
    Ev()->SetKeyUpEvent(nullptr, nullptr);
    hxkeynav::Reset();
    CameraScene::TearDown();
  }

  // ffmpeg's moving test picture with a tone, as MPEG-TS over HTTP.
  std::string ServeWithSound() {
    // The port is chosen first because both the ffmpeg command and the returned address need it.
    const int port = vtest::FreePort();
    server_ = std::make_unique<vtest::Process>(
        vtest::FfmpegHttpServer(port, "testsrc=size=320x240:rate=25[out0];sine=f=440:r=48000[out1]",
                                {"-c:v", "mpeg1video", "-q:v", "4", "-c:a", "aac"}, "mpegts"),
        std::string(OXA_BUILD_DIR) + "/camera_test_ffmpeg.log");
    // ffmpeg is a separate process, so the address is handed out only after its port listens.
    // EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(vtest::WaitFor([&] { return cameratest::ListeningOn(port); }, 20));
    return "http://127.0.0.1:" + std::to_string(port) + "/";
  }
  // Null means that no camera was opened. A camera that never plays is still returned, with the
  // failure already recorded.
  HXCamera* PlayingCamera() {
    ServerText(901, ServeWithSound());
    HXCamera* cam = OpenCamera(100);
    if (!cam) return nullptr;
    EXPECT_TRUE(FramesUntil([&] { return cam->GetState() == HXCamera::kPlaying && cam->GetUploadCount() >= 2; }))
        << "state " << cam->GetState();
    return cam;
  }
  static BiInt Centre(const GLRect& r) { return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  // Only the success of the position query counts; the position itself is dropped. Frames are
  // drawn while waiting.
  bool Hears(GLVideo* v) {
    int64_t at = 0;
    return FramesUntil([&] { return v->GetAudioPosition(at); }, 10);
  }

  vtest::TempDir dir_;
  std::string conf_;
  // Held by the fixture so that the stream outlives ServeWithSound().
  std::unique_ptr<vtest::Process> server_;
};

TEST_F(CameraFull, AClickFillsTheStageWithThePictureAndItsSoundEscapeBringsTheRowBack) {
  vtest::LogCapture log;
  HXCamera* cam = PlayingCamera();
  ASSERT_NE(cam, nullptr);
  GLVideo* v = cam->GetVideo();
  ASSERT_NE(v, nullptr);
  // Checked first, so that the silence below means muted sound and not a stream without any.
  EXPECT_TRUE(v->HasAudioStream());
  EXPECT_FALSE(v->AudioActive()) << "silent in the row";
  EXPECT_EQ(cam->GetName(), L"Entrance");

  const BiInt at = Centre(cam->GetScreenRect());
  Click(at.x, at.y);
  HXCameraFull* full = cam->GetFullStage();
  ASSERT_NE(full, nullptr);
  Frames(2);
  EXPECT_EQ(full->GetName(), L"Entrance");
  EXPECT_TRUE(Hears(v)) << "the sound plays full size";
  EXPECT_TRUE(log.Contains("audio prebuf complete"));
  EXPECT_TRUE(log.Contains("play audio"));
  const uint64_t before = v->GetUploadCount();
  ASSERT_TRUE(FramesUntil([&] { return v->GetUploadCount() >= before + 5; })) << "the same decoder feeds the view";

  // The picture as wide as the stage, its aspect kept, on black.
  const FrameImage f = Read();
  const GLRect pic = full->PictureRect();
  EXPECT_EQ(pic.right - pic.left, f.width);
  // The source is 320x240, so a stage 800 wide gives 800 * 240 / 320 = 600 rows; two pixels are
  // left for rounding.
  EXPECT_NEAR(pic.bottom - pic.top, f.width * 240 / 320, 2);
  EXPECT_GT(Spread(f, pic), 100) << "a picture, not a flat colour";
  const int cx = f.width / 2;
  const uint8_t* above = f.At(cx, pic.top - 30);
  ASSERT_NE(above, nullptr);
  // The three channels are summed, so a slightly uneven black still passes.
  EXPECT_LT(above[0] + above[1] + above[2], 30) << "black around the picture";
  EXPECT_GT(WhitePixels(f, full->CloseMarkRect()), 5) << "the close mark";
  EXPECT_GT(WhitePixels(f, full->MuteMarkRect()), 5) << "the mute mark";
  EXPECT_GT(WhitePixels(f, GLRect{0, 0, f.width / 2, pic.top}), 10) << "the camera's name";
  SavePng(f, std::string(OXA_BUILD_DIR) + "/camera_full.png", nullptr);

  // The mute mark silences it and gives the sound back; the view stays.
  const BiInt mute = Centre(full->MuteMarkRect());
  // The view must survive this click, although a click on the picture closes it.
  Click(mute.x, mute.y);
  EXPECT_TRUE(full->GetMuted());
  EXPECT_FALSE(v->AudioActive());
  Frame();
  EXPECT_EQ(cam->GetFullStage(), full);
  Click(mute.x, mute.y);
  EXPECT_FALSE(full->GetMuted());
  EXPECT_TRUE(Hears(v));

  Key(vKEY::vK_ESCAPE);
  EXPECT_EQ(cam->GetFullStage(), nullptr);
  EXPECT_FALSE(v->AudioActive()) << "silent in the row again";
  Frames(2);
  // Counted after the view has gone, so the five further uploads belong to the row alone.
  const uint64_t back = cam->GetUploadCount();
  FrameImage row;
  ASSERT_TRUE(FramesUntil([&] {
    if (cam->GetUploadCount() < back + 5) return false;
    row = Read();
    return true;
  })) << "the row plays on";
  EXPECT_GT(Spread(row, PictureRect(cam, 320, 240)), 100);
}

TEST_F(CameraFull, ReturnOnTheFocusedRowOpensItAClickCloses) {
  HXCamera* cam = PlayingCamera();
  ASSERT_NE(cam, nullptr);
  // Tab puts the focus on the row; Return then acts on whatever has it.
  Key(vKEY::vK_TAB);
  Key(vKEY::vK_RETURN);
  HXCameraFull* full = cam->GetFullStage();
  ASSERT_NE(full, nullptr) << "Return on the focused row";
  Frames(2);
  EXPECT_TRUE(Hears(cam->GetVideo()));
  const BiInt mid = Centre(full->PictureRect());
  Click(mid.x, mid.y);
  EXPECT_EQ(cam->GetFullStage(), nullptr);
  EXPECT_FALSE(cam->GetVideo()->AudioActive());
}

TEST_F(CameraFull, AStreamWithoutSoundShowsFullSizeWithItsMuteMarkCrossedOut) {
  cameratest::MjpegServer server;
  ASSERT_TRUE(server.WaitListening());
  ServerText(901, server.Url());
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return cam->GetState() == HXCamera::kPlaying && cam->GetUploadCount() >= 2; }));
  ASSERT_TRUE(cam->OpenFullStage());
  HXCameraFull* full = cam->GetFullStage();
  const uint64_t before = cam->GetVideo()->GetUploadCount();
  ASSERT_TRUE(FramesUntil([&] { return cam->GetVideo()->GetUploadCount() >= before + 5; })) << "the picture plays";
  EXPECT_FALSE(full->SoundAvailable());
  EXPECT_FALSE(cam->GetVideo()->AudioActive());
  const FrameImage f = Read();
  // With sound, the first test wants more than 5 white pixels in this same rectangle.
  EXPECT_EQ(WhitePixels(f, full->MuteMarkRect()), 0) << "the mark is grey, not white";
  EXPECT_GT(Spread(f, full->PictureRect()), 100);
  Key(vKEY::vK_ESCAPE);
  EXPECT_EQ(cam->GetFullStage(), nullptr);
}

TEST_F(CameraFull, ClosingTheWindowTakesTheViewWithIt) {
  HXCamera* cam = PlayingCamera();
  ASSERT_NE(cam, nullptr);
  cam->OpenFullStage();
  Frames(2);
  // The id is copied while the view exists, since its pointer must not be used after the window
  // closes; the live windows are then searched by id.
  const uint64_t id = cam->GetFullStage()->Id();
  CloseWindow(win_);
  Frames(2);
  bool found = false;
  for (GLWindow* w : GLWindow::GetWindowsArray()) found = found || w->Id() == id;
  EXPECT_FALSE(found);
}

}  // namespace
