// Camera rows fed by oxa-sim through the real session client: the server puts
// a stream address into the camera parameter (it arrives on the client's
// receive thread), the window opens and shows that stream; a location the
// server must not make the client open ends with the failure text.
#include <cstdio>

#include "elements/CameraScene.h"
#include "net/obrBrekClient.h"
#include "support/OxaSimProcess.h"

namespace {

using cameratest::CameraScene;
using cameratest::MjpegServer;

std::string Hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof(b), "%02x", c);
    out += b;
  }
  return out;
}

class CameraOnServer : public CameraScene {
 protected:
  void SetUp() override {
    CameraScene::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sim_.Start({OXA_TEST_DATA_DIR "/net/users.txt"}));
    // The value handlers go in before the receive thread starts reading.
    HXData::SetNetClient(&client_);
    ASSERT_TRUE(client_.Connect("alice", "wonderland", "127.0.0.1", sim_.Port()));
  }
  void TearDown() override {
    HXData::SetNetClient(nullptr);
    CameraScene::TearDown();
    client_.Close();
  }
  // The server sets the camera parameter; true once the binding holds it.
  bool ServerSetsCamera(int windowIid, int sid, const std::string& text) {
    if (!sim_.Control("set " + std::to_string(sid) + " " + Hex(text))) return false;
    HXData* d = FindWindow(windowIid)->elements[0].element.data[0];
    return vtest::WaitFor(
        [&] {
          HXData::LockData();
          const bool got = d->GetDataSize() == long(text.size()) &&
                           std::string(reinterpret_cast<const char*>(d->GetData()), text.size()) == text;
          HXData::UnlockData();
          return got;
        },
        10);
  }

  OxaSimProcess sim_;
  obrin::obrBrekClient client_;
};

TEST_F(CameraOnServer, TheWindowShowsTheStreamTheServerNames) {
  MjpegServer server;
  ASSERT_TRUE(server.WaitListening());
  const std::string description = "<url>" + server.Url() + "</url>\n<format>auto</format>";
  ASSERT_TRUE(ServerSetsCamera(100, 901, description));
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->GetSource().location, server.Url());
  ASSERT_TRUE(FramesUntil([&] { return cam->GetUploadCount() >= 5; }, 30)) << "state " << cam->GetState();
  const FrameImage f = Read();
  const GLRect pic = PictureRect(cam, 320, 240);
  EXPECT_GT(Spread(f, pic), 100);
  EXPECT_TRUE(Reddish(f.At((pic.left + pic.right) / 2, pic.top + (pic.bottom - pic.top) / 10)));
}

TEST_F(CameraOnServer, ALocalFileNamedByTheServerIsRefused) {
  vtest::LogCapture log;
  const std::string clip = std::string(OXA_RESOURCES_DIR) + kDemoCameraClip;
  ASSERT_TRUE(ServerSetsCamera(100, 901, "<url>file://" + clip + "</url>"));
  HXCamera* cam = OpenCamera(100);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return cam->GetState() != HXCamera::kOpening; }, 15));
  EXPECT_EQ(cam->GetState(), HXCamera::kFailed);
  EXPECT_EQ(cam->GetMessage(), HXCamera::kFailedText);
  EXPECT_TRUE(log.Contains("refused")) << log.All();
}

}  // namespace
