// HXCameraSource — where a camera row's picture comes from.
//
// A server describes a camera stream in the camera's parameter as text: either
// a plain address, or a "url" tag with an optional "format" tag in the tag
// notation of the program's own files. Parsing is pure (no I/O, no locks) so it
// is tested and fuzzed byte by byte.
//
// The demo's camera is not described by any text: it plays the clip shipped
// with the program. That choice is a separate flag set by the program itself
// (demo mode), so no string from a server can ever name a local file.
#pragma once

#include <cstddef>
#include <string>

struct HXCameraSource {
  // Bytes of a description kept (the rest is cut), and of a format name.
  static constexpr size_t kLocationMax = 2047;
  static constexpr size_t kFormatMax = 127;
  // A value must be longer than this to describe a stream at all.
  static constexpr size_t kShortest = 11;
  static constexpr const char* kAutoFormat = "auto";

  std::string location;              // empty: nothing to open
  std::string format = kAutoFormat;  // "auto": let the decoder detect it
  bool builtInDemo = false;          // the program's own clip, not `location`

  // The format to force, or null to probe.
  const char* ForcedFormat() const { return format.empty() || format == kAutoFormat ? nullptr : format.c_str(); }
};

// Reads a camera parameter's value (`size` bytes, not necessarily terminated).
// A value of kShortest bytes or less, or one that holds no location, leaves
// `location` empty. Whitespace around the location and the format is dropped
// (a trailing newline is no part of an address).
HXCameraSource hx_parse_camera_source(const void* data, size_t size);

// The demo's camera: the shipped clip.
HXCameraSource hx_demo_camera_source();

// The shipped clip's file name inside the resource folder.
extern const char* const kDemoCameraClip;
