/*
 * Turns an image file or memory block into raw pixels, choosing the decoder by extension. Both
 * loaders clear the bitmap first, then hand a stdio stream to loadStream, which decodes into a
 * local image and moves the result into the members only on success. A failure at any point
 * therefore leaves the bitmap empty.
 */
#include "base/VBitmap.h"

#include <cstdio>
#include <memory>
#include <new>

#include "base/VImageDecode.h"
#include "base/VUtility.h"

namespace {

enum class Kind { None, Bmp, Png, Jpeg };

Kind kindOf(const char* path) {
  const std::string ext = VUtility::ToLowerCase(VUtility::ExtractFileExt(path ? path : ""));
  if (ext == "bmp") return Kind::Bmp;
  if (ext == "png" || ext == "vpg") return Kind::Png;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return Kind::Jpeg;
  return Kind::None;
}

bool decode(Kind kind, FILE* f, VDecodedImage& img) {
  switch (kind) {
    case Kind::Bmp:
      return VDecodeBmp(f, img);
    case Kind::Png:
      return VDecodePng(f, img);
    case Kind::Jpeg:
      return VDecodeJpeg(f, img);
    case Kind::None:
      break;
  }
  return false;
}

}  // namespace

void VBitmap::Clear() {
  std::vector<unsigned char>().swap(bits_);
  depth_ = width_ = height_ = 0;
}

bool VBitmap::Load(const char* path) {
  Clear();
  if (!path) return false;
  const Kind kind = kindOf(path);
  if (kind == Kind::None) return false;  // not even opened
  return loadStream(static_cast<int>(kind), std::fopen(path, "rb"));
}

bool VBitmap::LoadMemory(const void* data, size_t size, const char* ext) {
  Clear();
  // kindOf expects a file name, so a bare "png" is passed to it as ".png".
  const Kind kind = kindOf(ext ? (std::string(".") + ext).c_str() : nullptr);
  if (!data || size == 0 || kind == Kind::None) return false;
  return loadStream(static_cast<int>(kind), fmemopen(const_cast<void*>(data), size, "rb"));
}

bool VBitmap::loadStream(int kindValue, FILE* stream) {
  const Kind kind = static_cast<Kind>(kindValue);
  // Closes the stream on every return path; a null stream from a failed open is never passed to
  // fclose.
  std::unique_ptr<FILE, int (*)(FILE*)> f(stream, &std::fclose);
  if (!f) return false;
  VDecodedImage img;
  try {
    if (!decode(kind, f.get(), img)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  bits_.swap(img.pixels);
  depth_ = img.depth;
  width_ = img.width;
  height_ = img.height;
  return true;
}
