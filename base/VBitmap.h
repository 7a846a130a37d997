#pragma once
// An image file decoded into raw pixels for texture upload and colour picking.
//
// The decoder is chosen by the file-name extension (case ignored): "bmp";
// "png" and "vpg" (the skin's atlases are ordinary PNG files); "jpg", "jpeg",
// "jpe". Pixels are tightly packed rows, bottom row first (the order OpenGL
// texture upload expects), bytes R, G, B and then alpha when present. Every
// image comes out as 24-bit RGB or 32-bit RGBA: palettes, grey levels and
// 16-bit channels are expanded, because callers upload only those two forms.
//
// Any failure (missing file, bad signature, unsupported form, truncated or
// corrupt data, dimensions beyond the limits below) leaves the bitmap empty.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class VBitmap {
 public:
  // Limits against forged headers: no image dimension above kMaxDimension,
  // and no more than kMaxPixels pixels in all.
  static constexpr int kMaxDimension = 16384;
  static constexpr long long kMaxPixels = 64ll * 1024 * 1024;

  VBitmap() = default;

  // Frees any previous pixels and decodes the file; false leaves the bitmap empty.
  bool Load(const char* path);
  bool Load(const std::string& path) { return Load(path.c_str()); }
  // Decodes an image held in memory; `ext` names its form as a file extension would.
  bool LoadMemory(const void* data, size_t size, const char* ext);
  void Clear();

  unsigned char* Bits() { return bits_.empty() ? nullptr : bits_.data(); }
  const unsigned char* Bits() const { return bits_.empty() ? nullptr : bits_.data(); }
  size_t BitsSize() const { return bits_.size(); }
  int Depth() const { return depth_; }  // 24 or 32 bits per pixel
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  bool loadStream(int kind, std::FILE* stream);  // takes the stream and closes it

  std::vector<unsigned char> bits_;
  int depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};
