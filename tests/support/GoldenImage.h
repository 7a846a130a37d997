// Reference-image checks for rendering tests.
//
// A test draws one frame, reads it back (ReadFrame) and compares it with
// tests/golden/<suite>/<name>.png. Channels may differ by `tolerance`; anything
// more is a mismatch, and then the actual frame and a diff image (differing pixels
// in red over a dimmed copy of the reference) are written to
// <build>/golden-out/<suite>/ for inspection.
//
// OXA_UPDATE_GOLDEN=1 in the environment rewrites the references instead of
// comparing: look at every rewritten image before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// RGBA pixels, top row first.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Reads the current read buffer of the bound framebuffer: (x, y, w, h) with a
// bottom-left origin, returned top row first.
Frame ReadFrame(int x, int y, int width, int height);

bool WritePng(const std::string& path, const Frame& frame);
bool ReadPng(const std::string& path, Frame& frame);

// The folder of a suite's references.
std::string GoldenPath(const std::string& suite, const std::string& name);

::testing::AssertionResult MatchesGolden(const std::string& suite, const std::string& name,
                                         const Frame& frame, int tolerance = 8);

}  // namespace golden
