// Reference-image checks for rendering tests.
//
// A test draws one frame, captures it (FrameCapture.h) and compares it with
// tests/golden/<suite>/<name>.png. Colour channels may differ by `tolerance`;
// anything more is a mismatch, and then the actual frame and a diff image
// (differing pixels in red over a dimmed copy of the reference) are written to
// <build>/golden-out/<suite>/ for inspection. Alpha is not compared: it is not
// part of what a user sees.
//
// OXA_UPDATE_GOLDEN=1 in the environment rewrites the references instead of
// comparing: look at every rewritten image before committing it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/FrameCapture.h"

namespace golden {

// Where a suite's reference lives.
std::string GoldenPath(const std::string& suite, const std::string& name);

::testing::AssertionResult MatchesGolden(const std::string& suite, const std::string& name, const FrameImage& frame,
                                         int tolerance = 8);

}  // namespace golden
