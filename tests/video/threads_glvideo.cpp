// The video texture drawn for real: frames of a loopback stream uploaded into
// the texture ring and read back from the GL stage; stopping and cancelling
// from other threads while the display thread draws; the sound path with an
// OpenAL context (when the machine offers one) and cleanly off without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/GLScene.h"
#include "video/ALEnv.h"
#include "video/GLVideo.h"
#include "video/StreamServer.h"

using namespace vtest;

namespace {

const std::string kLog = std::string(OXA_BUILD_DIR) + "/video_test_ffmpeg.log";

bool LoadWhenUp(GLVideo& v, const std::string& url, double seconds = 30) {
  return WaitFor([&] { return v.Load(url.c_str(), nullptr); }, seconds);
}

// The quad over the whole stage, texture extent from the video.
void CoverStage(GLVideo& v) {
  const float a = float(GLScene::kWidth) / float(GLScene::kHeight);
  const float u = v.GetTexU(), t = v.GetTexV();
  const float quad[] = {0, 0, -a, -1, 0, u, 0, a, -1, 0, u, t, a, 1, 0, 0, t, -a, 1, 0};
  ASSERT_TRUE(v.SetVertex(quad, 4, GL_QUADS, GL_T2F_V3F));
}

FrameImage DrawFrame(GLScene& scene, GLVideo& v) {
  scene.Frame();
  v.Draw();
  return scene.Read();
}

int Spread(const FrameImage& img) {
  int lo = 255, hi = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4 * 13) {
    lo = std::min<int>(lo, img.rgba[i + 1]);
    hi = std::max<int>(hi, img.rgba[i + 1]);
  }
  return hi - lo;
}

class GLVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_NE(scene_, nullptr) << "no display (run the tests under xvfb-run)";
  }
  GLScene* scene_ = nullptr;
};

}  // namespace

TEST_F(GLVideoTest, StreamFramesAreDrawnAndMoveThroughATwoTextureRing) {
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, "testsrc=size=320x240:rate=25", {"-c:v", "mjpeg"}, "mpjpeg"), kLog);
  auto owned = std::make_unique<GLVideo>();
  GLVideo& v = *owned;
  v.SetPlayAudio(false);
  v.SetUseTimeCode(false);
  v.SetLoadTimeOut(5000);
  v.SetPreBuffering(0.25f);
  v.SetTexBuffered(2);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(v.GetVideoWidth(), 320);
  EXPECT_EQ(v.GetVideoHeight(), 240);
  EXPECT_FLOAT_EQ(v.GetTexU(), 320.0f / 512.0f);
  EXPECT_FLOAT_EQ(v.GetTexV(), 240.0f / 256.0f);
  CoverStage(v);
  ASSERT_TRUE(v.Play());

  FrameImage first, last;
  std::vector<unsigned> drawnTextures;
  ASSERT_TRUE(WaitFor(
      [&] {
        const uint64_t before = v.GetUploadCount();
        FrameImage img = DrawFrame(*scene_, v);
        if (v.GetUploadCount() > before) {
          drawnTextures.push_back(v.GetTexture());
          if (first.Empty()) first = img;
          last = img;
        }
        return drawnTextures.size() >= 12;
      },
      30));
  EXPECT_GT(Spread(last), 100) << "a picture, not a flat colour";
  EXPECT_NE(first.rgba, last.rgba) << "the picture moves";
  ASSERT_NE(v.GetVideoTexture(0), 0u);
  ASSERT_NE(v.GetVideoTexture(1), 0u);
  EXPECT_NE(v.GetVideoTexture(0), v.GetVideoTexture(1));
  for (size_t i = 1; i < drawnTextures.size(); ++i)
    EXPECT_NE(drawnTextures[i], drawnTextures[i - 1]) << "successive uploads alternate";
  // Paused: the last frame stays.
  ASSERT_TRUE(v.Pause());
  const uint64_t uploads = v.GetUploadCount();
  FrameImage a = DrawFrame(*scene_, v);
  FrameImage b = DrawFrame(*scene_, v);
  EXPECT_EQ(v.GetUploadCount(), uploads);
  EXPECT_EQ(a.rgba, b.rgba);
  v.Stop();
  v.DisposeTextures();
  EXPECT_EQ(v.GetVideoTexture(0), 0u);
}

TEST_F(GLVideoTest, StopOnAnotherThreadWhileDrawing) {
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, "testsrc2=size=640x480:rate=25", {"-c:v", "mjpeg"}, "mpjpeg"), kLog);
  auto owned = std::make_unique<GLVideo>();
  GLVideo& v = *owned;
  v.SetPlayAudio(false);
  v.SetTexBuffered(2);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  CoverStage(v);
  ASSERT_TRUE(v.Play());
  ASSERT_TRUE(WaitFor(
      [&] {
        DrawFrame(*scene_, v);
        return v.GetUploadCount() >= 2;
      },
      20));
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    v.Stop();
    stopped = true;
  });
  // The display thread keeps drawing through the stop.
  ASSERT_TRUE(WaitFor(
      [&] {
        DrawFrame(*scene_, v);
        return stopped.load();
      },
      20));
  stopper.join();
  DrawFrame(*scene_, v);
  EXPECT_FALSE(v.Playing());
  // A frame uploaded while the stop ran must not switch the picture back on.
  EXPECT_FALSE(v.GetEnabled());
  v.DisposeTextures();
}

TEST_F(GLVideoTest, ClosingWhileStillOpeningCancelsTheLoad) {
  // The owner goes away while its worker is still inside Load (a stream that
  // would take the full two-minute time-out to fail).
  HttpServer silent(HttpServer::Mode::Silent);
  auto v = std::make_unique<GLVideo>();
  v->SetPlayAudio(false);
  v->SetLoadTimeOut(120000);
  std::atomic<bool> done{false};
  bool loaded = true;
  std::thread worker([&] {
    loaded = v->Load(silent.Url("cam").c_str(), nullptr);
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return silent.Accepted() == 1; }, 20));
  v->ForceExitLoading();
  EXPECT_TRUE(WaitFor([&] { return done.load(); }, 20));
  worker.join();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(v->GetLoadError(), VAVLoadError::Cancelled);
  v->DisposeTextures();
  std::thread deleter([&] { v.reset(); });
  deleter.join();
}

TEST_F(GLVideoTest, SoundIsCleanlyOffWithoutOpenAL) {
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, "testsrc=size=160x120:rate=25[out0];sine=f=440:r=48000[out1]",
                                  {"-c:v", "mpeg1video", "-c:a", "aac"}, "mpegts"),
                 kLog);
  auto owned = std::make_unique<GLVideo>();  // audio wanted, but nothing made an OpenAL context
  GLVideo& v = *owned;
  v.SetTexBuffered(2);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_FALSE(v.GetPlayAudio());
  EXPECT_TRUE(v.GetPlayVideo());
  CoverStage(v);
  ASSERT_TRUE(v.Play());
  EXPECT_TRUE(WaitFor(
      [&] {
        DrawFrame(*scene_, v);
        return v.GetUploadCount() >= 3;
      },
      20));
  v.Stop();
  v.DisposeTextures();
}

namespace {

// OpenAL Soft playing to nowhere (its null output consumes buffers in real
// time), through a config file of the test's own.
class NullSound {
 public:
  NullSound() {
    conf_ = dir_.Path() + "/alsoft.conf";
    std::ofstream(conf_) << "[general]\ndrivers=null\n";
    setenv("ALSOFT_CONF", conf_.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
  }
  ~NullSound() { unsetenv("ALSOFT_CONF"); }

 private:
  TempDir dir_;
  std::string conf_;
};

// A picture that is white for the first half of every second and black for
// the other half, with a tone that sounds exactly while the picture is white.
const char* const kFlashAndTone =
    "nullsrc=s=160x120:r=25,geq=lum='if(lt(mod(T,1),0.5),235,16)':cb=128:cr=128[out0];"
    "aevalsrc='if(lt(mod(t,1),0.5),0.5*sin(2*PI*440*t),0)':s=48000[out1]";

bool White(const FrameImage& img) {
  const size_t mid = (size_t(img.height / 2) * size_t(img.width) + size_t(img.width / 2)) * 4;
  return img.rgba.size() > mid + 1 && img.rgba[mid + 1] > 128;
}

// Draws until `count` black-to-white changes of the picture were seen (or
// the time is up); at each, how far the sound OpenAL plays is from the tone's
// start that goes with it (µs; the tone starts on the stream's whole seconds).
std::vector<int64_t> FlashOffsets(GLScene& scene, GLVideo& v, int64_t soundStartUs, size_t count, double seconds) {
  std::vector<int64_t> offsets;
  bool white = true;  // only a change seen from black counts
  WaitFor(
      [&] {
        // The sound's position as the frame is picked, before the draw: a
        // draw slowed by a loaded machine is the test's delay, not the
        // picture's.
        int64_t heard = 0;
        const bool positioned = v.GetAudioPosition(heard);
        const bool now = White(DrawFrame(scene, v));
        if (now && !white && positioned) {
          int64_t d = (heard - soundStartUs) % 1000000;
          if (d < 0) d += 1000000;
          offsets.push_back(d > 500000 ? d - 1000000 : d);
        }
        white = now;
        return offsets.size() >= count;
      },
      seconds);
  return offsets;
}

std::string Join(const std::vector<int64_t>& v) {
  std::string s;
  for (int64_t x : v) s += std::to_string(x / 1000) + " ms ";
  return s;
}

}  // namespace

TEST_F(GLVideoTest, SoundPlaysThroughOpenALAndThePictureFollowsIt) {
  NullSound sound;
  LogCapture log;
  ALEnv env;
  if (!env.Ok()) GTEST_SKIP() << "no OpenAL device";
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, kFlashAndTone, {"-c:v", "mpeg1video", "-q:v", "4", "-c:a", "aac"}, "mpegts"),
                 kLog);
  auto owned = std::make_unique<GLVideo>();
  GLVideo& v = *owned;
  v.SetUseTimeCode(true);
  v.SetTexBuffered(2);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_TRUE(v.GetPlayAudio());
  EXPECT_TRUE(v.AudioReady()) << "the sound is pre-buffered before Load returns";
  EXPECT_TRUE(log.Contains("prebuffering audio ("));
  EXPECT_TRUE(log.Contains("audio prebuf complete"));
  EXPECT_FALSE(log.Contains("play audio")) << "the sound waits for the clock";
  EXPECT_EQ(v.GetAudioFrameRate(), 48000);
  CoverStage(v);
  ASSERT_TRUE(v.Play());
  EXPECT_TRUE(WaitFor([&] { return log.Contains("play audio"); }, 10));
  auto offsets = FlashOffsets(*scene_, v, v.GetAudioStartTime(), 4, 30);
  ASSERT_EQ(offsets.size(), 4u) << Join(offsets);
  for (int64_t d : offsets) EXPECT_LE(std::llabs(d), 100000) << Join(offsets);
  std::printf("sound against picture at each flash: %s\n", Join(offsets).c_str());
  const uint64_t queued = v.GetAudioChunksQueued();
  EXPECT_TRUE(WaitFor(
      [&] {
        DrawFrame(*scene_, v);
        return v.GetAudioChunksQueued() > queued + 20;
      },
      10))
      << "played buffers are refilled";

  // Paused, the sound stops with the picture; resumed, both go on in step.
  ASSERT_TRUE(v.Pause());
  int64_t at = 0, later = 0;
  EXPECT_TRUE(WaitFor([&] { return !v.GetAudioPosition(at); }, 5)) << "the source pauses";
  ASSERT_TRUE(v.Play());
  EXPECT_TRUE(WaitFor([&] { return v.GetAudioPosition(later); }, 5)) << "and plays again";
  offsets = FlashOffsets(*scene_, v, v.GetAudioStartTime(), 2, 20);
  ASSERT_EQ(offsets.size(), 2u);
  for (int64_t d : offsets) EXPECT_LE(std::llabs(d), 100000) << "after a pause: " << Join(offsets);

  // Silenced and turned on again without reopening: in step again.
  v.SetPlayAudio(false);
  EXPECT_FALSE(v.AudioActive());
  EXPECT_FALSE(v.GetAudioPosition(at));
  v.SetPlayAudio(true);
  EXPECT_TRUE(WaitFor([&] { return v.GetAudioPosition(at); }, 10));
  offsets = FlashOffsets(*scene_, v, v.GetAudioStartTime(), 2, 20);
  ASSERT_EQ(offsets.size(), 2u);
  for (int64_t d : offsets) EXPECT_LE(std::llabs(d), 100000) << "turned on again: " << Join(offsets);
  v.Stop();
  EXPECT_FALSE(v.AudioActive());
  v.DisposeTextures();
}

TEST_F(GLVideoTest, SeekingKeepsSoundAndPictureInStep) {
  NullSound sound;
  ALEnv env;
  if (!env.Ok()) GTEST_SKIP() << "no OpenAL device";
  TempDir dir;
  const std::string clip = dir.Path() + "/flash.mp4";
  Process make({"ffmpeg",    "-nostdin", "-hide_banner", "-loglevel", "error",
                "-y",        "-f",       "lavfi",        "-i",        std::string(kFlashAndTone),
                "-t",        "12",       "-c:v",         "libx264",   "-preset",
                "ultrafast", "-g",       "25",           "-c:a",      "aac",
                clip},
               kLog);
  ASSERT_EQ(make.Wait(60), 0);
  LogCapture log;
  auto owned = std::make_unique<GLVideo>();
  GLVideo& v = *owned;
  v.SetUseTimeCode(true);
  v.SetTexBuffered(2);
  ASSERT_TRUE(v.LoadLocalFile(clip.c_str()));
  ASSERT_TRUE(v.GetPlayAudio());
  CoverStage(v);
  ASSERT_TRUE(v.Play());
  auto offsets = FlashOffsets(*scene_, v, v.GetAudioStartTime(), 1, 20);
  ASSERT_EQ(offsets.size(), 1u);
  ASSERT_TRUE(v.SeekMs(6000));
  EXPECT_TRUE(log.Contains("seeking"));
  EXPECT_TRUE(log.Contains("audio seek"));
  EXPECT_TRUE(log.Contains("seek ok"));
  EXPECT_TRUE(v.AudioReady());
  int64_t heard = 0;
  EXPECT_TRUE(WaitFor(
      [&] {
        DrawFrame(*scene_, v);
        return v.GetAudioPosition(heard);
      },
      10));
  EXPECT_GE(heard, 5900000) << "the sound goes on from the seek target";
  EXPECT_LT(heard, 7500000);
  offsets = FlashOffsets(*scene_, v, v.GetAudioStartTime(), 3, 20);
  ASSERT_EQ(offsets.size(), 3u) << Join(offsets);
  for (int64_t d : offsets) EXPECT_LE(std::llabs(d), 100000) << "after the seek: " << Join(offsets);
  std::printf("sound against picture after a seek: %s\n", Join(offsets).c_str());
  v.Stop();
  v.DisposeTextures();
}

TEST_F(GLVideoTest, AStreamWithoutSoundStillPlaysWithSoundWanted) {
  NullSound sound;
  ALEnv env;
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, "testsrc=size=160x120:rate=25", {"-c:v", "mpeg1video"}, "mpegts"), kLog);
  auto owned = std::make_unique<GLVideo>();
  GLVideo& v = *owned;
  v.SetTexBuffered(2);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_FALSE(v.GetPlayAudio());
  EXPECT_FALSE(v.HasAudioStream());
  CoverStage(v);
  ASSERT_TRUE(v.Play());
  v.SetPlayAudio(true);  // nothing to turn on
  EXPECT_FALSE(v.AudioActive());
  EXPECT_TRUE(WaitFor(
      [&] {
        DrawFrame(*scene_, v);
        return v.GetUploadCount() >= 5;
      },
      20));
  v.Stop();
  v.DisposeTextures();
}
