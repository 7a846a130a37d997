#pragma once
// Internal to VBitmap: the image decoders and the row buffer they fill.
#include <cstdio>
#include <vector>

struct VDecodedImage {
  std::vector<unsigned char> pixels;  // bottom row first once finished
  int width = 0;
  int height = 0;
  int depth = 0;  // 24 or 32
};

// Collects decoded rows top row first and turns them around at the end.
// Small images get their whole buffer at once; big ones grow with the data
// actually decoded, so a header that merely claims a huge size costs nothing.
class VRowSink {
 public:
  explicit VRowSink(VDecodedImage& img) : img_(img) {}
  // False when the dimensions are outside VBitmap's limits.
  bool Begin(long long width, long long height, int bytesPerPixel);
  // The next row to fill (top to bottom).
  unsigned char* NextRow();
  size_t RowBytes() const { return rowBytes_; }
  // Whole-image buffer for decoders that need every row at once (interlaced PNG).
  unsigned char* AllRows();
  // True when every row was filled; with `reverse` turns the rows over so
  // that the bottom row comes first.
  bool Finish(bool reverse = true);

 private:
  VDecodedImage& img_;
  size_t rowBytes_ = 0;
  size_t rows_ = 0;
  size_t filled_ = 0;
};

bool VDecodeBmp(FILE* f, VDecodedImage& out);
bool VDecodePng(FILE* f, VDecodedImage& out);
bool VDecodeJpeg(FILE* f, VDecodedImage& out);
