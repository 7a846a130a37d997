/*
 * Cuts a parameter's bytes to a bounded string, looks in it for tags and falls back to the whole
 * text as the address when no url is found. The demo source sets only its flag and leaves the
 * location empty.
 */
#include "elements/HXCameraSource.h"

#include <cstring>

#include "model/XMLString.h"

const char* const kDemoCameraClip = "demo_camera.mp4";

namespace {

std::string trimmed(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

HXCameraSource hx_parse_camera_source(const void* data, size_t size) {
  HXCameraSource src;
  // The size is tested before the cut at a NUL, so a 12-byte buffer passes even when its text is
  // shorter.
  if (!data || size <= HXCameraSource::kShortest) return src;
  // The value as a C string: cut at a NUL and at the buffer's size.
  const char* bytes = static_cast<const char*>(data);
  size_t n = 0;
  while (n < size && n < HXCameraSource::kLocationMax && bytes[n] != '\0') ++n;
  std::string text(bytes, n);

  XMLString tags;
  tags.Assign(text);
  const std::string url = trimmed(tags.ExtractTAG("url"));
  const std::string format = trimmed(tags.ExtractTAG("format"));
  src.location = url.empty() ? trimmed(text) : url;
  if (!format.empty()) src.format = format.substr(0, HXCameraSource::kFormatMax);
  return src;
}

HXCameraSource hx_demo_camera_source() {
  HXCameraSource src;
  src.builtInDemo = true;
  return src;
}
