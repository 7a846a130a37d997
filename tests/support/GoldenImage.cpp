#include "support/GoldenImage.h"

#include <png.h>
#include <sys/stat.h>

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace golden {

namespace {

void makeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0775);
  }
}

std::string dirOf(const std::string& path) {
  const size_t s = path.rfind('/');
  return s == std::string::npos ? std::string() : path.substr(0, s);
}

bool updating() {
  const char* v = std::getenv("OXA_UPDATE_GOLDEN");
  return v && *v && std::strcmp(v, "0") != 0;
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};

}  // namespace

Frame ReadFrame(int x, int y, int width, int height) {
  Frame f;
  f.width = width;
  f.height = height;
  std::vector<uint8_t> bottomUp(size_t(width) * height * 4);
  GLint pack = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  f.rgba.resize(bottomUp.size());
  const size_t row = size_t(width) * 4;
  for (int r = 0; r < height; ++r)
    std::memcpy(&f.rgba[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row);
  // The window's alpha is not part of what a user sees.
  for (size_t i = 3; i < f.rgba.size(); i += 4) f.rgba[i] = 255;
  return f;
}

bool WritePng(const std::string& path, const Frame& frame) {
  makeDirs(dirOf(path));
  std::unique_ptr<FILE, FileCloser> fp(fopen(path.c_str(), "wb"));
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp.get());
  png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int r = 0; r < frame.height; ++r)
    png_write_row(png, const_cast<png_bytep>(&frame.rgba[size_t(r) * frame.width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, Frame& frame) {
  std::unique_ptr<FILE, FileCloser> fp(fopen(path.c_str(), "rb"));
  if (!fp) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, fp.get());
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  frame.width = int(png_get_image_width(png, info));
  frame.height = int(png_get_image_height(png, info));
  frame.rgba.assign(size_t(frame.width) * frame.height * 4, 0);
  std::vector<png_bytep> rows(size_t(frame.height));
  for (int r = 0; r < frame.height; ++r) rows[size_t(r)] = &frame.rgba[size_t(r) * frame.width * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::string GoldenPath(const std::string& suite, const std::string& name) {
  return std::string(OXA_GOLDEN_DIR) + "/" + suite + "/" + name + ".png";
}

::testing::AssertionResult MatchesGolden(const std::string& suite, const std::string& name,
                                         const Frame& frame, int tolerance) {
  const std::string ref = GoldenPath(suite, name);
  if (updating()) {
    if (!WritePng(ref, frame)) return ::testing::AssertionFailure() << "cannot write " << ref;
    return ::testing::AssertionSuccess() << "rewrote " << ref;
  }
  const std::string outDir = std::string(OXA_BUILD_DIR) + "/golden-out/" + suite + "/";
  Frame expected;
  if (!ReadPng(ref, expected)) {
    WritePng(outDir + name + ".actual.png", frame);
    return ::testing::AssertionFailure()
           << "no reference " << ref << " (actual frame written to " << outDir
           << "; run with OXA_UPDATE_GOLDEN=1 to create it)";
  }
  if (expected.width != frame.width || expected.height != frame.height) {
    WritePng(outDir + name + ".actual.png", frame);
    return ::testing::AssertionFailure() << "size " << frame.width << "x" << frame.height
                                         << " differs from the reference " << expected.width
                                         << "x" << expected.height;
  }
  Frame diff = expected;
  size_t bad = 0;
  int worst = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* a = frame.At(x, y);
      const uint8_t* e = expected.At(x, y);
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(e[c])));
      uint8_t* o = &diff.rgba[(size_t(y) * frame.width + x) * 4];
      if (d > tolerance) {
        if (bad == 0) {
          firstX = x;
          firstY = y;
        }
        ++bad;
        worst = std::max(worst, d);
        o[0] = 255;
        o[1] = 0;
        o[2] = 0;
      } else {
        o[0] = uint8_t(o[0] / 4);
        o[1] = uint8_t(o[1] / 4);
        o[2] = uint8_t(o[2] / 4);
      }
      o[3] = 255;
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  WritePng(outDir + name + ".actual.png", frame);
  WritePng(outDir + name + ".diff.png", diff);
  return ::testing::AssertionFailure()
         << bad << " pixels differ from " << ref << " by more than " << tolerance
         << " (worst " << worst << ", first at " << firstX << "," << firstY << "); see " << outDir
         << name << ".actual.png and .diff.png";
}

}  // namespace golden
