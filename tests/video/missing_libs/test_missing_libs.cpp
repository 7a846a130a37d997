// The video layer on a machine without its libraries (built from the same
// sources with a soname that no machine has): a stream fails with the reason
// in the log and a load error the camera row shows, sound stays off, and
// nothing ends the program.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "video/ALEnv.h"
#include "video/ALObj.h"
#include "video/VAVLibs.h"
#include "video/VAVideo.h"
#include "video/VideoLog.h"

namespace {

struct Lines {
  std::mutex m;
  std::vector<std::string> lines;
  static void Sink(VideoLogLevel, const char* line, void* self) {
    auto* me = static_cast<Lines*>(self);
    std::lock_guard<std::mutex> lock(me->m);
    me->lines.emplace_back(line);
  }
  bool Has(const std::string& text) {
    std::lock_guard<std::mutex> lock(m);
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST(VideoWithoutItsLibraries, AStreamFailsWithTheReasonAndTheRestGoesOn) {
  ASSERT_TRUE(vavlibs::OnDemand());
  Lines log;
  VideoSetLogSink(&Lines::Sink, &log, VideoLogLevel::Debug);

  std::string why;
  EXPECT_FALSE(vavlibs::Load(&why));
  EXPECT_NE(why.find("the video libraries could not be loaded"), std::string::npos) << why;
  EXPECT_NE(why.find("libavutil-not-on-this-machine.so.0"), std::string::npos) << why;
  EXPECT_FALSE(vavlibs::Loaded());

  {
    VAVideo video;
    EXPECT_FALSE(video.LoadLocalFile(OXA_RESOURCES_DIR "demo_camera.mp4"));
    EXPECT_EQ(video.GetLoadError(), VAVLoadError::Decoder);
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_FALSE(video.Load("http://127.0.0.1:9/stream.mjpg", nullptr));
    EXPECT_EQ(video.GetLoadError(), VAVLoadError::Decoder);
  }
  EXPECT_TRUE(log.Has("the video libraries could not be loaded")) << "the reason is in the log";

  // Sound: no device, no context, an inert source.
  ALEnv env;
  EXPECT_FALSE(env.Ok());
  ALObj source;
  EXPECT_FALSE(source.Play());
  EXPECT_TRUE(log.Has("audio: the video libraries could not be loaded"));
  VideoSetLogSink(nullptr, nullptr);
}
