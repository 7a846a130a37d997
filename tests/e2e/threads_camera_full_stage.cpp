// A camera with sound in the running program: logged in to oxa-sim, whose
// camera parameter names a loopback stream (ffmpeg's test picture with a
// tone); the camera's window plays it silent in its row; a click on the
// picture fills the stage with it and the program's standard output shows
// the sound starting; Escape brings the row back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "e2e/E2EProgram.h"
#include "support/LoopbackListen.h"
#include "elements/HXCamera.h"
#include "elements/HXCameraFull.h"
#include "video/GLVideo.h"
#include "video/StreamServer.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

// Standard output into a file while alive (the program's own stdout lines).
class StdoutToFile {
 public:
  explicit StdoutToFile(const std::string& path) : path_(path) {
    std::fflush(stdout);
    saved_ = dup(1);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  ~StdoutToFile() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  std::string Text() const {
    std::fflush(stdout);
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  int saved_ = -1;
};

class CameraFullStage : public Session {
 protected:
  // The live camera of the open window (null: none), under the window lock.
  static HXCamera* Camera() {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* c = dynamic_cast<HXCamera*>(w))
        if (c->GetPendingState() != GLWindow::kDestroyPending) return c;
    return nullptr;
  }
  static int State(HXCamera* c) {
    hxshell::WinLock lock;
    return GLWindow::WinExist(c) ? c->GetState() : -99;
  }
};

TEST_F(CameraFullStage, ARowWithSoundFillsTheStageAtAClickAndEscapeBringsItBack) {
  vtest::TempDir dir;
  // OpenAL Soft playing to nowhere, in real time.
  const std::string conf = dir.Path() + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=null\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "null", 1);

  const int port = vtest::FreePort();
  vtest::Process ffmpeg(vtest::FfmpegHttpServer(port, "testsrc=size=320x240:rate=25[out0];sine=f=440:r=48000[out1]",
                                                {"-c:v", "mpeg1video", "-q:v", "4", "-c:a", "aac"}, "mpegts"),
                        std::string(OXA_BUILD_DIR) + "/camera_e2e_ffmpeg.log");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  const std::string iface = dir.Path() + "/door.xml";
  std::ofstream(iface) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uinterface>\n  <main iid=\"1\">\n"
                          "    <icon iid=\"10\" pid=\"1\" index=\"8\">Door</icon>\n"
                          "    <window iid=\"100\" pid=\"10\">Door</window>\n"
                          "    <camera iid=\"101\" pid=\"100\" sid=\"901\">Doorbell</camera>\n"
                          "  </main>\n</uinterface>\n";
  std::string hex;
  for (unsigned char ch : url) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", ch);
    hex += b;
  }
  const std::string values = dir.Path() + "/values.txt";
  std::ofstream(values) << "901 " << hex << "\n";
  std::string error;
  OxaSimProcess::Files f(OXA_E2E_DIR "/users.txt", iface, values, {"--heartbeat-ms", "1000"});
  ASSERT_TRUE(sim_.Start(f, &error)) << error;
  ASSERT_TRUE(WaitFor([&] { return testnet::ListeningOn(port); }, 20000)) << "ffmpeg does not serve";

  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  StdoutToFile out(dir.Path() + "/stdout.txt");
  ASSERT_TRUE(ClickIcon(menu, 0));
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); }));
  HXCamera* cam = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (cam = Camera()) != nullptr && State(cam) == HXCamera::kPlaying; }, 30000))
      << "the camera did not play";
  GLRect r = e2e::Locked([&] { return cam->GetScreenRect(); });
  EXPECT_FALSE(e2e::Locked([&] { return cam->GetVideo()->AudioActive(); })) << "silent in the row";
  EXPECT_EQ(out.Text().find("play audio"), std::string::npos);

  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return cam->GetFullStage() != nullptr; }));
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::string text = out.Text();
        return text.find("audio prebuf complete") != std::string::npos && text.find("play audio") != std::string::npos;
      },
      20000))
      << out.Text();
  const FrameImage full = e2e::Display::Get().NextFrame();
  SavePng(full, std::string(OXA_BUILD_DIR) + "/camera_full_stage_screen.png", nullptr);
  const GLRect pic = e2e::Locked([&] { return cam->GetFullStage()->PictureRect(); });
  EXPECT_EQ(pic.right - pic.left, full.width) << "the picture fills the stage's width";

  Ev()->_fireKeyDown(53, nullptr, L"");
  Ev()->_fireKeyUp(53, nullptr, L"");
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_TRUE(WaitFor([&] { return cam->GetFullStage() == nullptr; }));
  EXPECT_FALSE(e2e::Locked([&] { return cam->GetVideo()->AudioActive(); })) << "silent in the row again";
  const uint64_t seen = e2e::Locked([&] { return cam->GetUploadCount(); });
  EXPECT_TRUE(WaitFor([&] { return cam->GetUploadCount() > seen + 5; }, 10000)) << "the row plays on";

  // Logging out closes the stream; its worker is joined before the test ends.
  hx_logout(nullptr);
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_TRUE(HXCamera::WaitVideo());
  EXPECT_EQ(HXCamera::VideoCount(), 0);
  unsetenv("ALSOFT_CONF");
}

}  // namespace
