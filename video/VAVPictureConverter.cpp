/*
 * Scales and converts decoded pictures to one packed format and size, stored bottom row first
 * without row padding. Setup must succeed before Convert, as it fixes the target geometry and byte
 * count that Convert relies on.
 */
#include "video/VAVPictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

int VAVPictureConverter::PackedBytesPerPixel(AVPixelFormat format) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  if (!desc) return 0;
  if (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)) return 0;
  if (av_pix_fmt_count_planes(format) != 1) return 0;
  const int bits = av_get_bits_per_pixel(desc);
  // Formats with padding (RGB555, 0RGB...) leave it out of their bit count;
  // the packed plane's step between pixels is what a row really takes.
  const int step = desc->comp[0].step;
  if (bits <= 0 || step <= 0) return 0;
  // Takes the larger of the two sizes: 0RGB has 24 counted bits, or 3 bytes, but a step of 4, so
  // the result is 4.
  const int bytes = (bits + 7) / 8 > step ? (bits + 7) / 8 : step;
  return bytes <= 8 ? bytes : 0;
}

VAVPictureConverter::~VAVPictureConverter() {
  sws_freeContext(sws_);
}

bool VAVPictureConverter::Setup(int width, int height, AVPixelFormat format) {
  const int bpp = PackedBytesPerPixel(format);
  if (width <= 0 || height <= 0 || bpp == 0) return false;
  const int bytes = av_image_get_buffer_size(format, width, height, 1);
  // Proves that rows are exactly width * bpp bytes, which the stride arithmetic in Convert needs.
  // A refused call leaves the earlier settings in place.
  if (bytes <= 0 || size_t(bytes) != size_t(width) * size_t(height) * size_t(bpp)) return false;
  width_ = width;
  height_ = height;
  format_ = format;
  bpp_ = bpp;
  frameBytes_ = size_t(bytes);
  return true;
}

bool VAVPictureConverter::Convert(const AVFrame* picture, std::vector<uint8_t>& out) {
  if (!picture || frameBytes_ == 0 || picture->width <= 0 || picture->height <= 0) return false;
  const auto srcFormat = static_cast<AVPixelFormat>(picture->format);
  // Reuses the context while the parameters match and replaces it otherwise, so the source size or
  // format may change between pictures.
  sws_ = sws_getCachedContext(sws_, picture->width, picture->height, srcFormat, width_, height_, format_,
                              SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return false;
  out.resize(frameBytes_);
  // Writing upwards from the last row stores the picture bottom row first.
  const int row = width_ * bpp_;
  // For 4 x 3 pixels of 4 bytes, a row is 16 bytes and writing starts at offset 32, then moves to
  // 16 and 0.
  uint8_t* dst[4] = {out.data() + size_t(height_ - 1) * size_t(row), nullptr, nullptr, nullptr};
  int dstStride[4] = {-row, 0, 0, 0};
  const int done = sws_scale(sws_, picture->data, picture->linesize, 0, picture->height, dst, dstStride);
  return done == height_;
}
