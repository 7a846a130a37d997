/*
 * Compares a captured frame with a stored PNG, or overwrites that PNG when the environment asks
 * for it. The frame is first copied with full alpha, so every image written here shows its colours
 * whatever alpha was captured. A missing reference, a different size or too large a colour
 * difference each leaves the actual frame in the build folder, and the assertion text carries the
 * paths and numbers.
 */
#include "support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace golden {

namespace {

// Unset, empty and exactly "0" mean compare; any other value, even "no", rewrites the references.
bool updating() {
  const char* v = std::getenv("OXA_UPDATE_GOLDEN");
  return v && *v && std::strcmp(v, "0") != 0;
}

// Opaque copy: the comparison and the saved images show colour only.
FrameImage opaque(const FrameImage& in) {
  FrameImage out = in;
  // Alpha is the last of four bytes per pixel, so this touches indices 3, 7, 11 and so on.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return out;
}

bool save(const FrameImage& image, const std::string& path, std::string* error) {
  std::error_code ec;
  // With ec passed, a folder error does not throw; the result comes from SavePng alone.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return SavePng(image, path, error);
}

}  // namespace

std::string GoldenPath(const std::string& suite, const std::string& name) {
  return std::string(OXA_GOLDEN_DIR) + "/" + suite + "/" + name + ".png";
}

::testing::AssertionResult MatchesGolden(const std::string& suite, const std::string& name, const FrameImage& captured,
                                         int tolerance) {
  const FrameImage frame = opaque(captured);
  const std::string ref = GoldenPath(suite, name);
  std::string error;
  if (updating()) {
    if (!save(frame, ref, &error)) return ::testing::AssertionFailure() << "cannot write " << ref << ": " << error;
    return ::testing::AssertionSuccess() << "rewrote " << ref;
  }
  const std::string outDir = std::string(OXA_BUILD_DIR) + "/golden-out/" + suite + "/";
  const std::string actualPath = outDir + name + ".actual.png";
  FrameImage expected;
  if (!LoadPng(ref, &expected, &error)) {
    save(frame, actualPath, nullptr);
    return ::testing::AssertionFailure() << "no reference " << ref << " (" << error << "); the actual frame is in "
                                         << actualPath << "; OXA_UPDATE_GOLDEN=1 creates the reference";
  }
  // The sizes must agree before the loop, which reads both images at the frame's coordinates.
  if (expected.width != frame.width || expected.height != frame.height) {
    save(frame, actualPath, nullptr);
    return ::testing::AssertionFailure() << "frame " << frame.width << "x" << frame.height << " but reference "
                                         << expected.width << "x" << expected.height << "; actual in " << actualPath;
  }
  // Starts as the reference, so matching pixels only need dimming in place.
  FrameImage diff = opaque(expected);
  size_t bad = 0;
  int worst = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* a = frame.At(x, y);
      const uint8_t* e = expected.At(x, y);
      int d = 0;
      // The largest channel difference counts, not the sum: at tolerance 8, differences of 8, 8, 8
      // pass and 9, 0, 0 fails.
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(e[c])));
      uint8_t* o = &diff.rgba[(size_t(y) * frame.width + x) * 4];
      if (d > tolerance) {
        // True for the first bad pixel alone; rows are scanned from y = 0, so it is the leftmost
        // one in the lowest-numbered bad row.
        if (bad++ == 0) {
          firstX = x;
          firstY = y;
        }
        worst = std::max(worst, d);
        o[0] = 255;
        o[1] = o[2] = 0;
      } else {
        // A channel of 200 becomes 50.
        for (int c = 0; c < 3; ++c) o[c] = uint8_t(o[c] / 4);
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  save(frame, actualPath, nullptr);
  save(diff, outDir + name + ".diff.png", nullptr);
  return ::testing::AssertionFailure() << bad << " pixels differ from " << ref << " by more than " << tolerance
                                       << " (worst " << worst << ", first at " << firstX << "," << firstY << "); see "
                                       << actualPath << " and " << name << ".diff.png";
}

}  // namespace golden
