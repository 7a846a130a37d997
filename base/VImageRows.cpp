/*
 * Collects decoded pixel rows into one bitmap: Begin checks the size and resets the state, NextRow
 * or AllRows hands out memory to fill, and Finish accepts only a complete image.
 */
#include <algorithm>

#include "base/VBitmap.h"
#include "base/VImageDecode.h"

namespace {
// Up to this size the buffer is allocated in one go.
constexpr size_t kUpFrontBytes = 16u * 1024 * 1024;
}  // namespace

bool VRowSink::Begin(long long width, long long height, int bytesPerPixel) {
  if (width <= 0 || height <= 0 || width > VBitmap::kMaxDimension || height > VBitmap::kMaxDimension ||
      width * height > VBitmap::kMaxPixels)
    return false;
  img_.width = static_cast<int>(width);
  img_.height = static_cast<int>(height);
  img_.depth = bytesPerPixel * 8;
  rowBytes_ = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
  rows_ = static_cast<size_t>(height);
  filled_ = 0;
  img_.pixels.clear();
  // Larger images grow as rows arrive, so a huge declared size alone does not reserve its full
  // memory.
  img_.pixels.reserve(std::min(rowBytes_ * rows_, kUpFrontBytes));
  return true;
}

unsigned char* VRowSink::NextRow() {
  if (filled_ >= rows_) return nullptr;
  // Growing may move the buffer, so a row pointer holds only until the next call.
  img_.pixels.resize((filled_ + 1) * rowBytes_);
  return img_.pixels.data() + filled_++ * rowBytes_;
}

unsigned char* VRowSink::AllRows() {
  img_.pixels.resize(rows_ * rowBytes_);
  filled_ = rows_;
  return img_.pixels.data();
}

bool VRowSink::Finish(bool reverse) {
  if (filled_ != rows_ || img_.pixels.size() != rows_ * rowBytes_) return false;
  unsigned char* p = img_.pixels.data();
  // Mirrors the row order in place: with 5 rows, 0 and 4 swap, then 1 and 3, and row 2 stays.
  for (size_t top = 0, bottom = rows_ - 1; reverse && top < bottom; ++top, --bottom)
    std::swap_ranges(p + top * rowBytes_, p + (top + 1) * rowBytes_, p + bottom * rowBytes_);
  if (img_.pixels.capacity() > img_.pixels.size()) img_.pixels.shrink_to_fit();
  return true;
}
