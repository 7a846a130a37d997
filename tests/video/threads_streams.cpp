// The decoder against real streams on loopback: MJPEG over HTTP, H.264 in
// MPEG-TS over HTTP at 1920 × 1080, an HLS playlist, the program's own clip;
// and the ways a stream fails: a dead address, a server that never answers, a
// stream that stops mid-way, refused locations, a load stopped from another
// thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "video/StreamServer.h"
#include "video/VAVideo.h"

using namespace vtest;

// Decoders live on the heap in these tests: std::mutex has no destructor
// ThreadSanitizer sees, so an object made later at the same stack address
// would inherit the lock history of the old one's mutexes.
namespace {

// Every ffmpeg run in these tests is given this one path, the stream servers as well as the short
// runs that make clips.
const std::string kLog = std::string(OXA_BUILD_DIR) + "/video_test_ffmpeg.log";

// Loads `url` again and again until the server (just started) answers.
bool LoadWhenUp(VAVideo& v, const std::string& url, const char* format = nullptr, double seconds = 30) {
  // Each round calls Load again on the same decoder, so the tests rely on a failed Load leaving it
  // ready for another try. `seconds` limits the retries as a whole, while the decoder's own load
  // time-out limits a single attempt. After a false result, GetLoadError tells about the last
  // attempt.
  return WaitFor([&] { return v.Load(url.c_str(), format); }, seconds);
}

// Plays and waits until `count` frames were shown; the frames' buffers.
std::vector<VAVFramePtr> Show(VAVideo& v, size_t count, double seconds = 30) {
  // The predicate does the collecting as a side effect, so the result of WaitFor is dropped and
  // callers check the size instead. A poll adds at most one frame, which is why they can compare
  // with exactly `count`; a smaller size means the time ran out. A null frame only means that
  // nothing was due at that poll.
  std::vector<VAVFramePtr> shown;
  WaitFor(
      [&] {
        if (VAVFramePtr f = v.GetVFrame()) shown.push_back(f);
        return shown.size() >= count;
      },
      seconds);
  return shown;
}

// Compares the whole buffers, so a different size counts as a difference too.
bool Differ(const VAVFrame& a, const VAVFrame& b) {
  return a.bytes != b.bytes;
}

// Not a flat picture: some variety among the bytes.
bool HasPicture(const VAVFrame& f) {
  if (f.bytes.empty()) return false;
  uint8_t lo = 255, hi = 0;
  // A step of 7 shares no factor with 3 or 4 bytes per pixel, so the samples rotate through all
  // colour channels instead of staying on one. A 320 × 240 RGB24 frame of 230400 bytes gives 32915
  // samples.
  for (size_t i = 0; i < f.bytes.size(); i += 7) {
    lo = std::min(lo, f.bytes[i]);
    hi = std::max(hi, f.bytes[i]);
  }
  // The bytes are promoted to int before the subtraction. Samples from 16 to 235 differ by 219 and
  // pass; samples from 120 to 200 differ by 80 and do not.
  return hi - lo > 100;
}

}  // namespace

TEST(VideoStreams, MjpegOverHttpShowsMovingPictures) {
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, "testsrc=size=320x240:rate=25", {"-c:v", "mjpeg", "-q:v", "5"}, "mpjpeg"),
                 kLog);
  ASSERT_TRUE(server.Started());
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  // Limits one attempt to five seconds, well inside the 30 seconds that LoadWhenUp spends on
  // retries.
  v.SetLoadTimeOut(5000);
  v.SetIgnoreTimeStamps(true);  // a live camera: show frames as they come
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/")) << int(v.GetLoadError());
  EXPECT_EQ(v.GetOutputWidth(), 320);
  EXPECT_EQ(v.GetOutputHeight(), 240);
  // Load itself decodes ahead: when it returns, at least a whole ring of frames has been through
  // the decoder. The null frame on the next check therefore comes from not playing yet, not from
  // an empty buffer.
  EXPECT_GE(v.GetDecodedFrames(), v.GetVideoRingSize()) << "pre-buffered before Load returned";
  EXPECT_EQ(v.GetVFrame(), nullptr) << "nothing is due before Play";
  ASSERT_TRUE(v.Play());
  auto shown = Show(v, 10);
  ASSERT_EQ(shown.size(), 10u);
  for (const auto& f : shown) {
    // The exact size, 230400 bytes, shows that rows are packed without padding at their ends.
    ASSERT_EQ(f->bytes.size(), size_t(320) * 240 * 3);
    EXPECT_EQ(f->pixelFormat, AV_PIX_FMT_RGB24);
  }
  EXPECT_TRUE(HasPicture(*shown.back()));
  EXPECT_TRUE(Differ(*shown.front(), *shown.back())) << "the picture moves";
  EXPECT_EQ(v.GetError(), 0);
  EXPECT_TRUE(v.Stop());
}

TEST(VideoStreams, PictureRowsArriveBottomFirst) {
  const int port = FreePort();
  // The box covers rows 0 to 59 of 120, so the source is white above and black below. An upright
  // and a flipped buffer then differ clearly in their first and last rows.
  Process server(FfmpegHttpServer(port, "color=c=black:s=160x120:r=25,drawbox=x=0:y=0:w=160:h=60:color=white:t=fill",
                                  {"-c:v", "mjpeg"}, "mpjpeg"),
                 kLog);
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  // The tests that set no format get three bytes per pixel; this one asks for RGBA, and the
  // offsets below count on four.
  v.SetVAVPixelFormat(AV_PIX_FMT_RGBA);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  // With the largest possible time as argument a buffered frame counts as due, so this test gets a
  // picture without calling Play.
  VAVFramePtr f = v.GetVFrame(INT64_MAX);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->bytesPerPixel, 4);
  const size_t row = 160 * 4;
  // Looks at the first byte of the middle pixel in the last row: 119 * 640 + 320 = 76480. The
  // limits 200 and 50 leave room for JPEG losses, which keep white and black from being exactly
  // 255 and 0.
  EXPECT_GT(f->bytes[119 * row + 80 * 4], 200) << "the white top is the last row";
  EXPECT_LT(f->bytes[0 * row + 80 * 4], 50);
}

TEST(VideoStreams, H264At1080pKeepsItsVisibleSize) {
  const int port = FreePort();
  // A key frame every 25 frames, one second at this rate, lets a client that joins in the middle
  // of the stream start decoding soon.
  Process server(FfmpegHttpServer(port, "testsrc2=size=1920x1080:rate=25",
                                  {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "25",
                                   "-pix_fmt", "yuv420p"},
                                  "mpegts"),
                 kLog);
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  v.SetLoadTimeOut(10000);
  v.SetIgnoreTimeStamps(true);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/", nullptr, 60)) << int(v.GetLoadError());
  EXPECT_EQ(v.GetWidth(), 1920);
  EXPECT_EQ(v.GetHeight(), 1080);
  EXPECT_EQ(v.GetOutputWidth(), 1920);
  EXPECT_EQ(v.GetOutputHeight(), 1080);
  // H.264 codes in blocks of 16 rows, and 1080 / 16 is 67.5, so 68 blocks give 1088 rows. The
  // eight extra rows must stay out of the output size and of the frames checked below.
  EXPECT_EQ(v.GetCodedHeight(), 1088) << "the decoder pads to whole macroblocks";
  ASSERT_TRUE(v.Play());
  auto shown = Show(v, 5, 60);
  ASSERT_EQ(shown.size(), 5u);
  for (const auto& f : shown) {
    EXPECT_EQ(f->width, 1920);
    EXPECT_EQ(f->height, 1080);
    // 1080 rows make 6220800 bytes; with the padding rows left in, it would be 6266880.
    EXPECT_EQ(f->bytes.size(), size_t(1920) * 1080 * 3);
  }
  EXPECT_TRUE(HasPicture(*shown.back()));
  EXPECT_TRUE(Differ(*shown.front(), *shown.back()));
}

namespace {

// Writes an HLS playlist with its segments into `dir` (bounded run of ffmpeg).
bool MakeHls(const std::string& dir) {
  // Segments can only be cut at key frames, so `-g 25` at 25 frames a second is what makes
  // one-second segments possible in the four-second clip. List size 0 keeps all segments in the
  // playlist instead of only the latest ones, and the `vod` type marks it as complete, which gives
  // the reader an end to reach.
  Process make({"ffmpeg",
                "-nostdin",
                "-hide_banner",
                "-loglevel",
                "error",
                "-f",
                "lavfi",
                "-i",
                "testsrc=size=320x240:rate=25:duration=4",
                "-c:v",
                "libx264",
                "-preset",
                "ultrafast",
                "-g",
                "25",
                "-pix_fmt",
                "yuv420p",
                "-f",
                "hls",
                "-hls_time",
                "1",
                "-hls_list_size",
                "0",
                "-hls_playlist_type",
                "vod",
                dir + "/index.m3u8"},
               kLog);
  // Callers use the files at once, so ffmpeg must have exited with status 0 within the limit, not
  // merely have started.
  return make.Wait(120) == 0;
}

}  // namespace

TEST(VideoStreams, HlsPlaylistPlaysThroughItsSegments) {
  TempDir dir;
  ASSERT_TRUE(MakeHls(dir.Path()));
  HttpServer http(HttpServer::Mode::Files, dir.Path());
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  // A single Load is enough here: the files are complete on disk and the server is an object of
  // this test, not an ffmpeg process that still has to come up.
  ASSERT_TRUE(v.Load(http.Url("index.m3u8").c_str(), nullptr)) << int(v.GetLoadError());
  EXPECT_EQ(v.GetOutputWidth(), 320);
  ASSERT_TRUE(v.Play());
  auto shown = Show(v, 8);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_TRUE(Differ(*shown.front(), *shown.back()));
  // Fetching the playlist accounts for one connection; more than one means the reader went on to
  // the segments.
  EXPECT_GT(http.Accepted(), 1) << "segments were fetched";
  // The playlist runs out: the clean end of the stream.
  EXPECT_TRUE(WaitFor(
      [&] {
        // Frames are taken and dropped during the wait, so playback moves on towards the end as it
        // would with a real viewer.
        v.GetVFrame();
        return v.ReaderEnded();
      },
      30));
  // The same value is expected when a server is killed in mid-stream, so it does not tell the two
  // endings apart.
  EXPECT_EQ(v.GetError(), 3);
}

TEST(VideoStreams, PlaylistCannotReachLocalFiles) {
  TempDir dir;
  ASSERT_TRUE(MakeHls(dir.Path()));
  // A playlist whose segments point at local files.
  {
    // The inner scope closes the file, and so flushes it, before the server can hand it out. The
    // segment it names was really written by MakeHls, so the load can not fail merely because the
    // file is absent.
    std::ofstream m3u(dir.Path() + "/evil.m3u8");
    m3u << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nfile://" << dir.Path() << "/index0.ts\n#EXT-X-ENDLIST\n";
  }
  HttpServer http(HttpServer::Mode::Files, dir.Path());
  LogCapture log;
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  v.SetLoadTimeOut(3000);
  EXPECT_FALSE(v.Load(http.Url("evil.m3u8").c_str(), nullptr));
  // Only some error is required, not a particular one, because the playlist itself is on an
  // allowed location and the failure comes later, from what it names.
  EXPECT_NE(v.GetLoadError(), VAVLoadError::None);
}

TEST(VideoStreams, ProgramClipPlaysAndLoopsWithoutNetwork) {
  const std::string clip = std::string(OXA_RESOURCES_DIR) + "demo_camera.mp4";
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  // The same path is first refused by Load and then opened by LoadLocalFile on the same object:
  // local files have their own entry, and a refusal does not spoil the decoder.
  EXPECT_FALSE(v.Load(clip.c_str(), nullptr)) << "a path is not a network location";
  EXPECT_EQ(v.GetLoadError(), VAVLoadError::Refused);
  v.SetLoopInput(true);
  ASSERT_TRUE(v.LoadLocalFile(clip.c_str())) << int(v.GetLoadError());
  EXPECT_EQ(v.GetOutputWidth(), 320);
  EXPECT_EQ(v.GetOutputHeight(), 240);
  ASSERT_TRUE(v.Play());
  // Past the clip's four seconds the pictures keep coming.
  int64_t last = -1;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (VAVFramePtr f = v.GetVFrame()) last = f->timeUs;
        // Times are in microseconds, so this asks for a frame 4.6 seconds after the start of a
        // four-second clip. It can only be reached when the frame times go on rising across the
        // loop; if they began again at the start, the wait would run out.
        return last > v.GetVideoStart() + 4600000;
      },
      20))
      << last;
  EXPECT_FALSE(v.ReaderEnded());
}

// Output rows of a width that is a multiple of 4 (whole words for the
// upload): the decoded width is rounded to the nearest one, overriding an
// output size that was set; widths already a multiple of 4 keep their size.
TEST(VideoStreams, OutputWidthIsRoundedToAMultipleOfFour) {
  TempDir dir;
  struct Case {
    int width;
    int setW, setH;  // output size asked for (0: none)
    int outW, outH;
  } cases[] = {{638, 0, 0, 640, 120}, {637, 0, 0, 636, 120},    {639, 0, 0, 640, 120},
               {640, 0, 0, 640, 120}, {638, 320, 60, 640, 120}, {640, 320, 60, 320, 60}};
  for (const Case& c : cases) {
    const std::string clip = dir.Path() + "/w" + std::to_string(c.width) + ".avi";
    // Widths 638 and 640 occur more than once in the table and so reuse a file name. Without `-y`,
    // ffmpeg, which can not ask because of `-nostdin`, would refuse to overwrite the earlier clip.
    Process make({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=" + std::to_string(c.width) + "x120:rate=25:duration=1", "-c:v", "mjpeg", clip},
                 kLog);
    ASSERT_EQ(make.Wait(30), 0) << c.width;
    auto owned = std::make_unique<VAVideo>();
    VAVideo& v = *owned;
    v.SetOutputSize(c.setW, c.setH);
    ASSERT_TRUE(v.LoadLocalFile(clip.c_str())) << c.width;
    // The decoded width is still reported as it is in the file; only the output is rounded.
    EXPECT_EQ(v.GetWidth(), c.width);
    EXPECT_EQ(v.GetOutputWidth(), c.outW) << c.width << " asked " << c.setW;
    EXPECT_EQ(v.GetOutputHeight(), c.outH) << c.width << " asked " << c.setW;
    ASSERT_TRUE(v.Play());
    auto shown = Show(v, 1);
    ASSERT_EQ(shown.size(), 1u) << c.width;
    EXPECT_EQ(shown[0]->width, c.outW);
    EXPECT_EQ(shown[0]->bytes.size(), size_t(c.outW) * size_t(c.outH) * 3) << c.width;
  }
}

TEST(VideoStreamFailures, DeadAddressFailsAtOnce) {
  LogCapture log;
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  // The time-out is longer than the 15 seconds allowed below, so a decoder that merely waited for
  // it would fail the test.
  v.SetLoadTimeOut(20000);
  const auto start = Clock::now();
  EXPECT_FALSE(v.Load(("http://127.0.0.1:" + std::to_string(FreePort()) + "/").c_str(), nullptr));
  EXPECT_EQ(v.GetLoadError(), VAVLoadError::Open);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(15)) << "refused, not timed out";
  EXPECT_TRUE(log.Contains("open failed")) << log.All();
  EXPECT_FALSE(v.Play());
  EXPECT_EQ(v.GetVFrame(), nullptr);
}

TEST(VideoStreamFailures, SilentServerEndsWithTheLoadTimeOut) {
  HttpServer silent(HttpServer::Mode::Silent);
  LogCapture log;
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  v.SetLoadTimeOut(400);
  EXPECT_FALSE(v.Load(silent.Url("cam").c_str(), nullptr));
  // The log line is the same as for a dead address; the error code is what tells a time-out from a
  // refused connection.
  EXPECT_EQ(v.GetLoadError(), VAVLoadError::TimedOut);
  // One connection only: the load does not try again by itself within its time.
  EXPECT_EQ(silent.Accepted(), 1);
  EXPECT_TRUE(log.Contains("open failed")) << log.All();
}

TEST(VideoStreamFailures, StreamStoppingMidwayEndsTheStream) {
  const int port = FreePort();
  auto server = std::make_unique<Process>(
      FfmpegHttpServer(port, "testsrc=size=320x240:rate=25", {"-c:v", "mjpeg"}, "mpjpeg"), kLog);
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  v.SetLoadTimeOut(1000);
  v.SetIgnoreTimeStamps(true);
  ASSERT_TRUE(LoadWhenUp(v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_TRUE(v.Play());
  ASSERT_EQ(Show(v, 3).size(), 3u);
  // Killed only after three frames were shown, so the loss hits a stream that is playing and not
  // one still loading.
  server->Kill();
  EXPECT_TRUE(WaitFor(
      [&] {
        v.GetVFrame();
        return v.ReaderEnded();
      },
      20));
  EXPECT_EQ(v.GetError(), 3);
  // Nobody called Stop: the decoder leaves the playing state by itself when the stream is lost.
  EXPECT_FALSE(v.IsPlaying());
}

TEST(VideoStreamFailures, RefusedLocationsNeverOpen) {
  HttpServer http(HttpServer::Mode::Files, "/nonexistent");
  struct Case {
    std::string url;
    const char* format;
  } cases[] = {
      {"file:///etc/hostname", nullptr},
      {"/etc/hostname", nullptr},
      {"concat:/etc/hostname|/etc/hostname", nullptr},
      {"data:text/plain;base64,SGVsbG8=", nullptr},
      {"subfile,,start,0,end,0,,:/etc/hostname", nullptr},
      {http.Url("x"), "concat"},
      {http.Url("x"), "image2"},
      {http.Url("x"), "no_such_format"},
  };
  // The first five entries are refused for their location, the last three for the format although
  // their address is plain HTTP. A fresh decoder and log for each entry keep one refusal from
  // passing for the next. The count after the loop shows that both decisions are made before any
  // connection.
  for (const auto& c : cases) {
    LogCapture log;
    auto owned = std::make_unique<VAVideo>();
    VAVideo& v = *owned;
    EXPECT_FALSE(v.Load(c.url.c_str(), c.format)) << c.url;
    EXPECT_EQ(v.GetLoadError(), VAVLoadError::Refused) << c.url;
    EXPECT_TRUE(log.Contains("refused")) << log.All();
  }
  EXPECT_EQ(http.Accepted(), 0) << "nothing was even asked for";
}

TEST(VideoStreamThreads, StopFromAnotherThreadEndsABlockedLoad) {
  HttpServer silent(HttpServer::Mode::Silent);
  auto owned = std::make_unique<VAVideo>();
  VAVideo& v = *owned;
  // Far longer than the waits below, so the load can not end in time through its own time-out;
  // only ForceExit explains it.
  v.SetLoadTimeOut(120000);
  std::atomic<bool> done{false};
  // Starts as true so that the check for false proves that Load returned and stored its answer.
  std::atomic<bool> result{true};
  std::thread loader([&] {
    result = v.Load(silent.Url("cam").c_str(), nullptr);
    done = true;
  });
  // The accepted connection shows that the loader is inside Load and waiting for an answer; an
  // earlier ForceExit would test a load that had not begun.
  ASSERT_TRUE(WaitFor([&] { return silent.Accepted() == 1; }, 20));
  v.ForceExit();
  EXPECT_TRUE(WaitFor([&] { return done.load(); }, 20)) << "the load gave up";
  // Joining first means the loader has finished with the decoder before this thread reads its
  // error and loads again.
  loader.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(v.GetLoadError(), VAVLoadError::Cancelled);
  EXPECT_FALSE(v.Load(silent.Url("cam").c_str(), nullptr)) << "a forced exit stays";
}

TEST(VideoStreamThreads, FrameStaysReadableWhileTheDecoderIsStoppedAndFreed) {
  const int port = FreePort();
  Process server(FfmpegHttpServer(port, "testsrc=size=320x240:rate=25", {"-c:v", "mjpeg"}, "mpjpeg"), kLog);
  auto v = std::make_unique<VAVideo>();
  v->SetIgnoreTimeStamps(true);
  ASSERT_TRUE(LoadWhenUp(*v, "http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_TRUE(v->Play());
  std::atomic<bool> stop{false};
  std::atomic<long> sum{0};
  std::mutex m;
  // `current` is what the two threads share, and `m` guards it; the owning pointer `v` is touched
  // by this thread only.
  VAVideo* current = v.get();
  // A consumer that fetches under a lock and reads the bytes after releasing it.
  std::thread consumer([&] {
    while (!stop) {
      // Declared outside the locked block so that the frame outlives the lock; the bytes are then
      // read while the other thread is free to tear the decoder down.
      VAVFramePtr f;
      {
        std::lock_guard<std::mutex> lock(m);
        if (current) f = current->GetVFrame();
      }
      if (f) {
        long s = 0;
        for (size_t i = 0; i < f->bytes.size(); i += 64) s += f->bytes[i];
        sum += s;
      }
      std::this_thread::yield();
    }
  });
  // Waits until the consumer has really read a frame, so the teardown does not run before it got
  // going.
  ASSERT_TRUE(WaitFor([&] { return sum.load() > 0; }, 20));
  std::unique_ptr<VAVideo> gone;
  {
    // Taking the lock waits for a GetVFrame in progress, and clearing `current` keeps the consumer
    // from starting another. After this block it can still hold a frame but no longer reach the
    // decoder, so Stop and the destruction need no lock.
    std::lock_guard<std::mutex> lock(m);
    current = nullptr;
    gone = std::move(v);
  }
  gone->Stop();
  gone.reset();
  // Set only after the decoder is gone, so the consumer keeps running through the whole teardown.
  stop = true;
  consumer.join();
}
