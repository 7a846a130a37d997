// What a camera parameter's text describes: a plain address, or "url" and
// "format" tags; short, empty and oversized values.
#include <gtest/gtest.h>

#include <string>

#include "elements/HXCameraSource.h"

namespace {

// Passes the length explicitly, so a NUL inside the text reaches the parser instead of ending the
// string early.
HXCameraSource Parse(const std::string& s) {
  return hx_parse_camera_source(s.data(), s.size());
}

// Each row pairs a raw text with the location and format it must give. Both sides of the 12-byte
// minimum are covered, and so is the fallback to the whole text when no usable url tag is found.
// The NUL row gives its length, 12 + 1 + 12 = 25, because a plain literal would stop at the NUL
// and the tail would never be tested.
TEST(CameraSource, DescriptionsTable) {
  struct Case {
    const char* name;
    std::string text;
    std::string location;
    std::string format;
  } cases[] = {
      {"plain address", "http://10.0.0.7/video.mjpg", "http://10.0.0.7/video.mjpg", "auto"},
      {"exactly 12 bytes is used", "rtsp://a/b12", "rtsp://a/b12", "auto"},
      {"11 bytes is too short", "rtsp://a/b1", "", "auto"},
      {"empty", "", "", "auto"},
      {"url and auto format", "<url>rtsp://cam/live</url>\n<format>auto</format>", "rtsp://cam/live", "auto"},
      {"url and forced format", "<url>http://cam/s</url><format>mjpeg</format>", "http://cam/s", "mjpeg"},
      {"url only", "<url>http://cam/stream</url>", "http://cam/stream", "auto"},
      {"format only: the whole text", "<format>mjpeg</format> http", "<format>mjpeg</format> http", "mjpeg"},
      {"empty url tag: the whole text", "<url></url>http://x/y", "<url></url>http://x/y", "auto"},
      {"empty format keeps auto", "<url>http://cam/s</url><format></format>", "http://cam/s", "auto"},
      {"unclosed url tag: the whole text", "<url>http://cam/s", "<url>http://cam/s", "auto"},
      {"whitespace around is dropped", "  http://cam/stream\r\n", "http://cam/stream", "auto"},
      {"whitespace in tags is dropped", "<url> http://cam/s\n</url><format> hls </format>", "http://cam/s", "hls"},
      {"cut at a NUL", std::string("http://cam/s\0<url>x</url>", 25), "http://cam/s", "auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HXCameraSource s = Parse(c.text);
    EXPECT_EQ(s.location, c.location);
    EXPECT_EQ(s.format, c.format);
    EXPECT_FALSE(s.builtInDemo) << "no text ever selects the program's own clip";
  }
}

TEST(CameraSource, ForcedFormatIsNullOnlyForAuto) {
  EXPECT_EQ(Parse("<url>http://cam/s</url><format>auto</format>").ForcedFormat(), nullptr);
  // Kept in a named variable because the pointer from ForcedFormat is read again on later lines.
  const HXCameraSource s = Parse("<url>http://cam/s</url><format>mpjpeg</format>");
  ASSERT_NE(s.ForcedFormat(), nullptr);
  EXPECT_STREQ(s.ForcedFormat(), "mpjpeg");
}

// The address is 11 + 5000 = 5011 bytes. The text is cut before tags are looked for, so the
// wrapped address loses its closing tag and falls back to the whole text, opening tag included.
TEST(CameraSource, OversizedPartsAreCut) {
  const std::string longUrl = "http://cam/" + std::string(5000, 'a');
  EXPECT_EQ(Parse(longUrl).location.size(), HXCameraSource::kLocationMax);
  // A url tag whose end lies beyond the cut is not a tag any more.
  const std::string cutTag = "<url>" + longUrl + "</url>";
  EXPECT_EQ(Parse(cutTag).location, cutTag.substr(0, HXCameraSource::kLocationMax));
  // Here the whole text is only 340 bytes, so the format tag is found and its content is cut by
  // its own limit.
  const std::string longFormat = "<url>http://cam/s</url><format>" + std::string(300, 'f') + "</format>";
  EXPECT_EQ(Parse(longFormat).format.size(), HXCameraSource::kFormatMax);
}

TEST(CameraSource, NullAndDemo) {
  // The length of 40 would pass the 12-byte minimum, so the null pointer itself must give the
  // empty location.
  EXPECT_TRUE(hx_parse_camera_source(nullptr, 40).location.empty());
  const HXCameraSource demo = hx_demo_camera_source();
  EXPECT_TRUE(demo.builtInDemo);
  EXPECT_TRUE(demo.location.empty()) << "the clip is found by the program, not by a location";
}

}  // namespace
