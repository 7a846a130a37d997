/*
 * Reads pixels back from the current GL context into top-row-first RGBA images and moves such
 * images to and from PNG files. The capture without arguments takes its size from the viewport and
 * hands over to the rectangle one. Saving and loading use libpng and report failure by returning
 * false, with a message when the caller passed a string for it.
 */
#include "support/FrameCapture.h"

#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

const uint8_t* FrameImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
  // The cast makes the product size_t, so a large image cannot overflow int.
  return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}

FrameImage CaptureFrame(int x, int y, int width, int height) {
  FrameImage image;
  // Returning early also keeps a negative size from becoming a huge size_t in the allocation
  // below.
  if (width <= 0 || height <= 0) return image;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The viewport's top edge stands for the target's height in the flip: with 320 rows, a 20-row
  // rectangle at y = 10 is read from GL row 290.
  const int targetHeight = viewport[1] + viewport[3];
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  // Rows must be packed at exactly width * 4 bytes for the copy below; the setting stays in the
  // context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts rows from the bottom.
  glReadPixels(x, targetHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.width = width;
  image.height = height;
  image.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int r = 0; r < height; ++r) std::memcpy(&image.rgba[r * row], &bottomUp[(height - 1 - r) * row], row);
  return image;
}

FrameImage CaptureFrame() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return CaptureFrame(0, 0, viewport[2], viewport[3]);
}

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

void fail(std::string* error, const std::string& why) {
  if (error) *error = why;
}

}  // namespace

bool SavePng(const FrameImage& image, const std::string& path, std::string* error) {
  // The rows are later addressed by width and height alone, so a shorter buffer would be read past
  // its end.
  if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    fail(error, "empty or inconsistent image");
    return false;
  }
  File f(fopen(path.c_str(), "wb"));
  if (!f) {
    fail(error, "cannot write " + path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is also null when png could not be made, so one test covers both failures.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    fail(error, "libpng could not start");
    return false;
  }
  // libpng reports errors by jumping back here, so this must be set before the first writing call.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fail(error, "libpng failed writing " + path);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int r = 0; r < image.height; ++r)
    png_write_row(png, const_cast<png_bytep>(&image.rgba[static_cast<size_t>(r) * image.width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool LoadPng(const std::string& path, FrameImage* image, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    fail(error, path + ": " + img.message);
    return false;
  }
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  img.format = PNG_FORMAT_RGBA;
  // Decoding into a local leaves the caller's image untouched on failure.
  FrameImage out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    fail(error, path + ": " + img.message);
    png_image_free(&img);
    return false;
  }
  *image = std::move(out);
  return true;
}
