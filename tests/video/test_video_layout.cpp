// Pure parts of the video layer: which locations may open, ring sizes and safe
// rates, the one output layout of pictures, sound conversion, frame hand-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "video/ALObj.h"
#include "video/ALOutputFormat.h"
#include "video/VAVAudioConverter.h"
#include "video/VAVFrameRing.h"
#include "video/VAVLocation.h"
#include "video/VAVPictureConverter.h"
#include "video/VAVideo.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

TEST(VideoLocation, OnlyNetworkSchemesOpen) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"http://127.0.0.1:8080/cam.mjpg", true},
      {"HTTPS://cam.local/live.m3u8", true},
      {"rtsp://user:pw@10.0.0.2:554/stream1", true},
      {"rtmp://host/app/key", true},
      {"udp://239.0.0.1:1234", true},
      {"file:///etc/passwd", false},
      {"file:/etc/passwd", false},
      {"/etc/passwd", false},
      {"concat:a.ts|b.ts", false},
      {"concat:http://a|http://b", false},
      {"subfile,,start,0,end,10,,:http://x/", false},
      {"data:video/mp4;base64,AAAA", false},
      {"pipe:0", false},
      {"crypto+file:///x", false},
      {"hls+file://x/y.m3u8", false},
      {"http://", false},
      {"", false},
      {nullptr, false},
      {"http://host/\npath", false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(VAVLocation::IsNetworkUrl(c.url, &why), c.ok) << (c.url ? c.url : "(null)");
    // A refusal has to give its reason; for an accepted location the content of why is left
    // unchecked.
    if (!c.ok) {
      EXPECT_FALSE(why.empty());
    }
  }
}

// The upper-case MJPEG entry makes the name match case-insensitive. The refused names include real
// ffmpeg formats such as concat and lavfi, so being known to ffmpeg does not make a name
// acceptable here.
TEST(VideoLocation, ForcedFormatsAreKnownDemuxersOnly) {
  for (const char* ok :
       {"mjpeg", "mpjpeg", "h264", "hevc", "hls", "rtsp", "mpegts", "flv", "mp4", "mov", "matroska", "MJPEG"})
    EXPECT_TRUE(VAVLocation::IsAllowedFormat(ok)) << ok;
  // Null and empty both pass, so a caller that forces no format is not refused.
  EXPECT_TRUE(VAVLocation::IsAllowedFormat(nullptr));
  EXPECT_TRUE(VAVLocation::IsAllowedFormat(""));
  for (const char* bad : {"concat", "image2", "lavfi", "sdp", "ffmetadata", "tee", "nonexistent"})
    EXPECT_FALSE(VAVLocation::IsAllowedFormat(bad)) << bad;
}

TEST(VideoDecoderSizing, RingsFollowRateAndPreBuffering) {
  struct Case {
    float rate, pre;
    size_t video, audio;
  } cases[] = {{25, 0.25f, 6, 6}, {10, 0.25f, 5, 2}, {0, 0.25f, 5, 20}, {60, 1.0f, 60, 60}};
  for (const auto& c : cases) {
    size_t v = 0, a = 0;
    VAVideo::RingSizes(c.rate, c.pre, v, a);
    EXPECT_EQ(v, c.video) << c.rate;
    EXPECT_EQ(a, c.audio) << c.rate;
  }
}

// The arguments are numerator and denominator. A zero denominator, a zero rate and a negative rate
// all end at the default, while 90000/1 is a valid number but too fast and gets its own fallback.
// 30000/1001 is an ordinary rate and must come through unchanged.
TEST(VideoDecoderSizing, UnknownOrAbsurdRatesGetSafeValues) {
  EXPECT_FLOAT_EQ(VAVideo::SafeFrameRate(25, 0), VAVideo::kDefaultFrameRate);
  EXPECT_FLOAT_EQ(VAVideo::SafeFrameRate(0, 0), VAVideo::kDefaultFrameRate);
  EXPECT_FLOAT_EQ(VAVideo::SafeFrameRate(-1, 1), VAVideo::kDefaultFrameRate);
  EXPECT_FLOAT_EQ(VAVideo::SafeFrameRate(90000, 1), VAVideo::kTooFastFallback);
  EXPECT_NEAR(VAVideo::SafeFrameRate(30000, 1001), 29.97f, 0.01f);
  // Converting an infinite or NaN float to an integer is undefined in C++, so RingSizes has to
  // catch both before it computes a size; the video ring then gets its minimum.
  size_t v = 0, a = 0;
  VAVideo::RingSizes(INFINITY, 0.25f, v, a);
  EXPECT_EQ(v, 5u);
  VAVideo::RingSizes(NAN, 0.25f, v, a);
  EXPECT_EQ(v, 5u);
}

TEST(VideoPictures, PixelFormatsByName) {
  // The result counts bytes for formats that keep a whole pixel together in one plane. Zero marks
  // formats spread over several planes, NV12 included, for which no single per-pixel size exists.
  EXPECT_EQ(VAVPictureConverter::PackedBytesPerPixel(AV_PIX_FMT_RGBA), 4);
  EXPECT_EQ(VAVPictureConverter::PackedBytesPerPixel(AV_PIX_FMT_RGB24), 3);
  EXPECT_EQ(VAVPictureConverter::PackedBytesPerPixel(AV_PIX_FMT_BGRA), 4);
  EXPECT_EQ(VAVPictureConverter::PackedBytesPerPixel(AV_PIX_FMT_RGB565LE), 2);
  EXPECT_EQ(VAVPictureConverter::PackedBytesPerPixel(AV_PIX_FMT_YUV420P), 0);  // planar
  EXPECT_EQ(VAVPictureConverter::PackedBytesPerPixel(AV_PIX_FMT_NV12), 0);
  VAVideo v;
  // The setter turns down a format whose packed size is 0, and the getter then confirms the
  // accepted one. Neither needs a loaded stream.
  EXPECT_FALSE(v.SetVAVPixelFormat(AV_PIX_FMT_YUV420P));
  EXPECT_TRUE(v.SetVAVPixelFormat(AV_PIX_FMT_RGBA));
  EXPECT_EQ(v.GetVAVPixelFormat(), AV_PIX_FMT_RGBA);
}

namespace {

struct FrameFree {
  // av_frame_free takes the pointer's address and nulls it, here just the local copy f. It also
  // drops the frame's references to its buffers.
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A decoded-looking YUV picture whose top half is white and bottom half black.
FramePtr yuvPicture(int w, int h) {
  FramePtr f(av_frame_alloc());
  // Width, height and format must be set before av_frame_get_buffer, which sizes the planes from
  // them.
  f->width = w;
  f->height = h;
  f->format = AV_PIX_FMT_YUV420P;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
  // compile in a function that returns one.
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  // Rows are stepped by linesize, which may be larger than the width because of padding. 235 and
  // 16 are white and black in limited-range luma.
  for (int y = 0; y < h; ++y) std::memset(f->data[0] + y * f->linesize[0], y < h / 2 ? 235 : 16, size_t(w));
  // In 4:2:0 both chroma planes have half the width and half the height, and 128 means no colour.
  // The sizes passed in are even, so the halves are exact.
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < h / 2; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, size_t(w / 2));
  return f;
}

}  // namespace

TEST(VideoPictures, EveryPictureBecomesExactlyTheOutputSizeBottomRowFirst) {
  // A 1080p H.264 picture is decoded into a 1088-row buffer; the output stays
  // 1920 × 1080 and any other picture size is scaled to it.
  VAVPictureConverter conv;
  // Setup runs once and the same converter then takes all three picture sizes, so Convert must
  // adapt when the source size changes between calls.
  ASSERT_TRUE(conv.Setup(1920, 1080, AV_PIX_FMT_RGBA));
  // Alignment 1 means rows without padding: 1920 × 1080 × 4 = 8294400 bytes.
  EXPECT_EQ(conv.FrameBytes(), size_t(av_image_get_buffer_size(AV_PIX_FMT_RGBA, 1920, 1080, 1)));
  for (auto size : {std::make_pair(1920, 1080), std::make_pair(1920, 1088), std::make_pair(640, 360)}) {
    FramePtr pic = yuvPicture(size.first, size.second);
    std::vector<uint8_t> out;
    ASSERT_TRUE(conv.Convert(pic.get(), out)) << size.second;
    ASSERT_EQ(out.size(), size_t(1920) * 1080 * 4);
    const size_t row = 1920 * 4;
    // Row 1079 starts at byte 1079 × 7680 = 8286720, and the byte read there is the red of its
    // first pixel. The limits 200 and 40 leave room for rounding in scaling and colour conversion.
    EXPECT_GT(out[(1080 - 1) * row], 200) << "top of the picture is the last row";
    EXPECT_LT(out[0], 40) << "bottom of the picture is the first row";
  }
}

TEST(VideoSound, ChunksAreInterleavedInTheirOwnSampleFormat) {
  // Out: channel count and sample format (0 u8, 1 s16, 2 s32, 3 float).
  struct Case {
    AVSampleFormat fmt;
    int channels;
    int outChannels;
    // Planar input keeps its sample type but comes out interleaved. Doubles become float and
    // 64-bit integers become 32-bit. Layouts of 3 and 7 channels are reduced to stereo, while 1,
    // 2, 4, 6 and 8 stay as they are.
    int outFormat;
  } cases[] = {{AV_SAMPLE_FMT_FLTP, 2, 2, 3}, {AV_SAMPLE_FMT_FLTP, 1, 1, 3}, {AV_SAMPLE_FMT_S16P, 6, 6, 1},
               {AV_SAMPLE_FMT_S32, 2, 2, 2},  {AV_SAMPLE_FMT_DBL, 2, 2, 3},  {AV_SAMPLE_FMT_U8, 1, 1, 0},
               {AV_SAMPLE_FMT_S64P, 4, 4, 2}, {AV_SAMPLE_FMT_S16, 8, 8, 1},  {AV_SAMPLE_FMT_FLTP, 3, 2, 3},
               {AV_SAMPLE_FMT_S16P, 7, 2, 1}};
  for (const auto& c : cases) {
    FramePtr f(av_frame_alloc());
    f->format = c.fmt;
    f->sample_rate = 44100;
    f->nb_samples = 1152;  // an MP3 frame
    av_channel_layout_default(&f->ch_layout, c.channels);
    ASSERT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    // The new buffers are not cleared, so they are silenced here. Planar audio has one plane per
    // channel, packed audio a single plane for all of them, and linesize[0] is the size of each
    // plane.
    for (int p = 0; p < 8 && f->extended_data && p < (av_sample_fmt_is_planar(c.fmt) ? c.channels : 1); ++p)
      std::memset(f->extended_data[p], 0, size_t(f->linesize[0]));
    VAVAudioConverter conv;
    std::vector<uint8_t> out;
    int channels = 0, format = -1;
    ASSERT_TRUE(conv.Convert(f.get(), out, channels, format)) << av_get_sample_fmt_name(c.fmt);
    EXPECT_EQ(channels, c.outChannels) << av_get_sample_fmt_name(c.fmt) << " " << c.channels;
    EXPECT_EQ(format, c.outFormat) << av_get_sample_fmt_name(c.fmt);
    // Formats 2 and 3 both take 4 bytes a sample. Six channels of 16-bit sound give 1152 × 2 × 6 =
    // 13824 bytes.
    const size_t bytes = c.outFormat == 0 ? 1 : c.outFormat == 1 ? 2 : 4;
    EXPECT_EQ(out.size(), size_t(1152) * bytes * size_t(channels)) << av_get_sample_fmt_name(c.fmt);
  }
  VAVAudioConverter conv;
  FramePtr empty(av_frame_alloc());
  std::vector<uint8_t> out;
  int channels = 0, format = -1;
  EXPECT_FALSE(conv.Convert(empty.get(), out, channels, format));  // no rate, no samples: refused, no division
}

namespace {

// OpenAL implementations with more or fewer formats: the core ones (8 and
// 16-bit mono and stereo), plus float, plus the surround layouts.
int coreOnly(int channels, int format) {
  // The fake format number spells out what was asked for: 121 is 2 channels in format 1. Zero
  // means unsupported, so the table below can tell from alFormat which request was finally
  // accepted.
  return (channels == 1 || channels == 2) && (format == 0 || format == 1) ? 100 + channels * 10 + format : 0;
}
int withFloat(int channels, int format) {
  return (channels == 1 || channels == 2) && format != 2 ? 100 + channels * 10 + format : 0;
}
int everything(int channels, int format) {
  return 100 + channels * 10 + format;
}

}  // namespace

TEST(VideoSound, OutputFormatFallsBackToStereoThenTo16Bit) {
  struct Case {
    int (*select)(int, int);
    int channels, format;
    int alFormat;
    bool downmix, to16;
  } cases[] = {
      {everything, 6, 3, 163, false, false},  // native 5.1 float
      {withFloat, 6, 3, 123, true, false},    // stereo float, mixed down
      {coreOnly, 6, 3, 121, true, true},      // stereo 16-bit, mixed down and converted
      {coreOnly, 2, 3, 121, false, true},     // float stereo as 16-bit
      {coreOnly, 1, 2, 111, false, true},     // 32-bit mono as 16-bit mono
      {withFloat, 1, 3, 113, false, false},   // float mono as it is
      {coreOnly, 8, 1, 121, true, false},     // 7.1 16-bit mixed down
      {coreOnly, 2, 0, 120, false, false},    // 8-bit stereo as it is
  };
  // The rows fix the order of fallbacks: the sample type is kept while stereo can still carry it,
  // so 5.1 float becomes stereo float where that exists and 16-bit only where it does not. Mono is
  // never widened to stereo.
  for (const Case& c : cases) {
    const ALOutputPlan plan = PlanALOutput(c.channels, c.format, c.select);
    EXPECT_EQ(plan.alFormat, c.alFormat) << c.channels << " ch, format " << c.format;
    EXPECT_EQ(plan.downmix, c.downmix) << c.channels << " ch, format " << c.format;
    EXPECT_EQ(plan.to16, c.to16) << c.channels << " ch, format " << c.format;
  }
  auto none = [](int, int) { return 0; };
  EXPECT_EQ(PlanALOutput(2, 1, none).alFormat, 0) << "nothing playable: no sound";
  // The fake selector would answer 124 here, so the zero has to come from PlanALOutput itself.
  EXPECT_EQ(PlanALOutput(2, 4, everything).alFormat, 0) << "64-bit samples never play";
}

TEST(VideoSound, DownmixToStereoAndConversionTo16Bit) {
  ALOutputPlan mix;
  mix.downmix = true;
  {
    // Two sample frames of 4, 6 and 8 channels, 16-bit.
    struct Case {
      int channels;
      std::vector<int16_t> in;
      // With 4 channels each side is the mean of its front and rear: (100 + 300) / 2 = 200. With
      // 6, the centre joins both sides and the fraction is cut: (20 + 30 + 60) / 3 gives 36. With
      // 8, four channels are averaged: (20 + 30 + 60 + 80) / 4 gives 47.
      std::vector<int16_t> out;
    } cases[] = {
        {4, {100, 200, 300, 400, -4, -8, -4, -8}, {200, 300, -4, -8}},
        {6, {10, 20, 30, 40, 50, 60, 0, 0, 3, 9, 0, 0}, {30, 36, 1, 1}},  // c2 both sides, c3 dropped
        {8, {10, 20, 30, 40, 50, 60, 70, 80, 1, 1, 1, 1, 1, 1, 1, 1}, {40, 47, 1, 1}},
    };
    for (auto& c : cases) {
      // ALShapeChunk rewrites the buffer in place, so each case works on a copy and c.in keeps the
      // original length for the size check.
      std::vector<int16_t> buf = c.in;
      const size_t bytes = ALShapeChunk(reinterpret_cast<uint8_t*>(buf.data()), buf.size() * 2, c.channels, 1, mix);
      ASSERT_EQ(bytes, c.in.size() * 2 / size_t(c.channels) * 2) << c.channels;
      // The bytes past the returned length are leftovers of the input and are cut off before
      // comparing.
      buf.resize(bytes / 2);
      EXPECT_EQ(buf, c.out) << c.channels;
    }
  }
  {
    // 4-channel float mixed and converted: the length halves twice.
    ALOutputPlan both = mix;
    both.to16 = true;
    std::vector<float> in = {0.5f, -0.5f, 0.25f, -0.25f, 2.0f, -2.0f, 2.0f, -2.0f};
    const size_t bytes = ALShapeChunk(reinterpret_cast<uint8_t*>(in.data()), in.size() * 4, 4, 3, both);
    // 8 floats are 32 bytes; the mix to stereo leaves 16 and the 16-bit conversion 8.
    ASSERT_EQ(bytes, 8u);
    int16_t out[4];
    // Copying the bytes out avoids reading float storage through an int16_t pointer, which the
    // aliasing rules forbid.
    std::memcpy(out, in.data(), sizeof out);
    EXPECT_EQ(out[0], 12288);  // (0.5 + 0.25) / 2 × 32768
    EXPECT_EQ(out[1], -12288);
    EXPECT_EQ(out[2], 32767) << "beyond full scale stays at the extreme";
    EXPECT_EQ(out[3], -32768);
  }
  {
    ALOutputPlan conv;
    conv.to16 = true;
    // Conversion keeps the upper 16 bits: 2^30 / 65536 = 16384, and the two extremes land on 32767
    // and -32768. The lowest value is written as a subtraction because 2147483648 does not fit in
    // an int.
    std::vector<int32_t> in = {1 << 30, -(1 << 30), 2147483647, -2147483647 - 1};
    const size_t bytes = ALShapeChunk(reinterpret_cast<uint8_t*>(in.data()), in.size() * 4, 2, 2, conv);
    ASSERT_EQ(bytes, 8u);
    int16_t out[4];
    std::memcpy(out, in.data(), sizeof out);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], -16384);
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], -32768);
  }
}

// These results depend on no OpenAL context being current in the process; a test that left one
// behind would change them.
TEST(VideoSound, NoFormatWithoutAnOpenALContext) {
  EXPECT_EQ(SelALFormat(2, ALObj::kS16), 0);
  EXPECT_EQ(SelALFormat(3, ALObj::kS16), 0);
  EXPECT_EQ(SelALFormat(2, ALObj::kDouble), 0);
  ALObj obj;  // inert: no source
  EXPECT_EQ(obj.GetSource(), 0u);
  EXPECT_FALSE(obj.Play());
  EXPECT_FALSE(obj.GenBuffers(4));
}

TEST(VideoFrames, DueFrameIsTheNewestAndIsGivenOnce) {
  VAVFrameRing ring;
  ring.Reset(4);
  auto pool = std::make_shared<VAVFramePool>(6);
  for (int64_t t : {0, 40000, 80000, 120000}) {
    auto f = pool->Get();
    f->timeUs = t;
    // The callback is asked whether to give up. It always says no here, which is fine while the
    // ring of four has room; a fifth push would wait without end.
    ASSERT_TRUE(ring.PushWait(f, [] { return false; }));
  }
  EXPECT_EQ(ring.TakeDue(-1), nullptr);
  // At 90000 the frames for 0, 40000 and 80000 are all due. The newest is returned and the older
  // two are dropped, which leaves just the one for 120000 in the ring.
  VAVFramePtr due = ring.TakeDue(90000);
  ASSERT_NE(due, nullptr);
  EXPECT_EQ(due->timeUs, 80000);
  EXPECT_EQ(ring.TakeDue(90000), nullptr);  // the same instant again: nothing
  EXPECT_EQ(ring.Size(), 1u);
  // A full ring makes the producer wait until it is told to give up.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.PushWait(pool->Get(), [] { return false; }));
  // The ring now holds 1 + 3 = 4 frames and nobody takes any. The callback says no twice and yes
  // on the third call, so PushWait has to ask repeatedly and then report false.
  int asked = 0;
  EXPECT_FALSE(ring.PushWait(pool->Get(), [&] { return ++asked > 2; }));
}

TEST(VideoFrames, AFetchedFrameOutlivesItsRingAndPool) {
  VAVFramePtr kept;
  {
    VAVFrameRing ring;
    ring.Reset(2);
    auto pool = std::make_shared<VAVFramePool>(2);
    auto f = pool->Get();
    f->bytes.assign(1920 * 1080 * 3, 7);
    ASSERT_TRUE(ring.PushWait(f, [] { return false; }));
    // Dropping the local reference leaves kept as the test's sole hold on the frame once the block
    // ends.
    f.reset();
    kept = ring.TakeDue(0);
  }
  // Ring and pool are destroyed by now, so reading the size and the last byte shows that the frame
  // owns its bytes and does not need the pool to stay alive.
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->bytes.size(), size_t(1920) * 1080 * 3);
  EXPECT_EQ(kept->bytes.back(), 7);
}
