// VAVPictureConverter — turns a decoded picture into the stream's one output
// layout: exactly the output width × height in the output pixel format, rows
// tightly packed and bottom row first.
//
// The output size is fixed when the stream opens; every picture is scaled to
// it whatever its own size (the coded size of an H.264 picture is often larger
// than the visible one, and a stream may change size mid-way), so a buffer
// sized from the output size can never overflow or be over-read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

class VAVPictureConverter {
 public:
  // Bytes per pixel of a packed single-plane format (0 for planar, bitstream,
  // hardware or fractional-byte formats, which are not offered as output).
  static int PackedBytesPerPixel(AVPixelFormat format);

  VAVPictureConverter() = default;
  ~VAVPictureConverter();
  VAVPictureConverter(const VAVPictureConverter&) = delete;
  VAVPictureConverter& operator=(const VAVPictureConverter&) = delete;

  // False for a zero size or a format that is not packed.
  bool Setup(int width, int height, AVPixelFormat format);
  int Width() const { return width_; }
  int Height() const { return height_; }
  AVPixelFormat Format() const { return format_; }
  int BytesPerPixel() const { return bpp_; }
  // av_image_get_buffer_size of the output with rows packed.
  size_t FrameBytes() const { return frameBytes_; }

  // Converts `picture` into `out` (resized to FrameBytes()). False when the
  // picture cannot be converted.
  bool Convert(const AVFrame* picture, std::vector<uint8_t>& out);

 private:
  SwsContext* sws_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  AVPixelFormat format_ = AV_PIX_FMT_NONE;
  int bpp_ = 0;
  size_t frameBytes_ = 0;
};
