// Fuzzes the camera stream description parser with arbitrary parameter values.
#include <cstddef>
#include <cstdint>

#include "elements/HXCameraSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HXCameraSource s = hx_parse_camera_source(data, size);
  if (s.location.size() > HXCameraSource::kLocationMax) __builtin_trap();
  if (s.format.size() > HXCameraSource::kFormatMax) __builtin_trap();
  if (s.builtInDemo) __builtin_trap();
  (void)s.ForcedFormat();
  return 0;
}
